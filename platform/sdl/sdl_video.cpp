#include "platform/sdl/sdl_internal.h"

// The video part of the SDL host comes with the video devices.
void sdl_video_attach() {}
void sdl_video_detach() {}
void sdl_video_refresh() {}
