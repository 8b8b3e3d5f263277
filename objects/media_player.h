#pragma once
// TTavrinMediaPlayer: a video or a sound in a rectangle of the page, with an
// optional control bar (play, pause and stop buttons and a position slider),
// keeping a variable equal to the playing position. The device (hosts/
// media_host.h) exists only while the page is entered; the video's frames
// are painted by the object itself, so it stays composited like the others.
#include <QtGui/QImage>

#include <functional>
#include <memory>

#include "objects/tavrin_obj.h"

namespace tavrin {

class ClockTimer;
class MediaDevice;
class TTavrinToolBar;
class TTavrinTrackBar;
class ToolbarButton;
enum class MediaCompletion : int;

// The panel that fills the player's client area and holds the video box.
class TTavrinViewPanel : public TTavrinObj {
public:
    TTavrinViewPanel(QWidget* parent, ObjectContext* context);
};

// The video box: shows the current frame, or the player's fill colour.
class TTavrinPntBox : public QWidget {
public:
    explicit TTavrinPntBox(QWidget* parent);
    std::function<void(QPainter&)> onPaint;
    std::function<void()> onClick, onMouseEnter, onMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TTavrinMediaPlayer : public TTavrinObj {
public:
    TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinMediaPlayer() override;

    // The operations of the control bar and of the MediaPlayer... actions.
    void openMedia();
    void closeMedia(bool clear);
    void playMedia(bool runScript);
    void pauseMedia();
    void rewindMedia();
    void stopPlayback();

    bool isOpen() const { return isOpen_; }
    bool playing() const { return playing_; }
    bool hasDevice() const { return device_ != nullptr; }
    bool hasControlBar() const { return bar_ != nullptr; }
    // The open file's length (MediaLength); 0 when nothing is open.
    qint64 mediaLength() const;
    qint64 mediaPosition() const;
    TTavrinTrackBar* slider() const { return slider_; }
    // The play, pause and stop buttons (null without a bar).
    ToolbarButton* button(int identifier) const;
    QWidget* videoBox() const { return box_; }
    // The video box's rectangle in the view panel.
    QRect videoRect() const;

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void fillChanged() override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pageEntered();
    void pageLeft();
    void createDevice();
    void buildControlBar();
    void freeControlBar();
    void layout();
    void completed(MediaCompletion how);
    void pollPosition();
    void sliderChanged();
    void updateButtons();
    void paintBox(QPainter& painter);
    QString resolvedFile(bool* diskOnly) const;
    void setLastError(const QString& text);

    TTavrinViewPanel* panel_ = nullptr;
    TTavrinPntBox* box_ = nullptr;
    TTavrinToolBar* bar_ = nullptr;
    ToolbarButton* buttons_[3] = {nullptr, nullptr, nullptr};
    TTavrinTrackBar* slider_ = nullptr;
    int sliderLimit_ = 100;
    std::unique_ptr<MediaDevice> device_;
    std::unique_ptr<ClockTimer> poll_;
    QImage frame_;
    bool isOpen_ = false;
    bool playing_ = false;
    bool pageActive_ = false;
    bool hasVideoWindow_ = false;
    bool usesVariables_ = false;
    bool entered_ = false;
};

}  // namespace tavrin
