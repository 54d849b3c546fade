#include "platform/sdl/sdl_internal.h"

// The audio part of the SDL host comes with the audio devices.
void sdl_audio_attach() {}
void sdl_audio_detach() {}
