#include "platform/x11_window_host.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tavrin {

namespace {

// How long a window that takes a drop has to answer each step.
constexpr int kDropAnswerMs = 3000;
// The XDND version we speak.
constexpr long kXdndVersion = 5;

// Errors of requests about windows that went away meanwhile are expected;
// Xlib's default handler would end the program.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

Atom atom(Display* display, const char* name, bool create = false)
{
    return XInternAtom(display, name, create ? False : True);
}

// A property's raw bytes (format 8) or 32-bit items (format 32, as longs).
struct Property {
    Atom type = None;
    int format = 0;
    QByteArray bytes;
    std::vector<unsigned long> items;
};

Property readProperty(Display* display, Window window, Atom property, Atom type = AnyPropertyType)
{
    Property result;
    if (property == None)
        return result;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &result.type, &result.format, &count,
                           &after, &data) != Success ||
        !data)
        return result;
    if (result.format == 8) {
        result.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
    } else if (result.format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        result.items.assign(items, items + count);
    }
    XFree(data);
    return result;
}

// A property of 32-bit items (CARDINAL or WINDOW) as a list.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type)
{
    return readProperty(display, window, atom(display, name), type).items;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The top-level windows: the window manager's client list, or without one
// the root's children (and theirs, for frames of a reparenting manager).
std::vector<Window> topLevelWindows(Display* display)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    for (unsigned long w : cardinals(display, root, "_NET_CLIENT_LIST", XA_WINDOW))
        windows.push_back(Window(w));
    if (!windows.empty())
        return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count; ++i) {
            windows.push_back(children[i]);
            Window* inner = nullptr;
            unsigned int innerCount = 0;
            if (XQueryTree(display, children[i], &rootReturn, &parent, &inner, &innerCount) && inner) {
                windows.insert(windows.end(), inner, inner + innerCount);
                XFree(inner);
            }
        }
        XFree(children);
    }
    return windows;
}

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME (Latin-1 or UTF-8).
QString title(Display* display, Window window)
{
    const Property net = readProperty(display, window, atom(display, "_NET_WM_NAME"));
    if (!net.bytes.isEmpty())
        return QString::fromUtf8(net.bytes);
    const Property plain = readProperty(display, window, XA_WM_NAME);
    if (plain.type == atom(display, "UTF8_STRING"))
        return QString::fromUtf8(plain.bytes);
    return QString::fromLatin1(plain.bytes);
}

// The two parts of WM_CLASS: the instance name and the class name.
QStringList classNames(Display* display, Window window)
{
    const Property property = readProperty(display, window, XA_WM_CLASS, XA_STRING);
    QStringList names;
    for (const QByteArray& part : property.bytes.split('\0'))
        if (!part.isEmpty())
            names << QString::fromLatin1(part);
    return names;
}

// Waits up to `ms` for an event that `wanted` takes; the events it declines
// are dropped.
bool waitForEvent(Display* display, int ms, const std::function<bool(XEvent&)>& wanted)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (wanted(event))
                return true;
        }
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(std::min<qint64>(left, 50)));
    }
}

