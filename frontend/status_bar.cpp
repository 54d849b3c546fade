// The status bar: the real time, the game date (which a real midnight moves on), the credits
// with their leading zeros faded, and in a network game the game's city and tech level.
#include <cstdio>
#include <cstring>

#include "frontend/calendar.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_bars.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "gfx/screen_state.h"
#include "shell/game_clock.h"

namespace {

constexpr uint8_t kShade = 56, kFrame = 247;
// Number of digit places in the credits field; the number and the faded zeros before it together
// fill them.
constexpr int32_t kCreditDigits = 12;

struct Rect {
    int16_t x, y, w, h;
};

// The outline lies one pixel inside the shade, so it loses two pixels of width and height: {4, 4,
// 59, 15} gets an outline at 5, 5 of 57 by 13, the same rectangle draw_clock uses as its text
// window. draw_flags goes back to 0 so that later entries are not drawn as ghosts or outlines.
void frame(Rect shade) {
    draw_flags = DRAW_GHOST;
    add_menu_draw_box(shade.x, shade.y, shade.w, shade.h, kShade);
    draw_flags = DRAW_OUTLINE;
    add_menu_draw_box(shade.x + 1, shade.y + 1, shade.w - 2, shade.h - 2, kFrame);
    draw_flags = 0;
}

// A text copied into the text pool and queued at (x, y) of the window.
void queue_text(Rect window, int32_t x, int32_t y, FontId font, const char* text) {
    // The callers format into local buffers that are gone once they return, so the queued entry
    // has to point at the pool's copy. Without a copy the text is left out for this frame.
    const char* copy = copy_to_text_pool(text);
    if (!copy) return;
    set_menu_text_window(window.x, window.y, window.w, window.h);
    use_font(font);
    add_menu_draw_text(x, y, copy, 0);
}

void draw_network_fields() {
    frame({152, 4, 200, 15});
    frame({356, 4, 156, 15});
    char line[96];
    if (network_city != kNothing) {
        std::snprintf(line, sizeof line, "%s: %s", game_text(446), city_line(network_city, 0));
        // Drawing the field also sets the world map's city; with no city chosen the earlier value
        // stays.
        world_map_city = network_city;
    } else {
        std::snprintf(line, sizeof line, "%s:", game_text(446));
    }
    queue_text({153, 5, 198, 13}, 3, 3, FONT_3, line);
    std::snprintf(line, sizeof line, "%s: %d", game_text(447), network_tech_level);
    queue_text({357, 5, 154, 13}, 3, 3, FONT_3, line);
}

// At 00:00 the date moves on once, however long the clock reads 00:00.
void follow_real_clock() {
    TimeRecord now{};
    get_time(&now);
    game_hour = now.hour;
    game_minute = now.minute;
    if (now.hour == 0 && now.minute == 0) {
        // The latch is set by the first frame that reads 00:00 and cleared by the first that reads
        // another minute, so the frames in between leave the date alone.
        if (!midnight_latch) {
            midnight_latch = 1;
            advance_game_date(1);
        }
    } else {
        midnight_latch = 0;
    }
}

void draw_clock() {
    // Hours 0 and 12 both show as 12, and 13 shows as 01; AM or PM is taken from the 24-hour
    // value.
    const int hour12 = game_hour % 12 == 0 ? 12 : game_hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour12, game_minute);
    queue_text({5, 5, 57, 13}, 3, 3, FONT_3, text);
    queue_text({5, 5, 57, 13}, 43, 5, FONT_GAME, game_hour < 12 ? "AM" : "PM");
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", game_day, game_month, game_year);
    queue_text({68, 5, 79, 13}, 3, 3, FONT_3, text);
    queue_text({68, 5, 79, 13}, 66, 5, FONT_GAME, "NC");
}

void draw_credits() {
    constexpr Rect kWindow = {516, 5, 119, 13};
    char number[16];
    std::snprintf(number, sizeof number, "%d", credits);
    // Credits of 5000 have 4 characters and so get 8 zeros. A minus sign counts as a character
    // too.
    const int32_t zeros = kCreditDigits - static_cast<int32_t>(std::strlen(number));
    if (zeros > 0) {
        char padding[kCreditDigits + 1];
        std::memset(padding, '0', static_cast<size_t>(zeros));
        padding[zeros] = 0;
        draw_flags = DRAW_GHOST;
        queue_text(kWindow, 3, 3, FONT_3, padding);
        draw_flags = 0;
    }
    // glyph_advance measures in the current font, and queue_text may have been skipped or have
    // returned before choosing it.
    use_font(FONT_3);
    const int32_t zero_width = glyph_advance('0');
    queue_text(kWindow, 3 + zero_width * (zeros > 0 ? zeros : 0), 3, FONT_3, number);
    queue_text(kWindow, 111, 5, FONT_GAME, "C");
}

}  // namespace

void draw_status_bar() {
    frame({4, 4, 59, 15});
    frame({67, 4, 81, 15});
    frame({515, 4, 121, 15});
    if (front_end_mode == FRONT_END_MODE_NETWORK) draw_network_fields();
    // Runs before draw_clock so that a date moved on at midnight shows in the same frame.
    follow_real_clock();
    draw_clock();
    draw_credits();
}
