#pragma once
// The articles: TBaseArticle holds what scrolling and linked articles
// share (the text file, its variable fields, copying, hyperlinks, the inner
// control that exists only while the page is shown); TTavrinArticle is the
// scrolling article with its saved scroll position.
#include <QtCore/QPointer>

#include "description/object_properties.h"
#include "objects/rich_text_view.h"
#include "objects/tavrin_obj.h"
#include "richtext/text_loading.h"

class QMenu;
class QTextDocument;

namespace tavrin {


class TBaseArticle : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    ~TBaseArticle() override;

    void updateTabStop() override;
    TSpecialWPRichText* richText() const { return view_; }
    // The plain text of the selection without hidden text ("SelectedText").
    QString selectedText() const;
    // TextFile with its variables substituted.
    QString resolvedFileName() const;
    bool fileUsesVariables() const { return text(property::TextFile).contains(u'['); }

    virtual void loadText(bool reset) = 0;
    virtual void jumpToBookmark(const QString& name) = 0;

protected:
    // A property set after reading (TextFile, AllowCopy ...): the article
    // applies it; while reading, the after-load notice applies them all.
    void propertyApplied(QByteArrayView property) override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    QStringList dependentTexts() const override;
    void focusInEvent(QFocusEvent* event) override;

    // A new control filling the client area (less LineWidth) with the
    // hyperlink, mouse and selection callbacks.
    TSpecialWPRichText* makeControl(bool wordWrap, bool scrollBars);
    void releaseControl();
    virtual void realign();
    void updateCopyMenu();
    void setFieldNames(const QStringList& names);
    virtual void hyperlinkClicked(const richtext::Hyperlink& link);

    QPointer<TSpecialWPRichText> view_;
    QStringList fields_;

private:
    void showCopyMenu(const QPoint& at);
};

class TTavrinArticle : public TBaseArticle {
public:
    using TBaseArticle::TBaseArticle;

    void loadText(bool reset) override;
    void jumpToBookmark(const QString& name) override;
    int savedScrollPosition() const { return savedLine_; }

    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

protected:
    void propertyApplied(QByteArrayView property) override;

private:
    void createControl();
    int savedLine_ = 0;
};

}  // namespace tavrin
