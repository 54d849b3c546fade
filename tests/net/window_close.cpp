/*
 * Sends a window the WM_DELETE_WINDOW message over a display connection opened for that one call,
 * and reports whether the server took it. Built without GAME_TEST_X11, both functions just answer
 * false.
 */
#include "tests/net/window_close.h"

#ifdef GAME_TEST_X11
#include <X11/Xlib.h>

bool windows_can_be_closed() {
    return true;
}

namespace {

bool request_failed = false;

// A window that has gone fails the request; Xlib's own handler would end the test program.
int note_failure(::Display*, XErrorEvent*) {
    request_failed = true;
    return 0;
}

}  // namespace

bool ask_window_to_close(const std::string& display, unsigned long window) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    request_failed = false;
    const XErrorHandler saved = XSetErrorHandler(note_failure);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(d, window, False, NoEventMask, &event);
    // XSendEvent only queues the request, so its result can't tell that the window has gone. XSync
    // waits until the server has handled it, which brings an error to note_failure before the flag
    // is read.
    XSync(d, False);
    XCloseDisplay(d);
    XSetErrorHandler(saved);
    return sent != 0 && !request_failed;
}
#else
bool windows_can_be_closed() {
    return false;
}

bool ask_window_to_close(const std::string&, unsigned long) {
    return false;
}
#endif
