// Shared by the SDL host's parts (video, input, audio); never included outside platform/sdl.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/audio_output.h"
#include "platform/sdl_input.h"

// Each part registers for the events it handles when the host starts.
void sdl_add_event_listener(std::function<void(const SDL_Event&)> listener);
bool sdl_has_real_display();

// Parts of the host, each in its own file; attach is called once at start, detach at end.
bool sdl_video_attach();  // false when no window could be opened
// Where the emulated screen's picture lies in the window (window coordinates) and its pixels,
// across and down; false while the screen shows no picture or there is no window.
bool sdl_picture_axes(PictureAxis& across, PictureAxis& down);
// Keeps the desktop's pointer in the window while the window has the focus, or lets it go.
void sdl_hold_pointer(bool held);
// Whether the window has the keyboard's focus now, and whether the desktop's pointer is over it.
bool sdl_window_has_focus();
bool sdl_window_has_pointer();
// Puts the desktop's pointer at a point of the window, when the window has the focus.
void sdl_put_pointer(int32_t x, int32_t y);
void sdl_video_detach();
// Shows the window made hidden, and keeps asking the window manager for it while that goes
// unanswered: called once the window is made, then at each refresh.
void sdl_show_new_window(SDL_Window* window);
void sdl_ask_again_for_window(SDL_Window* window);
// With the window on an X display, the display going away ends the game at once, saying so.
void sdl_end_on_lost_display();
void sdl_video_refresh();  // shows the emulated screen when it is due
void sdl_input_attach();
void sdl_input_detach();
// Called by each pump of the host before and after it hands the window's events out.
void sdl_input_before_events();
void sdl_input_after_events();
void sdl_audio_attach();
void sdl_audio_detach();
// The audio device: opened by the sound kit through the host, closed again at detach.
bool sdl_audio_open(uint32_t rate, AudioRender render, std::string& why);
void sdl_audio_close();
