/*
 * Lays out image buttons left to right. Each addButton makes a child ToolbarButton at runningX_,
 * sizes it from its library image, then moves runningX_ past it and raises height_ to the tallest
 * button. A button's click calls the onClick given for it with its identifier.
 */
#include "objects/tool_bar.h"

#include "description/object_properties.h"
#include "imaging/image_cache.h"
#include "objects/object_context.h"

namespace tavrin {

namespace P = property;

ToolbarButton::ToolbarButton(QWidget* parent, ObjectContext* context, int identifier)
    : TTavrinPushBtn(parent, context, ObjectType::PushButton), identifier_(identifier)
{}

void ToolbarButton::doClick()
{
    // A button with no callback ignores clicks.
    if (onClick)
        onClick(identifier_);
}

TTavrinToolBar::TTavrinToolBar(QWidget* parent, ObjectContext* context)
    : TTavrinObj(parent, context, ObjectType::Rectangle)
{
    lockTransparency(false);
}

ToolbarButton* TTavrinToolBar::addButton(int identifier, const QString& image, bool solid,
                                         const std::function<void(int)>& onClick)
{
    auto* b = new ToolbarButton(this, context(), identifier);  // owned by the bar
    b->setFillColor(fillColor());
    b->setFillPattern(solid ? 0 : 1);
    b->setValue(P::BevelWidth, 0);
    b->setLineWidth(0);
    b->setValue(P::ImageStyle, int(TTavrinButtonImageStyles::tvbsLibrary));
    b->onClick = onClick;
    QSize size(20, 20);
    if (ImageCache* images = context() ? context()->images() : nullptr) {
        const ImageInfo info = images->imageInfo(image);
        if (info.ok) {
            b->applyProperty(P::LibImage, image);
            // The image is a strip of three states, so the button is one third as wide. For
            // example, 60 x 20 gives 20 x 20, and the width never drops below 1.
            size = QSize(qMax(1, info.width / 3), info.height);
        }
    }
    b->setGeometry(runningX_, 0, size.width(), size.height());
    b->endReading();
    // The button starts disabled, so its owner must enable it.
    b->setEnabledState(false);
    runningX_ += size.width();
    height_ = qMax(height_, size.height());
    return b;
}

}  // namespace tavrin
