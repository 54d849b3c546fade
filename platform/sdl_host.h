// The SDL2 host: a window showing the emulated screen, real keyboard, mouse, joysticks and
// game controllers, audio. Without a display it runs on SDL's offscreen or dummy drivers and
// does not pace the frame loop.
#pragma once

#include <memory>

#include "platform/host.h"

std::unique_ptr<HostBackend> make_sdl_host();
