/*
 * Configures and draws the push button. Property checks and change handling keep its transparency
 * and image dependencies current, imageForState picks the file for the current state, and
 * drawShape paints the frame, image, caption, focus rectangle and disabled look in that order. The
 * frame is either the style's push-button bevel under the system look, or the page rectangle plus
 * an optional bevel. Each path shifts the content rectangle r and widens the inset b, and the
 * image and caption layout then use both.
 */
#include "objects/push_button.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include "description/object_properties.h"
#include "imaging/image_cache.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace {

constexpr int kSpacing = 4;
const QColor kButtonShadow(0xA0, 0xA0, 0xA0);

// Maps the Alignment value to horizontal text flags: 2 centres, 4 right-aligns, and any other
// value left-aligns.
int textFlags(int alignment)
{
    switch (alignment) {
    case 2: return Qt::AlignHCenter;
    case 4: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

}  // namespace

TTavrinPushBtn::TTavrinPushBtn(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinButton(parent, context, objType)
{}

TTavrinButtonImageStyles TTavrinPushBtn::imageStyle() const
{
    // Stored values outside the three styles are clamped, so 5 reads as individual and -1 as none.
    return TTavrinButtonImageStyles(qBound(0, value(P::ImageStyle).toInt(), 2));
}

TTavrinBtnStyles TTavrinPushBtn::buttonStyle() const
{
    return fillIsTransparent(fillPattern(), transparent()) ? TTavrinBtnStyles::bsStandardBknd
                                                           : TTavrinBtnStyles::bsStandard;
}

bool TTavrinPushBtn::isTransparent() const
{
    return TTavrinButton::isTransparent() || visualStyleInUse();
}

void TTavrinPushBtn::transparencyRecomputed()
{
    // markOpaque follows isTransparent, so a button under the system look is never marked opaque.
    markOpaque(!isTransparent());
}

// Rejects ImageStyle outside 0..2 and BevelWidth outside 0..255; every other property is accepted
// here.
bool TTavrinPushBtn::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::ImageStyle)
        return valueInRange(v, 0, 2);
    if (p == P::BevelWidth)
        return valueInRange(v, 0, 255);
    return true;
}

void TTavrinPushBtn::valueChanged(QByteArrayView p)
{
    // Theme and image changes both alter transparency. Image changes also alter the dependent
    // texts, so dependencies are refreshed for them but not for UseXPTheme. Every change repaints.
    if (p == P::UseXPTheme || p == P::LibImage || p == P::UpImage || p == P::DownImage || p == P::OverImage) {
        transparencyRecomputed();
        if (p != P::UseXPTheme)
            refreshDependencies();
    }
    update();
}

QStringList TTavrinPushBtn::dependentTexts() const
{
    QStringList texts = TTavrinButton::dependentTexts();
    // Only non-empty image names are added to the base class's texts.
    for (const char* p : {P::LibImage, P::UpImage, P::DownImage, P::OverImage})
        if (!text(p).isEmpty())
            texts.append(text(p));
    return texts;
}

bool TTavrinPushBtn::hasHoverLook() const
{
    // A hover look needs a library image or an over image for the style in use, or the system
    // look; with no image style only the system look gives one.
    switch (imageStyle()) {
    case TTavrinButtonImageStyles::tvbsLibrary: return !text(P::LibImage).isEmpty() || visualStyleInUse();
    case TTavrinButtonImageStyles::tvbsIndividual: return !text(P::OverImage).isEmpty() || visualStyleInUse();
    default: return visualStyleInUse();
    }
}

// The library style returns LibImage with an empty colour property. The individual style tries
// down, then over, then up when pressed; over, then up when hovered; and up otherwise. For
// example, a pressed button with no DownImage shows OverImage with OverTransparentColor, because
// each pick also overwrites the colour property.
QString TTavrinPushBtn::imageForState(QString* colourProperty) const
{
    auto pick = [&](const char* file, const char* colour) {
        if (colourProperty)
            *colourProperty = QString::fromLatin1(colour);
        return text(file);
    };
    if (imageStyle() == TTavrinButtonImageStyles::tvbsLibrary)
        return pick(P::LibImage, "");
    if (imageStyle() != TTavrinButtonImageStyles::tvbsIndividual)
        return QString();
    QString chosen;
    if (state() == button_state::Pressed) {
        chosen = pick(P::DownImage, P::DownTransparentColor);
        if (chosen.isEmpty())
            chosen = pick(P::OverImage, P::OverTransparentColor);
    } else if (state() == button_state::Hover) {
        chosen = pick(P::OverImage, P::OverTransparentColor);
    }
    if (chosen.isEmpty())
        chosen = pick(P::UpImage, P::UpTransparentColor);
    return chosen;
}

