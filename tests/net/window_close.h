// A game window on an X display of the test's own is closed as a desktop's close button
// closes it: the window is asked through its WM_DELETE_WINDOW protocol (the display has no
// window manager to ask it).
#pragma once

#include <string>

// Whether the test program can ask (it was built with X).
bool windows_can_be_closed();
// Whether the request went out: false when the display does not open, the window has gone, or
// the test program was built without X.
bool ask_window_to_close(const std::string& display, unsigned long window);