// The X key symbol a stroke types: its named key, else the character it
// types, else (Ctrl with a letter) the letter.
KeySym keySymbol(const KeyStroke& stroke)
{
    struct Named {
        int key;
        KeySym symbol;
    };
    static const Named named[] = {
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Pause, XK_Pause},
        {Qt::Key_CapsLock, XK_Caps_Lock},
        {Qt::Key_Clear, XK_Clear},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Down, XK_Down},
        {Qt::Key_End, XK_End},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Help, XK_Help},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_Insert, XK_Insert},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_NumLock, XK_Num_Lock},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_Print, XK_Print},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_ScrollLock, XK_Scroll_Lock},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Shift, XK_Shift_L},
        {Qt::Key_Control, XK_Control_L},
        {Qt::Key_Alt, XK_Alt_L},
    };
    if ((stroke.modifiers & Qt::KeypadModifier) && stroke.key >= Qt::Key_0 && stroke.key <= Qt::Key_9)
        return XK_KP_0 + KeySym(stroke.key - Qt::Key_0);
    for (const Named& n : named)
        if (n.key == stroke.key)
            return n.symbol;
    if (stroke.key >= Qt::Key_F1 && stroke.key <= Qt::Key_F16)
        return XK_F1 + KeySym(stroke.key - Qt::Key_F1);
    if (stroke.text.size() == 1 && stroke.text[0].unicode() >= 0x20 && stroke.text[0].unicode() != 0x7f) {
        const char16_t c = stroke.text[0].unicode();
        // Latin-1 characters are their own key symbols; the rest of Unicode
        // has its symbols at 0x1000000 + the code.
        return (c < 0x100) ? KeySym(c) : KeySym(0x1000000 + c);
    }
    if (stroke.key >= Qt::Key_A && stroke.key <= Qt::Key_Z)
        return XK_a + KeySym(stroke.key - Qt::Key_A);
    return NoSymbol;
}

}  // namespace

// Spare keys (keys without symbols) given a symbol the keyboard has no key
// for. A key keeps its symbol for the life of the connection: a client reads
// the changed mapping when it gets round to the notice, not when the notice
// is sent, so giving the key back right after the typing would let a slow
// client read the empty mapping again and lose the character.
class X11SpareKeys {
public:
    explicit X11SpareKeys(Display* display) : display_(display) { XDisplayKeycodes(display_, &minCode_, &maxCode_); }
    ~X11SpareKeys()
    {
        for (const Lent& lent : lent_) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, lent.code, 2, none, 1);
        }
        XSync(display_, False);
    }
    X11SpareKeys(const X11SpareKeys&) = delete;
    X11SpareKeys& operator=(const X11SpareKeys&) = delete;

    // A key that types `symbol`, lent now or earlier; 0 when the keyboard
    // has no spare key at all.
    KeyCode keyFor(KeySym symbol)
    {
        for (auto it = lent_.begin(); it != lent_.end(); ++it) {
            if (it->symbol == symbol) {
                // Most recently used last: the first is the one to take back.
                Lent lent = *it;
                lent_.erase(it);
                lent_.push_back(lent);
                return lent.code;
            }
        }
        KeyCode code = emptyKey();
        if (code == 0) {
            if (lent_.empty())
                return 0;
            // Every spare key has a symbol: take back the one unused longest,
            // after a pause that lets clients read what it typed last.
            code = lent_.front().code;
            lent_.erase(lent_.begin());
            QThread::msleep(100);
        }
        KeySym both[2] = {symbol, symbol};
        XChangeKeyboardMapping(display_, code, 2, both, 1);
        XSync(display_, False);
        lent_.push_back(Lent{symbol, code});
        // A short pause of the typing (as the key pacing is) so that clients
        // see the notice of the change before the key.
        QThread::msleep(20);
        return code;
    }

private:
    struct Lent {
        KeySym symbol = NoSymbol;
        KeyCode code = 0;
    };
    KeyCode emptyKey()
    {
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode_), maxCode_ - minCode_ + 1, &perCode);
        if (!map)
            return 0;
        KeyCode found = 0;
        for (int code = maxCode_; code >= minCode_ && found == 0; --code) {
            const KeySym* row = map + (code - minCode_) * perCode;
            if (std::all_of(row, row + perCode, [](KeySym s) { return s == NoSymbol; }))
                found = KeyCode(code);
        }
        XFree(map);
        return found;
    }

    Display* display_;
    int minCode_ = 8;
    int maxCode_ = 255;
    std::vector<Lent> lent_;
};

namespace {

// Types key symbols with XTest: each through the key that has it on its
// first or second level (Shift added for the second), or through a spare
// key given the symbol.
class KeyTyper {
public:
    KeyTyper(Display* display, X11SpareKeys& spare) : display_(display), spare_(spare) {}
    KeyTyper(const KeyTyper&) = delete;
    KeyTyper& operator=(const KeyTyper&) = delete;

