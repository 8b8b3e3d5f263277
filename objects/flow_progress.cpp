#include "objects/flow_progress.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include "hosts/publication_clock.h"
#include "window/splash_screen.h"

namespace tavrin {

namespace {

class SplashFlowProgress : public FlowProgress {
public:
    void start(int frames) override
    {
        frames_ = qMax(1, frames);
        done_ = 0;
        // A null image: the splash screen's text layout.
        splash_ = std::make_unique<SplashScreen>(QImage(), QStringLiteral("Formatting text..."), clock_);
        splash_->setProgress(0);
    }
    void advance() override
    {
        if (!splash_)
            return;
        ++done_;
        // The bar runs from 0 to 110; the frames fill the first 100.
        splash_->setProgress(qMin(100, done_ * 100 / frames_));
    }

private:
    // The splash screen's minimum time is not waited for here (it closes
    // as soon as the text has flowed); the clock is only its measure.
    QtClock clock_;
    std::unique_ptr<SplashScreen> splash_;
    int frames_ = 1, done_ = 0;
};

FlowProgressFactory& factory()
{
    static FlowProgressFactory f;
    return f;
}

}  // namespace

std::unique_ptr<FlowProgress> makeSplashFlowProgress()
{
    return std::make_unique<SplashFlowProgress>();
}

void setFlowProgressFactory(FlowProgressFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<FlowProgress> makeFlowProgress()
{
    return factory() ? factory()() : makeSplashFlowProgress();
}

}  // namespace tavrin
