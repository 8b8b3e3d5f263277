/*
 * Implements the pop-up menu on top of PopupWindow. The constructor measures the items and adds a
 * scroll bar when they would overflow the work area. itemRect walks item heights from the top,
 * less the scroll offset, and itemAt, painting and showHighlight all build on it. Mouse moves and
 * the Up, Down, Home and End keys change highlight_ while skipping separators. A click, Enter or
 * an access-key letter confirms, and finish copies the highlight into chosen_ only when it is a
 * real item, then passes the result to the base class.
 */
#include "dialogs/popup_menu.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include "dialogs/access_keys.h"

namespace tavrin {

PopupMenu::PopupMenu(const QStringList& items, const DialogLook& look, int workAreaHeight) : items_(items)
{
    setFont(dialogFont(look));
    setMouseTracking(true);
    const QFontMetrics fm(font());
    // Height starts at 2 for the one-pixel frame at the top and bottom.
    int widest = 0, height = 2;
    for (const QString& item : items_) {
        widest = qMax(widest, fm.horizontalAdvance(stripAccessKeyMarks(item)));
        height += item == QLatin1String("-") ? kSeparatorHeight : kItemHeight;
    }
    int width = widest + 2 * kMargin + 4;
    // Taller than the work area: limited to it, with room for a scroll bar.
    int bar = 0;
    if (workAreaHeight > 0 && height > workAreaHeight) {
        bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        scroll_ = new QScrollBar(Qt::Vertical, this);
        scroll_->setFocusPolicy(Qt::NoFocus);
        // The range is the overflow. For example, items totalling 500 pixels in a 400-pixel work
        // area scroll from 0 to 100.
        scroll_->setRange(0, height - workAreaHeight);
        // A page is the height visible inside the frame.
        scroll_->setPageStep(workAreaHeight - 2);
        scroll_->setSingleStep(kItemHeight);
        connect(scroll_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        height = workAreaHeight;
        width += bar;
    }
    resize(width, height);
    if (scroll_)
        scroll_->setGeometry(width - 1 - bar, 1, bar, height - 2);
}

QRect PopupMenu::itemRect(int item) const
{
    // Items are numbered from 1. For example, item 3 after a normal item and a separator starts at
    // 1 + 18 + 9 = 28 when unscrolled.
    int top = 1 - (scroll_ ? scroll_->value() : 0);
    for (int i = 1; i < item; ++i)
        top += isSeparator(i) ? kSeparatorHeight : kItemHeight;
    const int right = scroll_ ? scroll_->x() : width() - 1;
    // The item spans from x = 1 to just left of the scroll bar, or to just inside the right frame.
    return {1, top, right - 1, isSeparator(item) ? kSeparatorHeight : kItemHeight};
}

int PopupMenu::itemAt(QPoint at) const
{
    // The frame and the scroll bar hold no item.
    if (at.y() < 1 || at.y() >= height() - 1 || (scroll_ && at.x() >= scroll_->x()))
        return 0;
    // Each call to itemRect rescans from the top, so this search grows with the square of the item
    // count.
    for (int i = 1; i <= items_.size(); ++i)
        if (itemRect(i).contains(at))
            return i;
    return 0;
}

void PopupMenu::showHighlight()
{
    if (!scroll_ || highlight_ < 1)
        return;
    const QRect r = itemRect(highlight_);
    // An item cut off above row 1 scrolls up by the overhang, and one past row height() - 2
    // scrolls down by its overhang.
    if (r.top() < 1)
        scroll_->setValue(scroll_->value() + r.top() - 1);
    else if (r.bottom() > height() - 2)
        scroll_->setValue(scroll_->value() + r.bottom() - (height() - 2));
}

void PopupMenu::wheelEvent(QWheelEvent* event)
{
    if (scroll_)
        QApplication::sendEvent(scroll_, event);
}

void PopupMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The clip keeps text off the frame and the scroll bar.
    p.setClipRect(QRect(1, 1, (scroll_ ? scroll_->x() : width() - 1) - 1, height() - 2));
    for (int i = 1; i <= items_.size(); ++i) {
        const QRect r = itemRect(i);
        // Items scrolled wholly above the view are skipped, and the loop stops at the first item
        // below it.
        if (r.bottom() < 1)
            continue;
        if (r.top() > height())
            break;
        if (isSeparator(i)) {
            // A dark line with a light line under it is drawn through the middle of the
            // separator's 9 pixels.
            const int y = r.top() + r.height() / 2 - 1;
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(r.left(), y, r.right(), y);
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(r.left(), y + 1, r.right(), y + 1);
            continue;
        }
        if (i == highlight_) {
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
        } else {
            p.setPen(pal.color(QPalette::WindowText));
        }
        p.drawText(r.adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   items_.at(i - 1));
    }
}

void PopupMenu::mouseMoveEvent(QMouseEvent* event)
{
    const int item = itemAt(event->position().toPoint());
    // Separators never take the highlight.
    const int next = isSeparator(item) ? 0 : item;
    if (next != highlight_) {
        highlight_ = next;
        update();
    }
}

void PopupMenu::leaveEvent(QEvent*)
{
    highlight_ = 0;
    update();
}

void PopupMenu::mousePressEvent(QMouseEvent* event)
{
    const int item = itemAt(event->position().toPoint());
    // A click on the frame, the scroll bar or a separator does nothing.
    if (item == 0 || isSeparator(item))
        return;
    highlight_ = item;
    confirm();
}

void PopupMenu::moveHighlight(int step)
{
    const int n = int(items_.size());
    int item = highlight_;
    // At the list's end the search turns round, at most twice.
    for (int turns = 0, guard = 0; guard < 3 * n + 2; ++guard) {
        item += step;
        if (item < 1 || item > n) {
            if (++turns > 2)
                return;
            item = item < 1 ? n : 1;
        }
        if (!isSeparator(item))
            break;
    }
    highlight_ = item;
    showHighlight();
    update();
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: moveHighlight(-1); return;
    case Qt::Key_Down: moveHighlight(1); return;
    case Qt::Key_Home:
        // Starting from 0, or from n + 1 for End, lets moveHighlight land on the first or last
        // item that is not a separator.
        highlight_ = 0;
        moveHighlight(1);
        return;
    case Qt::Key_End:
        highlight_ = int(items_.size()) + 1;
        moveHighlight(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: confirm(); return;
    case Qt::Key_Escape: cancel(); return;
    default: break;
    }
    const QString letter = event->text();
    if (letter.size() == 1 && letter.at(0).isLetterOrNumber()) {
        for (int i = 1; i <= items_.size(); ++i) {
            // The first item whose text contains "&" followed by the typed character, in either
            // case, is chosen.
            if (!items_.at(i - 1).contains(u'&' + letter, Qt::CaseInsensitive))
                continue;
            // The highlight shows for a moment before the menu closes.
            highlight_ = i;
            showHighlight();
            update();
            // A local event loop keeps repainting and other events going during the 150 ms pause.
            QEventLoop pause;
            QTimer::singleShot(150, &pause, &QEventLoop::quit);
            pause.exec();
            confirm();
            return;
        }
    }
    // Other keys, and letters that match no item, only beep.
    QApplication::beep();
}

void PopupMenu::finish(int result)
{
    // A confirmation with no real item highlighted is dropped here, so the menu stays open. A
    // cancel leaves chosen_ untouched.
    if (result == popup_result::Confirmed) {
        if (highlight_ == 0 || isSeparator(highlight_))
            return;  // Enter with nothing highlighted
        chosen_ = highlight_;
    }
    PopupWindow::finish(result);
}

}  // namespace tavrin
