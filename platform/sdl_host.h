// The SDL2 host: a window showing the emulated screen, real keyboard, mouse, joysticks and
// game controllers, audio. Without a display it runs on SDL's offscreen or dummy drivers and
// does not pace the frame loop.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host.h"

std::unique_ptr<HostBackend> make_sdl_host();

// Where the picture goes in a window's drawing area of out_w x out_h: the largest 4:3
// rectangle, centred (bars fill the rest).
struct PictureRect {
    int x, y, w, h;
};
PictureRect fit_picture(int out_w, int out_h);
// Whether a window in this state (SDL window flags) is drawn into. A hidden or minimised
// window is not, and costs the game nothing: its turns go on at their pace.
bool window_shows_picture(uint32_t window_flags);
