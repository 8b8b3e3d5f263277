#pragma once
// TTavrinFlash: a Flash movie in a rectangle of the page. The movie control
// (hosts/movie_host.h) exists only while the page is entered; the object
// keeps the play states, watches for the end of a play every 100 ms, runs
// the loaded, done and cancel scripts, and routes the movie's FSCommands:
// "tavrin" runs its arguments as a script, any other command calls the
// publication's subroutine <Name>_FSCommand with the command and its
// arguments in <Name>.fsCommand and <Name>.fsArgs.
#include <memory>

#include "hosts/flash_control.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

class ClockTimer;
class MovieControl;
class MovieHost;

class TTavrinFlash : public TTavrinObj, public FlashControl {
public:
    TTavrinFlash(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinFlash() override;

    // The operations of the object (page life, RefreshObject).
    void createMovieControl();
    void movieLoad();
    void movieClose();
    // RefreshObject: close, create and load again.
    void refreshMovie();

    // FlashControl (the Flash actions).
    void moviePlay(bool loop) override;
    void moviePause() override;
    void movieStop() override;
    MovieResult movieRewind() override;
    MovieResult movieForward() override;
    MovieResult movieBack() override;
    MovieResult movieGotoFrame(int frame) override;
    MovieResult movieVariable(const QString& name) override;
    MovieResult setMovieVariable(const QString& name, const QString& value) override;

    bool isOpen() const { return isOpen_; }
    bool paused() const { return paused_; }
    bool looping() const { return looping_; }
    bool watching() const;
    bool hasControl() const { return control_ != nullptr; }
    MovieControl* control() const { return control_.get(); }
    // No player can be used: the requirement message is shown.
    bool unavailable() const { return unavailable_; }
    // The open movie's frame count (MediaLength); 0 when none is open.
    int frameCount() const;
    // The movie came from the publication's own library.
    bool ownMovie() const { return ownMovie_; }

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void fillChanged() override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MovieHost& host() const;
    void fitControl();
    void applySettings();
    void watchEnd();
    void fsCommand(const QString& command, const QString& arguments);
    void readyState(int state);
    void showLoadError(const QString& message);
    void setLastError(const QString& text);

    std::unique_ptr<MovieControl> control_;
    std::unique_ptr<ClockTimer> poll_;
    bool isOpen_ = false;
    bool pageActive_ = false;
    bool paused_ = false;
    bool looping_ = false;
    bool usesVariables_ = false;
    bool unavailable_ = false;
    bool ownMovie_ = false;
    QString resolved_;
};

}  // namespace tavrin
