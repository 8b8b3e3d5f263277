#pragma once
// TTavrinLinkedArticle: one frame of a chain of frames through which the
// text of one file flows like newspaper columns. The chain is built once
// after loading, in page order; the first frame holds the whole text in a
// hidden source document and flows it frame by frame.
#include <QtCore/QPointer>
#include <QtGui/QTextDocumentFragment>

#include <memory>
#include <optional>

#include "objects/article.h"

namespace tavrin {

class TTavrinLinkedArticle : public TBaseArticle {
public:
    using TBaseArticle::TBaseArticle;
    ~TTavrinLinkedArticle() override;

    TTavrinLinkedArticle* linkPrev() const { return prev_; }
    TTavrinLinkedArticle* linkNext() const { return next_; }
    TTavrinLinkedArticle* firstFrame();

    // Goes to the first frame of the chain, which flows it again.
    void loadText(bool reset) override;
    void jumpToBookmark(const QString& name) override;
    // Builds every chain of the publication (or, without a window, of the
    // widget tree the frame is in) unless it was built.
    void buildChains();
    // 0 the chain's text has variable fields, 1 none, 2 not known yet.
    int chainHasVariables() const { return hasVariables_; }
    // Requests a reflow: several requests before the queued one arrives
    // cause one flow.
    void requestReflow();
    int pendingReflows() const { return pendingReflow_; }
    bool flowing() const { return flowing_; }
    // How often the chain was flowed (the first frame counts).
    int flowCount() const { return flowCount_; }

    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

    // The part of `document` that does not fit into `area` (laid out at its
    // width), cut out of the document; nothing when all of it fits.
    static std::optional<QTextDocumentFragment> cutOverflow(QTextDocument& document, QSize area);

protected:
    void propertyApplied(QByteArrayView property) override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void flow(bool reset);
    void createControl();
    void saveAndRelease();
    QSize frameArea() const;
    QList<TTavrinLinkedArticle*> chain();
    // The frame's text as a document: its control's, or one loaded from Txt.
    void loadTxtInto(QTextDocument& document) const;
    void showOwnPage();

    QPointer<TTavrinLinkedArticle> prev_, next_;
    bool chainBuilt_ = false;
    // First frame only.
    std::unique_ptr<QTextDocument> source_;
    QString sourceFile_;
    bool flowing_ = false;
    int pendingReflow_ = 0;
    int hasVariables_ = 2;
    int flowCount_ = 0;
};

}  // namespace tavrin
