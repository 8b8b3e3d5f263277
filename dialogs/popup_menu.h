#pragma once
// The pop-up menu of Menu and MenuEx: a list of single-line items ("-" is a
// separator) in the menu colour inside a one-pixel button-shadow frame,
// chosen by click, Enter or an "&" letter.
#include <QtCore/QStringList>

#include "dialogs/dialog_look.h"
#include "dialogs/popup_window.h"

class QScrollBar;

namespace tavrin {

class PopupMenu : public PopupWindow {
public:
    static constexpr int kItemHeight = 18;
    static constexpr int kSeparatorHeight = 9;
    static constexpr int kMargin = 10;

    PopupMenu(const QStringList& items, const DialogLook& look, int workAreaHeight);

    // 1-based number of the chosen item, 0 for nothing.
    int chosen() const { return chosen_; }
    int highlighted() const { return highlight_; }
    // The item at a point of the list (1-based), 0 for none.
    int itemAt(QPoint at) const;
    // Where the item is drawn now (the scroll position taken off).
    QRect itemRect(int item) const;
    // The scroll bar of a menu taller than the work area; null otherwise.
    QScrollBar* scrollBar() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void finish(int result) override;
    void wheelEvent(QWheelEvent* event) override;
    // While a menu is open the main window's shortcuts are off.
    bool switchesOffShortcuts() const override { return true; }

private:
    bool isSeparator(int item) const { return items_.value(item - 1) == QLatin1String("-"); }
    void moveHighlight(int step);
    // Scrolls so that the highlighted item is wholly in view.
    void showHighlight();

    QStringList items_;
    int highlight_ = 0;
    int chosen_ = 0;
    QScrollBar* scroll_ = nullptr;
};

}  // namespace tavrin
