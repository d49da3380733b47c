// Asks a window to close as a window manager does: a WM_DELETE_WINDOW client
// message. Usage: velkor_wm_close WINDOW-ID (decimal or 0x hex), with DISPLAY set.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_wm_close WINDOW-ID\n");
        return 2;
    }
    Display* Dpy = XOpenDisplay(nullptr);
    if (!Dpy) {
        std::fprintf(stderr, "velkor_wm_close: cannot open display\n");
        return 1;
    }
    const Window Win = std::strtoul(argv[1], nullptr, 0);
    XEvent Event = {};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Win;
    Event.xclient.message_type = XInternAtom(Dpy, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(Dpy, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(Dpy, Win, False, NoEventMask, &Event);
    XSync(Dpy, False);
    XCloseDisplay(Dpy);
    return 0;
}
