#pragma once
// The splash screen of the start: the splash image at its natural size above
// a progress bar running from 0 to 110, kept for at least 1.5 seconds.
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QProgressBar;

namespace tavrin {

class PublicationClock;

class SplashScreen : public QWidget {
public:
    // A null image shows the text layout with `text` instead.
    // The minimum time is measured and waited on `clock`.
    SplashScreen(const QImage& image, const QString& text, PublicationClock& clock, QWidget* owner = nullptr);
    void setProgress(int value);
    int progress() const;
    // Waits (letting events run) until the minimum time has passed, shows the
    // full bar for a moment and closes.
    void finish();

    static constexpr int kMinimumMs = 1500;
    static constexpr int kFullBarMs = 100;

private:
    QProgressBar* bar_;
    PublicationClock& clock_;
    qint64 shownAt_ = 0;
};

}  // namespace tavrin
