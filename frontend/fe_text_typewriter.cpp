// The typewriter: a text revealed a few characters a frame, led by a head of characters in
// fading colours.
#include <cstring>

#include "frontend/fe_text.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/menu_draw_list.h"

namespace {

constexpr int kShortHead = 4;
constexpr int kLongHead = 6;
// First entries of text_colours for the head: the short one uses 12 to 15, the long one 6 to 11.
constexpr uint8_t kShortHeadColours = 12;
constexpr uint8_t kLongHeadColours = 6;

}  // namespace

int32_t typewrite_text(int32_t x, int32_t y, const char* text, int32_t step, int32_t first_line,
                       int16_t& counter, bool short_head) {
    if (!text) return 1;
    const auto length = static_cast<int32_t>(std::strlen(text));
    // An empty text is complete as soon as the counter reaches 0.
    if (counter >= length) {
        add_menu_draw_text(x, y, text, first_line);
        return 1;
    }
    const int head = short_head ? kShortHead : kLongHead;
    const uint8_t colours = short_head ? kShortHeadColours : kLongHeadColours;
    // A negative counter delays the text: at -2 a long head shows just characters 0 to 3, in
    // colours 8 to 11.
    const int32_t shown = counter > 0 ? counter : 0;
    char* copy = reserve_text_pool(static_cast<size_t>(shown + 2 + head * 3));
    if (copy) {
        std::memcpy(copy, text, static_cast<size_t>(shown));
        // The head is wrapped in highlight codes because the printer applies draw_colour only
        // while highlighting is on.
        char* out = copy + shown;
        *out++ = static_cast<char>(kCodeHighlightOn);
        for (int j = 0; j < head; ++j) {
            const int32_t at = counter + j;
            // The head shrinks at the end: with length 10 and counter 8 only characters 8 and 9
            // remain.
            if (at < 0 || at >= length) continue;
            *out++ = static_cast<char>(kCodeColour);
            *out++ = static_cast<char>(colours + j);
            *out++ = text[at];
        }
        *out++ = static_cast<char>(kCodeHighlightOff);
        *out = 0;
        add_menu_draw_text(x, y, copy, first_line);
    }
    // Advances even when no copy could be reserved, so the reveal keeps its pace.
    counter = static_cast<int16_t>(counter + step);
    play_front_end_sample(kTypingSample, kSamplePlayRestart);
    return 0;
}
