#include "platform/x11_window_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace tavrin {

namespace {

// Errors of requests about windows that went away meanwhile are expected;
// Xlib's default handler would end the program.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// A property of 32-bit items (CARDINAL or WINDOW) as a list.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type)
{
    std::vector<unsigned long> values;
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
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

}  // namespace

X11WindowHost::X11WindowHost(const QByteArray& displayName)
{
    display_ = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (display_)
        XSetErrorHandler(ignoreErrors);
}

X11WindowHost::~X11WindowHost()
{
    if (display_)
        XCloseDisplay(display_);
}

std::optional<quint64> X11WindowHost::mainWindow(qint64 pid)
{
    if (!display_)
        return std::nullopt;
    for (Window w : topLevelWindows(display_)) {
        const auto owner = cardinals(display_, w, "_NET_WM_PID", XA_CARDINAL);
        if (owner.empty() || qint64(owner.front()) != pid)
            continue;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, w, &attributes) && attributes.map_state == IsViewable)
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
    const Atom active = XInternAtom(display_, "_NET_ACTIVE_WINDOW", True);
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

bool X11WindowHost::setInputEnabled(quint64, bool)
{
    return false;
}

}  // namespace tavrin
