#pragma once
// TTavrinText: a label whose rich text is stored in the description. Its
// inner rich-text control exists only while its page is shown; the text
// wraps, does not scroll, shows live variable fields and runs hyperlinks.
#include <QtCore/QPointer>

#include "objects/object_families.h"
#include "objects/rich_text_view.h"

class QTextDocument;

namespace tavrin {


class TTavrinText : public TTavrinDragObj {
public:
    using TTavrinDragObj::TTavrinDragObj;
    ~TTavrinText() override;

    // Reloads Txt into the inner control (the object refresh action).
    void refreshText();
    // The object font action: mode 1 adds the object's font style to the
    // text, mode 2 replaces it; remembered while there is no control.
    void applyFont(int mode);
    int pendingFontChange() const { return pendingFont_; }

    TSpecialWPRichText* richText() const { return view_; }
    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

protected:
    // A property set after reading: margins realign the control.
    void propertyApplied(QByteArrayView property) override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void fillChanged() override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    QStringList dependentTexts() const override;
    void updateCursor() override;

private:
    void createControl();
    void releaseControl();
    void realign();
    void loadTxtInto(QTextDocument& document) const;

    QPointer<TSpecialWPRichText> view_;
    int pendingFont_ = 0;
    QStringList fields_;
};

}  // namespace tavrin
