#pragma once
// The progress window of downloads and mail: a stay-on-top dialog with the
// prompt, a bar from 0 to 100 or a byte count, and a Cancel button; closing
// it counts as Cancel. While a transfer asks for it, every other top-level
// window of the program is disabled, so only that button takes input.
#include <QtCore/QList>
#include <QtCore/QPointer>

#include <memory>

#include "hosts/transfer_progress.h"

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tavrin {

class QtTransferProgress final : public TransferProgressHost {
public:
    QtTransferProgress();
    ~QtTransferProgress() override;

    void begin(bool disableForms) override;
    void show(const TransferProgressText& text, qint64 value) override;
    bool cancelled() const override { return cancelled_; }
    void end() override;

    // The window while it is shown (tests).
    QDialog* window() const { return window_.get(); }

private:
    std::unique_ptr<QDialog> window_;
    QLabel* prompt_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* bytes_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<QPointer<QWidget>> disabled_;
    bool cancelled_ = false;
    int depth_ = 0;
};

}  // namespace tavrin
