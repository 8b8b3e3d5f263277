#pragma once
// TTVPageList and TTVPage: the pages of the publication, one shown at a
// time, page 0 being the master page whose surface can stand behind every
// page that shows it.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

#include "window/page_surface.h"

namespace tavrin {

class TTVPage : public QWidget {
public:
    TTVPage(QWidget* list, const QString& name, ImageCache* images);
    QString name() const { return name_; }
    TTavrinBackground* surface() const { return surface_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString name_;
    TTavrinBackground* surface_;  // child widget
};

class TTVPageList : public QWidget {
public:
    explicit TTVPageList(QWidget* parent, ImageCache* images);

    // Inserts a hidden page at `index` (0..count); any other index throws
    // "Invalid page index.".
    TTVPage* addPage(const QString& name, int index);
    int pageCount() const { return int(pages_.size()); }
    TTVPage* pageAt(int index) const;
    int findPage(const QString& name) const;
    // Whether a page has this name (without regard to case), in constant
    // time: a description may hold thousands of pages of one name.
    bool hasPage(const QString& name) const { return nameCounts_.contains(name.toCaseFolded()); }
    bool isValidPage(int index) const { return index >= 0 && index < pageCount(); }
    QStringList pageNames() const;  // pages 1 .. count-1
    // Frees every page (all but the master page with `keepMaster`).
    void deleteAllPages(bool keepMaster);

    int pageIndex() const { return pageIndex_; }
    int nextPageIndex() const { return nextPageIndex_; }
    // The low-level switch: an invalid index throws "Invalid page index.";
    // a switch while another runs is ignored; while loading only recorded.
    void setPageIndex(int index);
    void setLoading(bool on) { loading_ = on; }

    // Called before a switch (when a page was current): false refuses it.
    std::function<bool(int from, int to)> onPageChange;
    std::function<void()> onPageChanged;

    // The master surface stands behind page n when n shows it, else on page 0.
    void arrangeMaster(int n);
    TTavrinBackground* masterSurface() const;
    // The surface of the current page.
    TTavrinBackground* currentSurface() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageCache* images_;
    std::vector<TTVPage*> pages_;     // children of this widget
    QHash<QString, int> nameCounts_;  // case-folded name -> pages of that name
    int pageIndex_ = 0;
    int nextPageIndex_ = 0;
    bool switching_ = false;
    bool loading_ = false;
    bool pageShown_ = false;  // a page was made current once
};

}  // namespace tavrin
