// Asks an X11 window to close the way a window manager does (WM_DELETE_WINDOW), which xdotool cannot.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "send_close: no X display\n");
        return 1;
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    // Base 0 accepts a window id in decimal or, with 0x in front, in hexadecimal.
    e.xclient.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    // XSendEvent only queues the request; this waits until the server has processed it.
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
