// Shared by the SDL host's parts (video, input, audio); never included outside platform/sdl.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/audio_output.h"

// Each part registers for the events it handles when the host starts.
void sdl_add_event_listener(std::function<void(const SDL_Event&)> listener);
bool sdl_has_real_display();

// Parts of the host, each in its own file; attach is called once at start, detach at end.
bool sdl_video_attach();  // false when no window could be opened
// The picture's size in its own pixels and the size it is shown at in window coordinates;
// zeros before the first picture.
struct PictureSpan {
    int picture_w = 0, picture_h = 0, window_w = 0, window_h = 0;
};
PictureSpan sdl_picture_span();
void sdl_video_detach();
void sdl_video_refresh();  // shows the emulated screen when it is due
void sdl_input_attach();
void sdl_input_detach();
void sdl_audio_attach();
void sdl_audio_detach();
// The audio device: opened by the sound kit through the host, closed again at detach.
bool sdl_audio_open(uint32_t rate, AudioRender render, std::string& why);
void sdl_audio_close();
