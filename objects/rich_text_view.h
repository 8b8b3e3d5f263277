#pragma once
// TSpecialWPRichText: the inner rich-text control of texts and articles. A
// read-only, borderless text view drawn transparently over its owner (the
// owner paints its fill and border underneath, so the text shows over the
// object's own background), with one-click hyperlinks, variable fields whose
// text comes from the variables, hidden bookmark and hidden text, and the
// first-visible-line scrolling the articles save and restore.
#include <QtWidgets/QTextEdit>

#include <functional>

#include "richtext/text_loading.h"

namespace tavrin {

class TSpecialWPRichText : public QTextEdit {
public:
    explicit TSpecialWPRichText(QWidget* owner);

    // Hidden text and bookmark marks take no room and draw nothing; every
    // document shown or laid out for a frame gets these handlers.
    static void prepareDocument(QTextDocument& document);

    void setWordWrap(bool on);
    void setScrollBars(bool on);
    // The left text offset in pixels.
    void setLeftOffset(int pixels);
    int leftOffset() const { return leftOffset_; }
    void setBlockSelection(bool on);
    void setDefaultTextColour(const QColor& colour);
    // The publication's link colour for hyperlink text (invalid: as written).
    void setLinkColour(const QColor& colour) { linkColour_ = colour; }
    // Re-colours the hyperlinks of the document (after loading).
    void colourLinks();
    // The cursor outside hyperlinks and the one over them.
    void setCursors(const QCursor& normal, const QCursor& overLink);

    // Loads RTF or plain text into the document (the default font applies
    // to what the text leaves unformatted).
    richtext::LoadResult loadBytes(QByteArrayView bytes, int codePage = 1252);
    QByteArray saveRtf() const;

    // Lines as laid out, counted from the top of the document.
    int firstVisibleLine() const;
    void setFirstVisibleLine(int line);
    void scrollLines(int delta);
    // The start of the text at the top of the view, the control's cursor
    // there too (the view scrolls to it when it is first shown).
    void scrollToTop();
    // The line that holds a document position.
    int lineOfPosition(int position) const;
    // Draws what the view shows (the part of the document scrolled into
    // view, without the selection) at the painter's origin, as text: the
    // print operation of texts and articles.
    void printVisible(QPainter& painter) const;

    std::function<void(const richtext::Hyperlink&)> onHyperlink;
    std::function<void()> onMouseEnter, onMouseLeave;
    // True while the owner is draggable: a press outside hyperlinks, and
    // the moves and release that follow it, go to the owner instead, so
    // the object can be dragged by its text.
    std::function<bool()> ownerTakesMouse;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The top of each laid-out line in document coordinates.
    QList<qreal> lineTops() const;
    richtext::Hyperlink linkAt(QPoint viewportPoint) const;

    int leftOffset_ = 0;
    bool blockSelection_ = false;
    QColor linkColour_;
    QCursor normalCursor_, linkCursor_{Qt::PointingHandCursor};
    // Hands a mouse event to the owner in the owner's coordinates.
    void passToOwner(QMouseEvent* event);

    QPoint pressedAt_;
    bool pressed_ = false;
    bool passing_ = false;  // the press went to the owner
};

}  // namespace tavrin
