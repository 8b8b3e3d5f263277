#pragma once
// TTavrinToolBar: a bar of small image buttons docked in an object (the
// media player's controls), and the rule by which a bar receives a button.
#include <functional>

#include "objects/push_button.h"

namespace tavrin {

// A button of a tool bar: its click goes to the bar's owner by identifier.
class ToolbarButton : public TTavrinPushBtn {
public:
    ToolbarButton(QWidget* parent, ObjectContext* context, int identifier);
    int identifier() const { return identifier_; }
    std::function<void(int identifier)> onClick;

protected:
    void doClick() override;

private:
    int identifier_;
};

class TTavrinToolBar : public TTavrinObj {
public:
    TTavrinToolBar(QWidget* parent, ObjectContext* context);

    // AddToolbarButton: a disabled image button at the running x, sized by
    // its library image (a strip of three states) or 20 x 20 without one; see-
    // through unless `solid`. The bar's height so far grows to the tallest.
    ToolbarButton* addButton(int identifier, const QString& image, bool solid,
                             const std::function<void(int)>& onClick);
    int runningX() const { return runningX_; }
    int buttonsHeight() const { return height_; }

private:
    int runningX_ = 0;
    int height_ = 0;
};

}  // namespace tavrin
