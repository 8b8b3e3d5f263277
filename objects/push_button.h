#pragma once
// TTavrinPushBtn: the push button with its caption, bevel, images (one
// library strip of three states, or separate up, down and over images) and
// the system's look; a click runs its script.
#include "description/object_properties.h"
#include "objects/tavrin_button.h"

namespace tavrin {

// Image styles of a push button.
enum class TTavrinButtonImageStyles : quint8 { tvbsNone = 0, tvbsLibrary = 1, tvbsIndividual = 2 };

class TTavrinPushBtn : public TTavrinButton {
public:
    TTavrinPushBtn(QWidget* parent, ObjectContext* context, ObjectType objType);

    TTavrinBtnStyles buttonStyle() const override;
    bool isTransparent() const override;
    // The system's look: UseXPTheme (Fusion's push-button bevel here).
    bool visualStyleInUse() const { return value(property::UseXPTheme).toBool(); }
    // The file of the image shown in the current state; empty for none.
    QString imageForState(QString* transparentColourProperty = nullptr) const;

protected:
    bool hasHoverLook() const override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void fillChanged() override { transparencyRecomputed(); }
    void valueChanged(QByteArrayView property) override;
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    QStringList dependentTexts() const override;

private:
    void transparencyRecomputed();
    TTavrinButtonImageStyles imageStyle() const;
};

}  // namespace tavrin
