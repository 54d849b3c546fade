// The pause panel of a single-player mission: a modal panel over the frozen view with the
// three volume sliders, the effect detail and Continue and Quit. The world does not advance
// while it is open.
#pragma once

#include <cstdint>

// 1 when the player quit the mission, 0 when the panel was closed otherwise.
int32_t show_pause_panel();
// One button centred on x with its top at y (320 x 200 units); 1 when it was clicked.
int32_t draw_pause_button(int32_t centre_x, int32_t top, const char* caption, uint8_t backdrop,
                          uint8_t caption_colour, int32_t selected);
// The volume (0 to 322) of a press at u on a slider bar, or -1 when u misses the bar.
int32_t slider_volume_at(int32_t u);
