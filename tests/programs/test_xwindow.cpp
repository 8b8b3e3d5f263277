// tavrin_test_xwindow TITLE CLASS [LOG]: another program's window for the
// tests.
// It shows one top-level window with that title (_NET_WM_NAME and WM_NAME)
// and class (WM_CLASS), its _NET_WM_PID, WM_DELETE_WINDOW and XDND
// (version 5), and writes one line on standard output for each thing that
// happens to it:
//   ready WINDOW          the window is mapped
//   key TEXT | keysym NAME  a key press (its text when it is printable
//                         ASCII, else its key symbol's name)
//   button N              a pointer button press
//   drop URI URI ...      files dropped on it
//   close                 asked to close (then it ends with code 0)
// With LOG, each line is also appended to that file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* logFile = nullptr;

void say(const std::string& line)
{
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
    if (logFile) {
        std::fputs((line + '\n').c_str(), logFile);
        std::fflush(logFile);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrin_test_xwindow TITLE CLASS\n");
        return 2;
    }
    if (argc > 3)
        logFile = std::fopen(argv[3], "a");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tavrin_test_xwindow: cannot open the display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 30, 240, 160, 0, 0, 0xffffff);
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };

    XStoreName(display, window, argv[1]);
    XChangeProperty(display, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(argv[1]), int(std::strlen(argv[1])));
    std::string classHint = std::string(argv[2]) + '\0' + argv[2] + '\0';
    XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(classHint.data()), int(classHint.size()));
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    const unsigned long version = 5;
    XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);

    XSelectInput(display, window, KeyPressMask | ButtonPressMask | StructureNotifyMask);
    // Xlib speaks XKB to the server, which then tells it of a changed key
    // (the sender gives spare keys symbols) only by XKB's own notice.
    int xkbEvent = 0;
    int xkbError = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    const bool xkb = XkbQueryExtension(display, nullptr, &xkbEvent, &xkbError, &xkbMajor, &xkbMinor);
    if (xkb)
        XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    XMapWindow(display, window);

    const Atom protocols = atom("WM_PROTOCOLS");
    const Atom position = atom("XdndPosition");
    const Atom status = atom("XdndStatus");
    const Atom drop = atom("XdndDrop");
    const Atom finished = atom("XdndFinished");
    const Atom copy = atom("XdndActionCopy");
    const Atom selection = atom("XdndSelection");
    const Atom uriList = atom("text/uri-list");
    const Atom received = atom("TAVRIN_TEST_DROP");
    Window dragSource = None;

    auto reply = [&](Atom type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = dragSource;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(window);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display, dragSource, False, NoEventMask, &event);
        XFlush(display);
    };

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (xkb && event.type == xkbEvent) {
            auto* notice = reinterpret_cast<XkbEvent*>(&event);
            if (notice->any.xkb_type == XkbMapNotify)
                XkbRefreshKeyboardMapping(&notice->map);
            continue;
        }
        switch (event.type) {
        case MapNotify: say("ready " + std::to_string(window)); break;
        case KeyPress: {
            char text[16] = {};
            KeySym symbol = NoSymbol;
            const int length = XLookupString(&event.xkey, text, sizeof text - 1, &symbol, nullptr);
            if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x20 &&
                static_cast<unsigned char>(text[0]) < 0x7f)
                say(std::string("key ") + text);
            else if (symbol != NoSymbol && XKeysymToString(symbol))
                say(std::string("keysym ") + XKeysymToString(symbol));
            break;
        }
        case MappingNotify:
            // A key given a new symbol (the sender borrows spare keys).
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        case ButtonPress: say("button " + std::to_string(event.xbutton.button)); break;
        case ClientMessage:
            if (event.xclient.message_type == protocols && Atom(event.xclient.data.l[0]) == deleteWindow) {
                say("close");
                XCloseDisplay(display);
                return 0;
            }
            if (event.xclient.message_type == position) {
                dragSource = Window(event.xclient.data.l[0]);
                reply(status, 1, 0, 0, long(copy));
            } else if (event.xclient.message_type == drop) {
                dragSource = Window(event.xclient.data.l[0]);
                XConvertSelection(display, selection, uriList, received, window, Time(event.xclient.data.l[2]));
            }
            break;
        case SelectionNotify: {
            if (event.xselection.property == None)
                break;
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, received, 0, 65536, True, AnyPropertyType, &type, &format, &count,
                                   &after, &data) == Success &&
                data) {
                std::string list(reinterpret_cast<const char*>(data), count);
                XFree(data);
                std::string line;
                for (char c : list)
                    line += (c == '\r') ? ' ' : (c == '\n' ? '\0' : c);
                std::string clean;
                for (char c : line)
                    if (c)
                        clean += c;
                while (!clean.empty() && clean.back() == ' ')
                    clean.pop_back();
                say("drop " + clean);
            }
            reply(finished, 1, long(copy), 0, 0);
            break;
        }
        default: break;
        }
    }
}
