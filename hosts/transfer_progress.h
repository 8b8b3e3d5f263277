#pragma once
// The progress window of downloads and mail (a prompt, a bar or a byte
// count, a Cancel button) and the publication's forms disabled while a
// transfer runs, so nothing but that Cancel button takes input. The network
// actions ask; the dialogs layer shows. QtCore only.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

struct TransferProgressText {
    QString title;
    QString prompt;  // "|" for line breaks, as the publication writes it
    QString cancelCaption;
};

class TransferProgressHost {
public:
    virtual ~TransferProgressHost() = default;
    // A transfer starts; `disableForms`: every form of the publication takes
    // no input until end().
    virtual void begin(bool disableForms) = 0;
    // Shows the window (once) and the value: a percentage, or minus the
    // bytes so far while the size is not known.
    virtual void show(const TransferProgressText& text, qint64 value) = 0;
    // Cancel was pressed, or the window was asked to close.
    virtual bool cancelled() const = 0;
    // The window closes, the forms take input again.
    virtual void end() = 0;
};

// No window layer: nothing shown, nothing to disable, never cancelled.
class NullTransferProgressHost final : public TransferProgressHost {
public:
    void begin(bool) override {}
    void show(const TransferProgressText&, qint64) override {}
    bool cancelled() const override { return false; }
    void end() override {}
};
template <>
TransferProgressHost& nullHost<TransferProgressHost>();

// begin() for its lifetime, so every way out of the action ends it.
class TransferProgressScope {
public:
    TransferProgressScope(TransferProgressHost& host, bool disableForms) : host_(host) { host_.begin(disableForms); }
    ~TransferProgressScope() { host_.end(); }
    TransferProgressScope(const TransferProgressScope&) = delete;
    TransferProgressScope& operator=(const TransferProgressScope&) = delete;

private:
    TransferProgressHost& host_;
};

}  // namespace tavrin