    bool stroke(KeySym symbol, bool press)
    {
        if (press) {
            const auto key = keyFor(symbol);
            if (!key)
                return false;
            pressed_[symbol] = *key;
            if (key->shift && !shiftHeld_)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), True, CurrentTime);
            XTestFakeKeyEvent(display_, key->code, True, CurrentTime);
            if (symbol == XK_Shift_L)
                shiftHeld_ = true;
        } else {
            const auto it = pressed_.find(symbol);
            if (it == pressed_.end())
                return true;
            XTestFakeKeyEvent(display_, it->second.code, False, CurrentTime);
            if (it->second.shift && !shiftHeld_)
                XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Shift_L), False, CurrentTime);
            if (symbol == XK_Shift_L)
                shiftHeld_ = false;
            pressed_.erase(it);
        }
        XSync(display_, False);
        return true;
    }

private:
    struct Key {
        KeyCode code = 0;
        bool shift = false;
    };
    std::optional<Key> keyFor(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code != 0) {
            if (XkbKeycodeToKeysym(display_, code, 0, 0) == symbol)
                return Key{code, false};
            if (XkbKeycodeToKeysym(display_, code, 0, 1) == symbol)
                return Key{code, true};
        }
        const KeyCode spare = spare_.keyFor(symbol);
        if (spare == 0)
            return std::nullopt;
        return Key{spare, false};
    }

    Display* display_;
    X11SpareKeys& spare_;
    bool shiftHeld_ = false;
    std::map<KeySym, Key> pressed_;
};

}  // namespace

X11WindowHost::X11WindowHost(const QByteArray& displayName)
{
    display_ = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (display_)
        XSetErrorHandler(ignoreErrors);
}

X11WindowHost::~X11WindowHost()
{
    spareKeys_.reset();  // the spare keys get back their empty mapping
    if (display_)
        XCloseDisplay(display_);  // the shields go with the connection
}

void X11WindowHost::drainEvents()
{
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
    }
}

std::optional<quint64> X11WindowHost::mainWindow(qint64 pid)
{
    if (!display_)
        return std::nullopt;
    std::optional<quint64> first;
    const Atom aware = atom(display_, "XdndAware");
    for (Window w : topLevelWindows(display_)) {
        const auto owner = cardinals(display_, w, "_NET_WM_PID", XA_CARDINAL);
        if (owner.empty() || qint64(owner.front()) != pid || !viewable(display_, w))
            continue;
        if (classNames(display_, w).contains(QLatin1String("TApplication")))
            continue;
        if (aware != None && readProperty(display_, w, aware).type != None)
            return quint64(w);  // one that takes dropped files first
        if (!first)
            first = quint64(w);
    }
    return first;
}

std::optional<quint64> X11WindowHost::findWindow(const QString& name)
{
    if (!display_ || name.isEmpty())
        return std::nullopt;
    for (Window w : topLevelWindows(display_)) {
        if (!viewable(display_, w))
            continue;
        if (title(display_, w).compare(name, Qt::CaseInsensitive) == 0 ||
            classNames(display_, w).contains(name, Qt::CaseInsensitive))
            return quint64(w);
    }
    return std::nullopt;
}

