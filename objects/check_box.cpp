/*
 * Draws and sizes a check box, and radio buttons through buttonStyle, and keeps its bound variable
 * in step with it. A click writes "Checked" or an empty string, a changed variable sets the state
 * through checksBox, and caption, font, alignment or AutoSize changes work out the size again.
 * Painting places a 13-pixel indicator left of, right of or above the caption according to
 * Alignment and draws it with the widget style.
 */
#include "objects/check_box.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include "description/object_properties.h"

namespace tavrin {

namespace P = property;

namespace {

constexpr int kBox = 13;
constexpr int kSpacing = 4;

}  // namespace

TTavrinCheckBox::TTavrinCheckBox(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinButton(parent, context, objType)
{
    // Always transparent: the box and the caption over the page.
    lockTransparency(true);
}

bool TTavrinCheckBox::checksBox(const QString& value)
{
    static const QStringList kYes = {QStringLiteral("True"),    QStringLiteral("T"),  QStringLiteral("Yes"),
                                     QStringLiteral("Checked"), QStringLiteral("OK"), QStringLiteral("1")};
    // "Yes+more" is judged by "Yes", a value without "+" as a whole; an empty value checks
    // nothing.
    const QString head = value.section(u'+', 0, 0);
    return kYes.contains(head, Qt::CaseInsensitive);
}

void TTavrinCheckBox::doClick()
{
    if (hasVarName())
        assignBound(checked() ? QStringLiteral("Checked") : QString());
    TTavrinButton::doClick();
}

void TTavrinCheckBox::afterLoad()
{
    // At a normal start a variable is written only by a checked box.
    if (hasVarName() && value(P::InitialState).toInt() == 1)
        assignBound(QStringLiteral("Checked"));
}

void TTavrinCheckBox::boundVariableChanged(const QString& v)
{
    // Any value outside the accepted words unchecks the box.
    setState(checksBox(v) ? 1 : 0);
}

void TTavrinCheckBox::valueChanged(QByteArrayView p)
{
    if (p == P::AutoSize || p == P::Alignment)
        applyAutoSize();
    update();
}

void TTavrinCheckBox::changeEvent(QEvent* e)
{
    TTavrinButton::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        applyAutoSize();
}

QSize TTavrinCheckBox::autoSizeFor() const
{
    const QFontMetrics fm(font());
    const QString caption = prepareCaption(txt());
    // Without a caption: 13 wide and as high as an "X".
    int tw = 13, th = fm.boundingRect(QStringLiteral("X")).height();
    if (!caption.isEmpty()) {
        const QSize s = fm.boundingRect(QRect(), Qt::TextShowMnemonic, caption).size();
        tw = s.width();
        th = s.height();
        // With Alignment 2 the box stands above the caption, so 17 is added to the height;
        // otherwise it stands beside it and widens it. A 40×15 caption beside the box gives tw 57,
        // th 15 and a size of 60×18.
        if (value(P::Alignment).toInt() == 2)
            th += 17;
        else
            tw += 17;
    }
    // Never smaller than the 13-pixel box.
    return QSize(qMax(tw + 3, kBox), qMax(th + 3, kBox));
}

void TTavrinCheckBox::applyAutoSize()
{
    if (value(P::AutoSize).toBool())
        resize(autoSizeFor());
}

void TTavrinCheckBox::drawShape(QPainter& painter, const ShapeStyle&)
{
    const QString caption = prepareCaption(txt());
    const QFontMetrics fm(font());
    const QSize textSize = caption.isEmpty() ? QSize() : fm.boundingRect(QRect(), Qt::TextShowMnemonic, caption).size();
    const int tw = textSize.width(), th = textSize.height();
    const int spacing = caption.isEmpty() ? 0 : kSpacing;
    const int alignment = value(P::Alignment).toInt();
    const QRect r = rect();
    QRect box, captionBox;
    if (alignment == 2) {
        // Box and caption are stacked and centred: in a height of 40 with a caption 15 high, top =
        // (40 - (13 + 4 + 15)) / 2 = 4.
        const int top = r.top() + (r.height() - (kBox + spacing + th)) / 2;
        box = QRect(r.left() + (r.width() - kBox) / 2, top, kBox, kBox);
        captionBox = QRect(r.left() + (r.width() - tw) / 2, top + kBox + spacing, tw, th);
    } else if (alignment == 4) {
        // Alignment 4 puts the box at the right edge and the caption to its left; any other value
        // puts the box at the left edge.
        box = QRect(r.right() + 1 - kBox, r.top() + (r.height() - kBox) / 2, kBox, kBox);
        captionBox = QRect(box.left() - spacing - tw, r.top() + (r.height() - th) / 2, tw, th);
    } else {
        box = QRect(r.left(), r.top() + (r.height() - kBox) / 2, kBox, kBox);
        captionBox = QRect(box.right() + 1 + spacing, r.top() + (r.height() - th) / 2, tw, th);
    }

    // The platform's check box or radio frame (Fusion's indicators).
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = box;
    // The style's own focus and hover marks are cleared: focus is shown by the rectangle around
    // the caption, hover only with UseXPTheme.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= state() == button_state::Checked ? QStyle::State_On : QStyle::State_Off;
    if (state() == button_state::BeingPressed)
        option.state |= QStyle::State_Sunken;
    if (value(P::UseXPTheme).toBool() && mouseInside() && isEnabled())
        option.state |= QStyle::State_MouseOver;
    const bool radio = buttonStyle() == TTavrinBtnStyles::bsRadio;
    painter.save();
    style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option, &painter,
                           this);
    painter.restore();

    painter.setFont(font());
    // A disabled caption is drawn in a fixed grey.
    painter.setPen(isEnabled() ? textColour() : QColor(0x6D, 0x6D, 0x6D));
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    // The focus rectangle is drawn only around a caption.
    if (!caption.isEmpty())
        drawFocusRect(painter, captionBox.adjusted(-1, -1, 1, 1));
}

}  // namespace tavrin
