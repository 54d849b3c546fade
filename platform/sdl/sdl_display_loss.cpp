// A game whose X display goes away (its server ends, the session closes, a forwarded display
// drops) ends at once, saying so. Xlib hands a lost connection to one handler and lets nothing
// talk to that display again; its own handler calls exit(), whose teardown closes the window
// through SDL, and SDL then waits for the window's unmapping on the dead connection for ever, a
// core spinning. No teardown that reaches SDL's window or the display can be trusted once the
// connection is gone, so the game ends here without one. Nothing it writes is left torn: the
// game talks to the display only in the pumps of its own thread, never in the middle of a
// file's write, and each file goes to a temporary beside it that is renamed only when whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_internal.h"

#ifdef GAME_HOST_X11

#include <X11/Xlib.h>

namespace {

// As Xlib's own end of a program whose display went away.
constexpr int kDisplayLostExitStatus = 1;

int end_on_lost_display(Display* display) {
    std::fprintf(stderr, "game: the X display %s was lost; the game ends.\n",
                 DisplayString(display));
    std::fflush(nullptr);
    std::_Exit(kDisplayLostExitStatus);
}

}  // namespace

void sdl_end_on_lost_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(end_on_lost_display);
}

#else

void sdl_end_on_lost_display() {}

#endif