std::optional<QRect> X11WindowHost::geometry(quint64 window)
{
    if (!display_)
        return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, Window(window), &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, Window(window), DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

bool X11WindowHost::setGeometry(quint64 window, const QRect& frame)
{
    if (!display_ || frame.width() <= 0 || frame.height() <= 0)
        return false;
    XMoveResizeWindow(display_, Window(window), frame.x(), frame.y(), unsigned(frame.width()),
                      unsigned(frame.height()));
    XSync(display_, False);
    return true;
}

QRect X11WindowHost::workArea(quint64)
{
    if (!display_)
        return {};
    const Window root = DefaultRootWindow(display_);
    const auto area = cardinals(display_, root, "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() >= 4)
        return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    const int screen = DefaultScreen(display_);
    return QRect(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

bool X11WindowHost::raise(quint64 window)
{
    if (!display_)
        return false;
    // A window manager brings a window forward when asked through EWMH;
    // the plain request serves a display without one.
    const Atom active = atom(display_, "_NET_ACTIVE_WINDOW");
    if (active != None) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = active;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // a pager or tool, not the program itself
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    XRaiseWindow(display_, Window(window));
    XSync(display_, False);
    return true;
}

bool X11WindowHost::lower(quint64 window)
{
    if (!display_)
        return false;
    XLowerWindow(display_, Window(window));
    XSync(display_, False);
    return true;
}

bool X11WindowHost::setInputEnabled(quint64 window, bool enabled)
{
    if (!display_)
        return false;
    drainEvents();
    const Window target = Window(window);
    auto it = shields_.find(window);
    if (enabled) {
        if (it == shields_.end())
            return true;
        XDestroyWindow(display_, Window(it->second.cover));
        if (XWMHints* hints = XGetWMHints(display_, target)) {
            if (it->second.hadInputHint) {
                hints->input = it->second.inputHint ? True : False;
            } else {
                hints->flags &= ~InputHint;
            }
            XSetWMHints(display_, target, hints);
            XFree(hints);
        }
        shields_.erase(it);
        XSync(display_, False);
        return true;
    }
    if (it != shields_.end())
        return true;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, target, &attributes))
        return false;
    // An input-only child of the window over all of it: the pointer's events
    // reach our child first and, as we select them there, go no further.
    XSetWindowAttributes cover{};
    cover.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask;
    cover.do_not_propagate_mask = cover.event_mask;
    cover.override_redirect = True;
    const Window shield = XCreateWindow(display_, target, 0, 0, 32767, 32767, 0, 0, InputOnly, CopyFromParent,
                                        CWEventMask | CWDontPropagate | CWOverrideRedirect, &cover);
    XMapRaised(display_, shield);
    Shield record;
    record.cover = quint64(shield);
    // The window manager gives it no keyboard focus, and it loses the one it
    // has.
    XWMHints* hints = XGetWMHints(display_, target);
    XWMHints fresh{};
    XWMHints* writable = hints ? hints : &fresh;
    record.hadInputHint = hints && (hints->flags & InputHint);
    record.inputHint = !record.hadInputHint || hints->input;
    writable->flags |= InputHint;
    writable->input = False;
    XSetWMHints(display_, target, writable);
    if (hints)
        XFree(hints);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    for (Window w = focus; w != None && w != PointerRoot;) {
        if (w == target) {
            XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
            break;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        w = parent == root ? None : parent;
    }
    shields_[window] = record;
    XSync(display_, False);
    return true;
}

bool X11WindowHost::requestClose(quint64 window)
{
    if (!display_)
        return false;
    const Atom protocols = atom(display_, "WM_PROTOCOLS");
    const Atom deleteWindow = atom(display_, "WM_DELETE_WINDOW");
    if (protocols == None || deleteWindow == None)
        return false;
    const auto offered = readProperty(display_, Window(window), protocols, XA_ATOM).items;
    if (std::find(offered.begin(), offered.end(), deleteWindow) == offered.end())
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, Window(window), False, NoEventMask, &event);
    XSync(display_, False);
    return true;
}

bool X11WindowHost::sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!display_)
        return fail(QStringLiteral("Sending keys to other programs is not supported on this display."));
    int event = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display_, &event, &errorBase, &major, &minor))
        return fail(QStringLiteral("Sending keys to other programs needs the XTest extension, which this display "
                                   "does not offer."));
    if (!viewable(display_, Window(window)))
        return fail(QStringLiteral("Could not identify application's main window."));
    raise(window);
    XSetInputFocus(display_, Window(window), RevertToParent, CurrentTime);
    XSync(display_, False);
    if (!spareKeys_)
        spareKeys_ = std::make_unique<X11SpareKeys>(display_);
    KeyTyper typer(display_, *spareKeys_);
    for (const KeyStroke& s : strokes) {
        const KeySym symbol = keySymbol(s);
        if (symbol == NoSymbol || !typer.stroke(symbol, s.press))
            return fail(QStringLiteral("A key cannot be typed on this display's keyboard."));
    }
    return true;
}

