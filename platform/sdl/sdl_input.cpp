#include "platform/sdl/sdl_internal.h"

// The input part of the SDL host comes with the input devices.
void sdl_input_attach() {}
void sdl_input_detach() {}