void TTavrinPushBtn::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const bool themed = visualStyleInUse();
    const bool pressed = state() == button_state::Pressed;
    const bool library = imageStyle() == TTavrinButtonImageStyles::tvbsLibrary;
    const bool depress = value(P::DepressEffect).toBool();
    const int alignment = value(P::Alignment).toInt();
    const bool overlay = value(P::OverlayText).toBool();
    // A disabled caption is embossed only on a transparent borderless button or under the system
    // look; otherwise a wash covers the whole button further down.
    const bool embossed = !isEnabled() && ((isTransparent() && s.lineWidth == 0) || themed);
    const QString caption = prepareCaption(txt());
    QRect r = rect();
    // b is the inset from r to the inner box and later grows by the bevel width; r is the content
    // rectangle, shifted for pressed looks.
    int b = qMax(0, s.lineWidth);

    if (!themed)
        drawRectangleShape(painter, rect(), s);

    // The frame.
    if (themed) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = r;
        // Focus and the widget's own hover state are cleared, so only the button's state decides
        // the bevel's look.
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (pressed)
            option.state |= QStyle::State_Sunken;
        else
            option.state |= QStyle::State_Raised;
        if (state() == button_state::Hover)
            option.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        // A library strip has its own pressed frame, so its content is not shifted.
        if (pressed && depress && !library)
            r.translate(1, 1);
    } else if (const int w = value(P::BevelWidth).toInt(); w > 0) {
        const QRect inside = r.adjusted(b, b, -b, -b);
        if (s.lineWidth > 0) {
            // Inside the border: pressed, a shadow strip left and top.
            if (pressed) {
                painter.fillRect(QRect(inside.left(), inside.top(), w, inside.height()), kButtonShadow);
                painter.fillRect(QRect(inside.left(), inside.top(), inside.width(), w), kButtonShadow);
                // With a border, a pressed button draws a shadow strip on the left and top, and
                // the content moves by the strip width: bevel 3 shifts the image and caption 3
                // pixels right and down.
                r.translate(w, w);
            } else {
                drawBevelFrame(painter, inside, w, true, kButtonShadow, drawingMode());
            }
        } else {
            drawBevelFrame(painter, inside, w, !pressed, kButtonShadow, drawingMode());
            if (pressed)
                r.translate(1, 1);
        }
        // The bevel adds to the inset, so with LineWidth 1 and BevelWidth 3 the inner box starts 4
        // pixels inside r.
        b += w;
    } else if (pressed && depress && !library) {
        r.translate(1, 1);
    }

    // The image for the state.
    CachedImage image;
    QString colourProperty;
    const QString file = imageForState(&colourProperty);
    if (!file.isEmpty() && context() && context()->images()) {
        // Variables are substituted only in names that contain a bracket.
        const QString name =
            file.contains(u'[') ? substituteVariables(context()->variables(), file, SubstitutionMode::Value) : file;
        // An empty colour property, as the library style gives, means kOwnTransparentColour;
        // individual images read their own colour property as a number.
        const quint32 colour = colourProperty.isEmpty()
            ? kOwnTransparentColour
            : quint32(value(colourProperty.toLatin1().constData()).toLongLong());
        image = context()->images()->getImage(name, false, colour);
    }
    const bool hasImage = !image.isNull();

    painter.setFont(font());
    const QFontMetrics fm(font());
    const bool noText = overlay || caption.isEmpty();
    const QSize textSize = noText ? QSize() : fm.boundingRect(QRect(), Qt::TextShowMnemonic, caption).size();
    const int tw = textSize.width(), th = textSize.height();
    // A centred button without text leaves no gap between image and caption.
    const int spacing = noText && alignment == 2 ? 0 : kSpacing;
    const QRect inner = r.adjusted(b, b, -b, -b);
    QRect imageRect, captionBox;

    if (hasImage) {
        // A library strip holds three frames side by side, so one frame is a third of its width: a
        // 96-pixel strip shows 32 pixels.
        const int iw = library ? image.image().width() / 3 : image.image().width();
        const int ih = image.image().height();
        if (overlay) {
            // With overlaid text, the image sits 4 pixels inside the inner box on the right or
            // left, or is centred in r, and the caption takes the whole inner box.
            const int x = alignment == 4 ? inner.right() + 1 - kSpacing - iw
                : alignment == 2         ? r.left() + (r.width() - iw) / 2
                                         : inner.left() + kSpacing;
            imageRect = QRect(x, r.top() + (r.height() - ih) / 2, iw, ih);
            captionBox = inner;
        } else if (alignment == 2) {
            // Centred alignment stacks the image above the caption and centres the pair
            // vertically: r at top 0 and 60 high, image 32, caption 16 and gap 4 give top
            // (60-52)/2 = 4.
            const int top = r.top() + (r.height() - (ih + spacing + th)) / 2;
            imageRect = QRect(r.left() + (r.width() - iw) / 2, top, iw, ih);
            captionBox = QRect(inner.left(), top + ih + spacing, inner.width(), th);
        } else {
            // Other alignments put the image and caption side by side, centred as a group, with
            // the image right of the text for alignment 4 and left of it otherwise.
            const int left = r.left() + (r.width() - (tw + spacing + iw)) / 2;
            const int imageX = alignment == 4 ? left + tw + spacing : left;
            const int textX = alignment == 4 ? left : left + iw + spacing;
            imageRect = QRect(imageX, r.top() + (r.height() - ih) / 2, iw, ih);
            captionBox = QRect(textX, r.top() + (r.height() - th) / 2, tw, th);
        }
        painter.save();
        // Clipping to one frame's rectangle and moving the origin left by the frame index times iw
        // shows only the up, hover or pressed frame.
        painter.setClipRect(imageRect, Qt::IntersectClip);
        QPoint origin = imageRect.topLeft();
        if (library) {
            // Up, hover and pressed side by side.
            const int frame = state() == button_state::Hover ? 1 : state() == button_state::Pressed ? 2 : 0;
            origin.rx() -= frame * iw;
        }
        if (image.hasRegion)
            painter.setClipRegion(image.region.translated(origin), Qt::IntersectClip);
        painter.drawImage(origin, image.image());
        painter.restore();
    }
    // Without an image, or with overlay, the caption uses the inner box indented 4 pixels on its
    // aligned side; centred text keeps the full box.
    if (!hasImage || overlay) {
        captionBox = inner;
        if (alignment != 2 && alignment != 4)
            captionBox.setLeft(captionBox.left() + kSpacing);
        if (alignment == 4)
            captionBox.setRight(captionBox.right() - kSpacing);
    }
    // A stacked or side-by-side caption box already places the text, so the text is centred within
    // it.
    const int flags = textFlags(hasImage && !overlay ? 2 : alignment) | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (embossed) {
        painter.setPen(Qt::white);
        // Embossing draws a white copy one pixel down and right beneath the grey text.
        painter.drawText(captionBox.translated(1, 1), flags, caption);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(captionBox, flags, caption);
    } else {
        painter.setPen(isEnabled() ? textColour() : QColor(0x6D, 0x6D, 0x6D));
        painter.drawText(captionBox, flags, caption);
    }

    // The focus rectangle sits 2 pixels inside the border and bevel, or on r when there is no
    // inset.
    drawFocusRect(painter, b > 0 ? r.adjusted(b + 2, b + 2, -(b + 2), -(b + 2)) : r);
    if (!isEnabled()) {
        const QColor fill = colourFromValue(fillColor());
        // A disabled button that is not embossed gets a wash over the whole button; an embossed
        // one gets a wash only over its image, shaped by the image when it has alpha.
        if (!embossed)
            drawDisabledWash(painter, rect(), fill);
        else if (hasImage) {
            painter.save();
            if (image.hasRegion)
                painter.setClipRegion(image.region.translated(imageRect.topLeft()), Qt::IntersectClip);
            const QImage shown =
                library ? image.image().copy(0, 0, imageRect.width(), imageRect.height()) : image.image();
            drawDisabledWash(painter, imageRect, fill, image.hasAlpha() ? shown : QImage());
            painter.restore();
        }
    }
}

}  // namespace tavrin
