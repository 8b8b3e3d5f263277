#include "dialogs/hover_release.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <vector>

namespace tavrin {

void leaveHoveredWidgets()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Every widget marked as under the mouse, innermost first, as the window
    // system orders leave events (allWidgets has no order, hence the depth).
    std::vector<std::pair<int, QPointer<QWidget>>> hovered;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->testAttribute(Qt::WA_UnderMouse))
            continue;
        int depth = 0;
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
            ++depth;
        hovered.emplace_back(depth, w);
    }
    std::stable_sort(hovered.begin(), hovered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, w] : hovered) {
        if (!w)
            continue;  // an exit script may delete widgets
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

}  // namespace tavrin
