// Shows the game's new window. SDL's own way asks the window manager to show the window and
// then waits for it with no bound. A window manager may leave that request unanswered: openbox
// leaves one that comes while it starts up (a session that starts it and the game together)
// until some later event reaches it, and the game stayed blocked before its window ever showed,
// deaf even to a request to end. So the game asks again while the request goes unanswered (a
// window manager takes a repeated request for a window it already shows as nothing), waits a
// few seconds at most, and goes on: the window shows whenever the window manager takes a request.
// Once the window manager has the window (it names the window's state on it), even kept as an
// icon, the game asks no more: the window manager's choice stands.
#include "platform/sdl/sdl_internal.h"

#if defined(GAME_HOST_X11) && defined(SDL_VIDEO_DRIVER_X11)

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <optional>

namespace {

constexpr Uint64 kFirstWaitMs = 3000;
constexpr Uint64 kAskAgainMs = 500;
constexpr Uint32 kLookEveryMs = 10;

struct XWindow {
    Display* display;
    Window window;
};

std::optional<XWindow> x_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return XWindow{info.info.x11.display, info.info.x11.window};
}

enum class Answer { none, shown, kept };

Answer window_manager_answer(const XWindow& x) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x.display, x.window, &attributes)) return Answer::none;
    if (attributes.map_state != IsUnmapped) return Answer::shown;
    const Atom state = XInternAtom(x.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x.display, x.window, state, 0, 1, False, AnyPropertyType, &type, &format,
                       &items, &left, &data);
    if (data) XFree(data);
    return type != None ? Answer::kept : Answer::none;
}

// Whether the window still waits for an answer, and when it was last asked for.
bool unanswered = false;
Uint64 asked_ms = 0;

void ask(const XWindow& x) {
    XMapRaised(x.display, x.window);
    XFlush(x.display);
    asked_ms = SDL_GetTicks64();
}

// Looks whether the window manager has answered, and asks again when it is due; whether the
// window still waits for an answer.
bool look_and_ask_again(SDL_Window* window, const XWindow& x) {
    switch (window_manager_answer(x)) {
        case Answer::shown:
            // As SDL's own showing ends (the window's flags, the focus without a window manager).
            SDL_ShowWindow(window);
            return false;
        case Answer::kept:
            return false;
        case Answer::none:
            break;
    }
    if (SDL_GetTicks64() - asked_ms >= kAskAgainMs) ask(x);
    return true;
}

}  // namespace

void sdl_show_new_window(SDL_Window* window) {
    unanswered = false;
    const std::optional<XWindow> x = x_window_of(window);
    if (!x) {
        SDL_ShowWindow(window);
        return;
    }
    ask(*x);
    const Uint64 until = SDL_GetTicks64() + kFirstWaitMs;
    unanswered = true;
    while (unanswered && SDL_GetTicks64() < until) {
        unanswered = look_and_ask_again(window, *x);
        if (unanswered) SDL_Delay(kLookEveryMs);
    }
}

void sdl_ask_again_for_window(SDL_Window* window) {
    if (!unanswered || SDL_GetTicks64() - asked_ms < kAskAgainMs) return;
    const std::optional<XWindow> x = x_window_of(window);
    unanswered =
        x && !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) && look_and_ask_again(window, *x);
}

#else

void sdl_show_new_window(SDL_Window* window) {
    SDL_ShowWindow(window);
}

void sdl_ask_again_for_window(SDL_Window*) {}

#endif
