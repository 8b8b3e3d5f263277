#pragma once
// What the object actions ask of the object layer: the object of a name, in
// the lookup order (objects shown in custom windows in opening order, the
// current page with its groups and containers, then every page from the
// master page on), as a ScriptObject the handlers change through. The
// handlers read their parameters, keep the error texts and the rules that
// hold for every kind; the object layer carries out what each kind does.
// QtCore only.
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "description/object_type.h"
#include "hosts/host_ref.h"

namespace tavrin {

class BrowserControl;
class FlashControl;

// The info types of GetObjectInfo that depend on the object's kind (the
// others are its common state, which the handler reads itself).
enum class ObjectInfo { FileName, SelectedText, CursorPosition, ImageWidth, ImageHeight, MediaLength, Caption };

// The media player operations of MediaPlayerPlay, ...Stop, ...Pause and
// ...Rewind.
enum class MediaPlayerOperation { Play, Stop, Pause, Rewind };

// SetObjectFont's change. `colour` alone changes only the colour; with
// `face` set (step two of the action) the face, size, style and character
// set follow: an empty face or a size below 1 keeps them, the style is
// always replaced.
struct FontChange {
    std::optional<quint32> colour;  // 0x00BBGGRR or a system colour
    bool faceAndStyle = false;
    QString face;
    int size = 0;
    int style = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
    std::optional<int> charset;
};

// One found object. It stays valid while the handler runs; an operation on
// an object that went meanwhile does nothing.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;

    virtual ObjectType type() const = 0;
    virtual QString name() const = 0;
    // The object layer's own object behind this one, for the layer's own
    // facilities (transitions, movers); null when it went, and for fakes.
    virtual QObject* qtObject() const { return nullptr; }
    // Where the lookup found it: in a custom window, or on page `page()`.
    virtual bool inCustomWindow() const = 0;
    virtual int page() const = 0;
    // In a custom window, on the current page, or on the master page the
    // current page shows.
    virtual bool onScreen() const = 0;

    virtual bool visible() const = 0;
    // Sets the visible state; repaints only when on screen.
    virtual void setVisible(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    // The position on its page (in its custom window) and the size.
    virtual QRect bounds() const = 0;
    virtual int lineWidth() const = 0;
    virtual int lineStyle() const = 0;
    // Shown in a custom window: that window's position relative to the main
    // window's client area.
    virtual std::optional<QPoint> windowPosition() const = 0;
    // Page coordinates; a line keeps its direction between the new corners.
    virtual void moveTo(QPoint topLeft) = 0;
    virtual void resizeTo(QSize size) = 0;

    virtual void toFront() = 0;
    virtual void toBack() = 0;
    virtual void focus() = 0;
    virtual void refresh() = 0;
    // The native window the object's inner control is drawn in; 0 when the
    // control does not exist (and for timers). Never makes a child native.
    virtual quint64 handle() const = 0;
    // The kind-dependent info; the texts of GetObjectInfo.
    virtual QString info(ObjectInfo which) const = 0;

    virtual void setFillColour(quint32 colour) = 0;
    virtual void setFillPattern(int pattern) = 0;
    virtual void setTransparent(bool on) = 0;
    virtual void setLineColour(quint32 colour) = 0;
    virtual void setLineWidth(int width) = 0;
    virtual void setLineStyle(int style) = 0;
    virtual void setFont(const FontChange& change) = 0;
    // False when the kind has no caption (file name).
    virtual bool setCaption(const QString& text) = 0;
    virtual bool setFileName(const QString& file) = 0;

    // List and combo boxes (nothing for other kinds). Rows count from 0;
    // the handlers check them. After each change the object writes its
    // bound variable and repaints.
    virtual QStringList items() const = 0;
    virtual bool multiSelect() const = 0;
    virtual void insertItem(int row, const QString& text) = 0;  // row == count appends
    virtual void removeItem(int row) = 0;
    virtual void clearItems() = 0;
    virtual void removeSelectedItems() = 0;
    virtual void changeItem(int row, const QString& text) = 0;
    virtual void moveItem(int from, int to) = 0;
    // Sorted once without `keep`; a list box keeps itself sorted (or stops).
    virtual void sortItems(std::optional<bool> keep) = 0;

    // Track bars: the lower or upper bound.
    virtual void setTrackBarBound(bool upper, int value) = 0;
    // Articles: scrolls to the anchor.
    virtual void jumpToAnchor(const QString& anchor) = 0;

    // Another program's main window placed inside the object
    // (RunInRectangle), on its fill colour, inside its line; it follows the
    // object when it is moved, resized, shown or hidden. False where the
    // object cannot take one (a timer, or a window system that cannot put
    // another program's window into ours).
    virtual bool hostProgramWindow(quint64 window) = 0;
    // The program ended: the object is empty again.
    virtual void releaseProgramWindow() = 0;
    // Animated GIFs: plays `loops` times (0 endless), or stops.
    virtual void playAnimation(int loops) = 0;
    virtual void stopAnimation() = 0;
    // Pictures: the zoom factor in percent (the picture keeps it at 10 or more).
    virtual void magnify(int percent) = 0;
    // Timers (nothing for other kinds): start with an interval, stop.
    virtual void startTimer(qint64 ms) { Q_UNUSED(ms); }
    virtual void stopTimer() {}
    // Media players (nothing for other kinds): the player operation.
    virtual void mediaPlayer(MediaPlayerOperation operation) { Q_UNUSED(operation); }
    // Web browsers: the browser's operations; null for other kinds.
    virtual BrowserControl* browser() { return nullptr; }
    // Flash objects: the movie operations; null for other kinds.
    virtual FlashControl* flash() { return nullptr; }
};

class ObjectHost {
public:
    virtual ~ObjectHost() = default;
    // The first object of that name (whole name, without regard to case);
    // null when there is none.
    virtual std::unique_ptr<ScriptObject> find(const QString& name) = 0;
};

// No object layer: no object exists.
class NullObjectHost final : public ObjectHost {
public:
    std::unique_ptr<ScriptObject> find(const QString&) override { return nullptr; }
};
template <>
ObjectHost& nullHost<ObjectHost>();

}  // namespace tavrin
