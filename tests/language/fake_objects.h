/*
 * FakeObjectHost owns FakeObjectState records, and each find wraps a matching record in a new
 * FakeScriptObject that holds it by reference. Changes made through any returned wrapper therefore
 * land in the same record and stay visible after the wrapper is gone, which requires the record to
 * outlive every wrapper. FakeTransitions and FakeMover write each call as text into their calls
 * lists, and FakeMenuItems accepts only names listed in names. Tests compare these strings
 * exactly, so their formats are part of what the tests check.
 */
#pragma once
// Fakes of the object layer, the transitions, the movers and the menus for
// the object actions' tests: objects are plain state found by name in the
// order they were added, and every operation is written to a log.
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "hosts/menu_item_host.h"
#include "hosts/object_host.h"
#include "hosts/object_mover.h"
#include "hosts/object_transitions.h"

namespace tavrin::test {

// The defaults describe a visible, enabled rectangle on page 1 at 10,20, sized 100x50, with a
// caption and a file; tests change only the fields a case needs.
struct FakeObjectState {
    QString name;
    ObjectType type = ObjectType::Rectangle;
    bool inWindow = false;
    // page is reported only for objects outside a custom window; inside one, page() gives -1.
    int page = 1;
    bool onScreen = true;
    bool visible = true;
    bool enabled = true;
    QRect bounds{10, 20, 100, 50};
    int lineWidth = 0;
    int lineStyle = 0;
    std::optional<QPoint> windowPosition;
    quint64 handle = 4242;
    bool hasCaption = true;
    bool hasFile = true;
    QStringList items;
    // insertItem, removeItem and moveItem keep this list index-aligned with items.
    QList<bool> selected;  // per item
    bool multi = false;
    // keptSorted records the last argument given to sortItems, including an empty optional.
    std::optional<bool> keptSorted;
    // When set, moveTo throws before touching bounds or the log.
    bool throwOnMove = false;
    bool takesPrograms = true;
    // hostedWindow holds the window given to a successful hostProgramWindow and goes back to 0 on
    // release.
    quint64 hostedWindow = 0;
    QStringList log;
};

// Reads come straight from the shared state. Setters that have a matching field update it, and
// most setters then append a fixed-format line to the state's log.
class FakeScriptObject final : public ScriptObject {
public:
    explicit FakeScriptObject(FakeObjectState& s) : s_(s) {}
    ObjectType type() const override { return s_.type; }
    QString name() const override { return s_.name; }
    bool inCustomWindow() const override { return s_.inWindow; }
    int page() const override { return s_.inWindow ? -1 : s_.page; }
    bool onScreen() const override { return s_.onScreen; }
    bool visible() const override { return s_.visible; }
    // The comma operator assigns first and then logs, all in one statement.
    void setVisible(bool on) override { s_.visible = on, log(on ? "visible" : "hidden"); }
    bool enabled() const override { return s_.enabled; }
    void setEnabled(bool on) override { s_.enabled = on, log(on ? "enabled" : "disabled"); }
    QRect bounds() const override { return s_.bounds; }
    int lineWidth() const override { return s_.lineWidth; }
    int lineStyle() const override { return s_.lineStyle; }
    std::optional<QPoint> windowPosition() const override { return s_.windowPosition; }
    // The throw comes first, so a failing move leaves the state unchanged. A successful move
    // shifts only the top-left corner and keeps the size.
    void moveTo(QPoint p) override
    {
        if (s_.throwOnMove)
            throw std::runtime_error("Control has no parent window");
        s_.bounds.moveTopLeft(p);
        log(QStringLiteral("move %1,%2").arg(p.x()).arg(p.y()));
    }
    void resizeTo(QSize z) override
    {
        s_.bounds.setSize(z);
        log(QStringLiteral("size %1x%2").arg(z.width()).arg(z.height()));
    }
    void toFront() override { log("front"); }
    void toBack() override { log("back"); }
    void focus() override { log("focus"); }
    void refresh() override { log("refresh"); }
    quint64 handle() const override { return s_.handle; }
    // info returns "info" plus the enum's numeric value, so a test can tell which field was asked
    // for.
    QString info(ObjectInfo which) const override { return QStringLiteral("info%1").arg(int(which)); }
    // Colours are logged in lower-case hex without padding; for example, 0xFF0000 logs as "fill
    // colour ff0000".
    void setFillColour(quint32 c) override { log(QStringLiteral("fill colour %1").arg(c, 0, 16)); }
    void setFillPattern(int p) override { log(QStringLiteral("fill pattern %1").arg(p)); }
    void setTransparent(bool on) override { log(on ? "transparent" : "opaque"); }
    void setLineColour(quint32 c) override { log(QStringLiteral("line colour %1").arg(c, 0, 16)); }
    void setLineWidth(int w) override { s_.lineWidth = w, log(QStringLiteral("line width %1").arg(w)); }
    void setLineStyle(int st) override { s_.lineStyle = st, log(QStringLiteral("line style %1").arg(st)); }
    // setFont builds a single log line. The colour part appears only when a colour is given, the
    // face, size and style appear only when faceAndStyle is set, and the charset appears only
    // inside that part.
    void setFont(const FontChange& c) override
    {
        QString t = QStringLiteral("font");
        if (c.colour)
            t += QStringLiteral(" colour %1").arg(*c.colour, 0, 16);
        if (c.faceAndStyle) {
            t += QStringLiteral(" face '%1' size %2 style %3").arg(c.face).arg(c.size).arg(c.style);
            if (c.charset)
                t += QStringLiteral(" charset %1").arg(*c.charset);
        }
        log(t);
    }
    // Logs only when hasCaption is true and returns that flag, so a test can model objects without
    // a caption.
    bool setCaption(const QString& text) override
    {
        if (s_.hasCaption)
            log(QStringLiteral("caption ") + text);
        return s_.hasCaption;
    }
    bool setFileName(const QString& file) override
    {
        if (s_.hasFile)
            log(QStringLiteral("file ") + file);
        return s_.hasFile;
    }
    QStringList items() const override { return s_.items; }
    bool multiSelect() const override { return s_.multi; }
    void insertItem(int row, const QString& text) override
    {
        s_.items.insert(row, text);
        s_.selected.insert(row, false);
    }
    void removeItem(int row) override
    {
        s_.items.removeAt(row);
        s_.selected.removeAt(row);
    }
    void clearItems() override { s_.items.clear(), s_.selected.clear(); }
    // Walking from the last row down keeps the indexes still to be visited valid as rows are
    // removed; value(i) reads false past the end of selected.
    void removeSelectedItems() override
    {
        for (qsizetype i = s_.items.size() - 1; i >= 0; --i)
            if (s_.selected.value(i))
                removeItem(int(i));
    }
    void changeItem(int row, const QString& text) override { s_.items[row] = text; }
    void moveItem(int from, int to) override { s_.items.move(from, to), s_.selected.move(from, to); }
    // The list is sorted case-insensitively when keep is empty or true; false only records the
    // request.
    void sortItems(std::optional<bool> keep) override
    {
        s_.keptSorted = keep;
        if (!keep || *keep)
            s_.items.sort(Qt::CaseInsensitive);
    }
    // Logs "max N" for the upper bound and "min N" for the lower.
    void setTrackBarBound(bool upper, int value) override
    {
        log(QStringLiteral("%1 %2").arg(upper ? "max" : "min").arg(value));
    }
    void jumpToAnchor(const QString& anchor) override { log(QStringLiteral("jump ") + anchor); }
    // Refuses, without logging, when takesPrograms is false or the object is a timer.
    bool hostProgramWindow(quint64 window) override
    {
        if (!s_.takesPrograms || s_.type == ObjectType::Timer)
            return false;
        s_.hostedWindow = window;
        log(QStringLiteral("host %1").arg(window));
        return true;
    }
    void releaseProgramWindow() override
    {
        s_.hostedWindow = 0;
        log("release");
    }
    void playAnimation(int loops) override { log(QStringLiteral("play %1").arg(loops)); }
    void stopAnimation() override { log("stop"); }
    void magnify(int percent) override { log(QStringLiteral("magnify %1").arg(percent)); }

private:
    void log(const QString& text) { s_.log.append(text); }
    void log(const char* text) { s_.log.append(QString::fromLatin1(text)); }
    // s_ is a reference to a record owned by FakeObjectHost.
    FakeObjectState& s_;
};

class FakeObjectHost final : public ObjectHost {
public:
    // Each record lives in its own heap allocation, so the returned reference stays valid as more
    // objects are added.
    FakeObjectState& add(const QString& name, ObjectType type = ObjectType::Rectangle)
    {
        objects.push_back(std::make_unique<FakeObjectState>());
        objects.back()->name = name;
        objects.back()->type = type;
        return *objects.back();
    }
    // lookups counts every call, misses included. The first case-insensitive match in the order
    // added wins, and nullptr means no such name.
    std::unique_ptr<ScriptObject> find(const QString& name) override
    {
        ++lookups;
        for (auto& o : objects)
            if (o->name.compare(name, Qt::CaseInsensitive) == 0)
                return std::make_unique<FakeScriptObject>(*o);
        return nullptr;
    }
    std::vector<std::unique_ptr<FakeObjectState>> objects;
    int lookups = 0;
};

class FakeTransitions final : public ObjectTransitions {
public:
    // The call is recorded as, for example, "show Box 'fade' 5", then forwarded to setVisible, so
    // the object's log also gets "visible" or "hidden".
    void showObject(ScriptObject& object, bool show, const QString& effect, int speed) override
    {
        calls.append(QStringLiteral("%1 %2 '%3' %4").arg(show ? "show" : "hide", object.name(), effect).arg(speed));
        object.setVisible(show);
    }
    QStringList calls;
};

class FakeMover final : public ObjectMover {
public:
    bool available() const override { return true; }
    // A name stays in moving once move is called, because stop only records the call.
    bool isMoving(const QString& name) const override { return moving.contains(name, Qt::CaseInsensitive); }
    void move(ScriptObject& object, const MovePath& p) override
    {
        QStringList points;
        for (QPoint q : p.points)
            points.append(QStringLiteral("%1:%2").arg(q.x()).arg(q.y()));
        // Points are written as "x:y" separated by spaces. Each set flag adds a word with a
        // leading space, and the completion script is quoted last, for example "move Box [10:20
        // 30:40] speed 5 loop wait ''".
        calls.append(QStringLiteral("move %1 [%2] speed %3%4%5%6%7 '%8'")
                         .arg(object.name(), points.join(u' '))
                         .arg(p.speed)
                         .arg(p.loop ? " loop" : "", p.wait ? " wait" : "", p.restore ? " restore" : "",
                              p.leftTop ? " lefttop" : "", p.completionScript));
        moving.append(object.name());
    }
    void stop(const QString& name) override { calls.append(QStringLiteral("stop '%1'").arg(name)); }
    QStringList moving;
    QStringList calls;
};

class FakeMenuItems final : public MenuItemHost {
public:
    // Unknown names return false without logging. Known names log the name and the change as its
    // integer value.
    bool changeMenuItem(const QString& name, MenuItemChange change) override
    {
        if (!names.contains(name, Qt::CaseInsensitive))
            return false;
        calls.append(QStringLiteral("%1 %2").arg(name).arg(int(change)));
        return true;
    }
    QStringList names;
    QStringList calls;
};

}  // namespace tavrin::test
