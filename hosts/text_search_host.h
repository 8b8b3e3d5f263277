#pragma once
// What the search actions ask of the window layer: the one find dialog of
// the publication and its search over the pages' objects, scripts and the
// text files those scripts show. QtCore only.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

class TextSearchHost {
public:
    virtual ~TextSearchHost() = default;
    // Find: prepares the dialog with `scope` ("CURRENT" or empty, "ALL", or
    // page names separated by "|") and shows it.
    virtual void find(const QString& scope) = 0;
    // FindFirst: prepares the dialog with `scope`, puts `text` into its
    // field and searches as Find First does; the dialog is not shown.
    virtual void findFirst(const QString& text, const QString& scope) = 0;
    // FindNext: as Find Next does, when the dialog exists.
    virtual void findNext() = 0;
    // CloseWindow "FIND" and the end of the publication: the dialog and its
    // search state go; the next action makes a new one.
    virtual void closeDialog() = 0;
};

// No window layer: nothing to search, nothing shown.
class NullTextSearchHost final : public TextSearchHost {
public:
    void find(const QString&) override {}
    void findFirst(const QString&, const QString&) override {}
    void findNext() override {}
    void closeDialog() override {}
};
template <>
TextSearchHost& nullHost<TextSearchHost>();

}  // namespace tavrin
