// The front end's two frame buffers of its own: the saved background that every frame
// starts from (finished widgets are frozen into it), and the text pool that holds copies of
// texts queued during the frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/screen_state.h"

inline constexpr int32_t kFrontEndWidth = 640;
inline constexpr int32_t kFrontEndHeight = 480;
inline constexpr size_t kBackgroundBytes = kFrontEndWidth * kFrontEndHeight;
inline constexpr size_t kTextPoolBytes = 32768;

extern uint8_t front_end_background[kBackgroundBytes];

// Copies the text (up to and with its zero, at most `length` bytes plus a zero) into the text
// pool; null when the pool is full for this frame.
char* copy_to_text_pool(const char* text, size_t length);
char* copy_to_text_pool(const char* text);
// Room for `length` bytes and a zero, to be filled by the caller; null when full.
char* reserve_text_pool(size_t length);
// Empties the pool; the frame's texts are replayed, so this happens at the start of a frame.
void reset_text_pool();

// Copies rectangles between the back buffer (640 pixels a row) and the saved background,
// clipped to the screen.
void save_background_rect(int32_t x, int32_t y, int32_t width, int32_t height);
void restore_background();
// The shade table followed by the translucency table, as the rasteriser reads them.
const uint8_t* front_end_colour_tables();
// Points the triangle rasteriser of the beams at the back buffer and the colour tables.
void aim_rasteriser_at_front_end();
// Lets drawing calls write into the saved background instead of the back buffer.
class BackgroundAsTarget {
  public:
    BackgroundAsTarget();
    ~BackgroundAsTarget();
    BackgroundAsTarget(const BackgroundAsTarget&) = delete;
    BackgroundAsTarget& operator=(const BackgroundAsTarget&) = delete;

  private:
    uint8_t* back_buffer_;
    int32_t width_, height_;
    DrawWindow window_;
};
