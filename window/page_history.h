#pragma once
// The history of left pages: page numbers as decimal texts, oldest first, at
// most 25 entries, with a recording switch that ReturnToPage turns off
// around its own jump.
#include <QtCore/QStringList>

namespace tavrin {

class PageHistory {
public:
    static constexpr int kMaxEntries = 25;

    // A page is left. Before appending, a list of more than 24 entries drops
    // its oldest.
    void recordLeft(int page)
    {
        if (!recording_)
            return;
        while (entries_.size() > kMaxEntries - 1)
            entries_.removeFirst();
        entries_.append(QString::number(page));
    }
    bool isEmpty() const { return entries_.isEmpty(); }
    // The last entry as a number (0 when it is no number, which no valid
    // page has, so the return does nothing).
    int last() const { return entries_.isEmpty() ? -1 : entries_.last().toInt(); }
    void removeLast()
    {
        if (!entries_.isEmpty())
            entries_.removeLast();
    }
    void clear() { entries_.clear(); }
    bool recording() const { return recording_; }
    void setRecording(bool on) { recording_ = on; }
    const QStringList& entries() const { return entries_; }

private:
    QStringList entries_;
    bool recording_ = true;
};

}  // namespace tavrin