bool X11WindowHost::acceptsDrops(quint64 window)
{
    if (!display_)
        return false;
    const Atom aware = atom(display_, "XdndAware");
    return aware != None && readProperty(display_, Window(window), aware).type != None;
}

bool X11WindowHost::dropFiles(quint64 window, const QStringList& files, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!display_)
        return fail(QStringLiteral("Dropping files on other programs is not supported on this display."));
    const Window target = Window(window);
    const auto awareVersion = readProperty(display_, target, atom(display_, "XdndAware")).items;
    if (awareVersion.empty())
        return fail(QStringLiteral("Application does not accept dropped files."));
    const long version = std::min<long>(kXdndVersion, long(awareVersion.front()));

    QByteArray uriList;
    for (const QString& file : files)
        uriList += QUrl::fromLocalFile(file).toEncoded() + "\r\n";

    const Atom selection = atom(display_, "XdndSelection", true);
    const Atom uriType = atom(display_, "text/uri-list", true);
    const Atom targets = atom(display_, "TARGETS", true);
    const Atom copy = atom(display_, "XdndActionCopy", true);
    const Atom enter = atom(display_, "XdndEnter", true);
    const Atom position = atom(display_, "XdndPosition", true);
    const Atom status = atom(display_, "XdndStatus", true);
    const Atom leave = atom(display_, "XdndLeave", true);
    const Atom drop = atom(display_, "XdndDrop", true);
    const Atom finished = atom(display_, "XdndFinished", true);

    const Window root = DefaultRootWindow(display_);
    const Window source = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, selection, source, CurrentTime);
    auto message = [&](Atom type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display_, target, False, NoEventMask, &event);
        XFlush(display_);
    };
    // The selection's answers while the target reads it.
    bool served = false;
    auto answer = [&](XEvent& event) {
        if (event.type != SelectionRequest)
            return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = request.property == None ? request.target : request.property;
        if (request.target == uriType) {
            XChangeProperty(display_, request.requestor, reply.xselection.property, uriType, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList.constData()), int(uriList.size()));
            served = true;
        } else if (request.target == targets) {
            const Atom offered[2] = {targets, uriType};
            XChangeProperty(display_, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
        } else {
            reply.xselection.property = None;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    };
    auto fromTarget = [&](const XEvent& event, Atom type) {
        return event.type == ClientMessage && event.xclient.message_type == type &&
            Window(event.xclient.data.l[0]) == target;
    };

    // Point 0,0 of the window, on the screen.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, target, root, 0, 0, &x, &y, &child);
    message(enter, version << 24, long(uriType), None, None);
    message(position, 0, (long(std::max(x, 0)) << 16) | long(std::max(y, 0)), CurrentTime, long(copy));
    bool accepted = false;
    const bool answered = waitForEvent(display_, kDropAnswerMs, [&](XEvent& event) {
        answer(event);
        if (!fromTarget(event, status))
            return false;
        accepted = event.xclient.data.l[1] & 1;
        return true;
    });
    bool dropped = false;
    if (accepted) {
        message(drop, 0, CurrentTime, None, None);
        // Before version 2 there is no word that the drop was taken: the
        // target's reading of the file list is taken for it.
        dropped = waitForEvent(display_, kDropAnswerMs, [&](XEvent& event) {
            answer(event);
            return version >= 2 ? fromTarget(event, finished) : served;
        });
    } else {
        message(leave, 0, None, None, None);
    }
    XDestroyWindow(display_, source);
    XSync(display_, False);
    drainEvents();
    if (!answered)
        return fail(QStringLiteral("The application did not answer the drop."));
    if (!accepted)
        return fail(QStringLiteral("Application does not accept dropped files."));
    if (!dropped)
        return fail(QStringLiteral("The application did not take the dropped files."));
    return true;
}

}  // namespace tavrin
