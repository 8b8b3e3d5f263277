/*
 * Shows transfer progress in a dialog built lazily by show and shared across nested begin/end
 * pairs counted in depth_. The dialog, its button and Escape all set the same cancelled_ flag
 * through a pointer, which the transfer polls through cancelled(). Only the outermost end hides
 * and destroys the dialog and re-enables the windows begin disabled.
 */
#include "dialogs/transfer_progress_window.h"

#include <QtCore/QLocale>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace tavrin {

namespace {

// Closing the window is a Cancel, as is Escape (reject).
class ProgressDialog final : public QDialog {
public:
    explicit ProgressDialog(bool* cancelled) : cancelled_(cancelled)
    {
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }
    // The base reject is not called, so Escape only sets the flag and the dialog stays open until
    // end().
    void reject() override { *cancelled_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        *cancelled_ = true;
        // Ignoring the close keeps the dialog shown; only end() hides it.
        event->ignore();
    }

private:
    bool* cancelled_;
};

}  // namespace

QtTransferProgress::QtTransferProgress() = default;

QtTransferProgress::~QtTransferProgress()
{
    // Unwinds every open begin, so disabled windows are enabled again.
    while (depth_ > 0)
        end();
}

void QtTransferProgress::begin(bool disableForms)
{
    // Only the outermost begin clears the flag, so a nested begin keeps an earlier Cancel.
    if (depth_++ == 0)
        cancelled_ = false;
    if (!disableForms)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Windows already disabled are skipped, so end re-enables only those disabled here.
        if (w == window_.get() || !w->isVisible() || !w->isEnabled())
            continue;
        w->setEnabled(false);
        disabled_.append(w);
    }
}

void QtTransferProgress::show(const TransferProgressText& text, qint64 value)
{
    if (!window_) {
        window_ = std::make_unique<ProgressDialog>(&cancelled_);
        auto* layout = new QVBoxLayout(window_.get());
        prompt_ = new QLabel(window_.get());
        prompt_->setWordWrap(true);
        bar_ = new QProgressBar(window_.get());
        bar_->setRange(0, 100);
        bytes_ = new QLabel(window_.get());
        cancel_ = new QPushButton(window_.get());
        layout->addWidget(prompt_);
        layout->addWidget(bar_);
        layout->addWidget(bytes_);
        layout->addWidget(cancel_, 0, Qt::AlignCenter);
        QObject::connect(cancel_, &QPushButton::clicked, window_.get(), [this] { cancelled_ = true; });
        window_->setMinimumWidth(320);
    }
    window_->setWindowTitle(text.title);
    prompt_->setText(QString(text.prompt).replace(QLatin1Char('|'), QLatin1Char('\n')));
    cancel_->setText(text.cancelCaption);
    // A negative value is a byte count: -2048 shows "2,048 bytes" in an English locale; values
    // above 100 show a full bar.
    if (value >= 0) {
        bar_->setValue(int(qMin<qint64>(value, 100)));
        bar_->show();
        bytes_->hide();
    } else {
        bytes_->setText(QLocale().toString(-value) + QStringLiteral(" bytes"));
        bytes_->show();
        bar_->hide();
    }
    if (!window_->isVisible())
        window_->show();
}

void QtTransferProgress::end()
{
    // An end without a begin does nothing; inner ends only decrement.
    if (depth_ == 0 || --depth_ > 0)
        return;
    if (window_) {
        window_->hide();
        // Destroying the dialog also destroys its child widgets; the next show builds them again
        // because window_ is empty.
        window_.reset();
    }
    // QPointer entries are null for windows destroyed meanwhile, which are skipped.
    for (const QPointer<QWidget>& w : disabled_)
        if (w)
            w->setEnabled(true);
    disabled_.clear();
}

}  // namespace tavrin
