/*
 * Draws a strip of scrolling text and, in a network game, composes that text from the chat line
 * being typed or from the scores. build_network_ticker_text fills ticker_buffer and points
 * ticker_text at it; draw_message_ticker draws the text at ticker_x, then uses the end position it
 * got back to move ticker_x for the next frame. Colours travel inside the text as a code byte and
 * a colour byte. Chat lines are drawn after the strip, and drawing them is what counts their
 * timers down.
 */
#include "mission_ui/message_ticker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gfx/draw_window.h"
#include "gfx/font_case.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/panel_blitters.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "sim/group_members.h"

const char* ticker_text = "NO OBJECTIVE";
int32_t ticker_x = 90;
int32_t ticker_scroll = 0;
char ticker_buffer[kTickerBufferBytes] = {};
int32_t ticker_brightness = 5;
namespace {
// Both pointers always have a function behind them, so the score line calls them without a null
// test.
constexpr TickerScoreSource kNoScores = {
    .kills = [](int32_t, int32_t) { return 0; },
    .team = [](int32_t) -> uint8_t { return 0; },
};
}  // namespace

TickerScoreSource ticker_score_source = kNoScores;

void reset_ticker_score_source() {
    ticker_score_source = kNoScores;
}

namespace {

constexpr uint8_t kNetworkNoBlink = 0x04;
constexpr int32_t kGlyphShade = 56;

const Sprite* glyph(uint8_t c) {
    const uint8_t shown = upcase_font_char(c);
    // The sprite number is the byte less 31, so 65 gives sprite 34. Bytes below 32 have no glyph
    // and take no width.
    return shown < 32 ? nullptr : bank_sprite(font_sprites, font_sprites_end, shown - 31u);
}

int32_t glyph_width(uint8_t c) {
    const Sprite* s = glyph(c);
    return s ? s->width : 0;
}

// The ticker's text at the position, in the shades of its colour codes; the end position.
int32_t draw_ticker_text(int32_t position) {
    uint8_t colour = scanner_ground_colour;
    const bool low = low_screen();
    for (const char* p = ticker_text ? ticker_text : ""; *p; ++p) {
        const auto c = static_cast<uint8_t>(*p);
        if (c == kTickerColourCode) {
            // A code byte at the very end has no colour after it; stopping here keeps the loop
            // from stepping past the terminator.
            if (!p[1]) break;
            colour = static_cast<uint8_t>(*++p);
            continue;
        }
        const Sprite* s = glyph(c);
        if (!s) continue;
        const uint8_t shade = shade_table[kGlyphShade * 256 + colour];
        if (low)
            draw_sprite_one_colour(position, 1, s, shade);
        else
            draw_sprite_double_one_colour(s, position, 2, shade);
        position += low ? s->width : 2 * s->width;
    }
    return position;
}

// The text builder and the scroller both ask this, so the text and the way it moves change
// together.
bool typing_chat() {
    return network_game &&
           local_player_record().panel_mode[current_agent & 3] == kPanelModeChatEntry;
}

void scroll_ticker(int32_t end, int32_t width) {
    if (typing_chat()) {
        // On a 640-wide screen, text ending past 624 starts ten steps left (20 pixels), and text
        // ending before 480 starts twenty steps right. The gap between the two limits keeps the
        // line from swinging back and forth.
        if (end < screen_width - screen_width / 4) ticker_scroll = -20;
        if (end > screen_width - 16) ticker_scroll = 10;
        if (ticker_scroll > 0) {
            --ticker_scroll;
            ticker_x -= 2;
        } else if (ticker_scroll < 0) {
            ++ticker_scroll;
            ticker_x += 2;
        }
        // The start never moves right of the window's left edge, so a short entry rests at 0.
        ticker_x = std::min(ticker_x, 0);
        return;
    }
    // A negative end means the whole text has left the window, so it comes in again from the right
    // edge.
    if (end < 0) ticker_x = width;
    ticker_x -= 4;
}

std::string player_name(int p) {
    // The length is capped because a name that fills its whole field would have no terminator.
    return std::string(player_names[p], strnlen(player_names[p], kPlayerNameBytes));
}

// The width of the word that starts at text, in screen pixels.
int32_t word_width(const char* text) {
    int32_t w = 0;
    for (; *text && *text != ' '; ++text) w += glyph_width(static_cast<uint8_t>(*text));
    return low_screen() ? w : 2 * w;
}

void draw_chat_line(int player, int32_t x0, int32_t* y) {
    const std::string name = player_name(player);
    const std::string line(chat_lines[player], strnlen(chat_lines[player], kChatLineBytes));
    std::string text = line.empty()   ? name + " said nothing."
                       : name.empty() ? line
                                      : name + ": " + line;
    const bool low = low_screen();
    const int32_t scale = low ? 1 : 2;
    int32_t x = x0;
    for (size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<uint8_t>(text[k]);
        if (c == ' ') {
            // Lines break at spaces alone: the next word must end before the right margin (624 on
            // a 640-wide screen), otherwise the space becomes a new line.
            if (x + word_width(text.c_str() + k + 1) < screen_width - 8 * scale) {
                x += 4 * scale;
            } else {
                *y += 6 * scale;
                x = x0;
            }
            continue;
        }
        const Sprite* s = glyph(c);
        if (!s) continue;
        // The shadow's shade row climbs to 63 and falls again as the timer runs down. For the
        // first character, timer 70 gives 100, folded to 26; timer 60 gives 60; timer 45 gives 0.
        // Later characters peak at a lower timer value, so the wave runs along the line from left
        // to right.
        int32_t t = 4 * chat_line_timers[player] + static_cast<int32_t>(k) - 180;
        if (t > 63) t = 126 - t;
        t = std::clamp(t, 0, 63);
        const uint8_t shadow = shade_table[t * 256 + colour_light_grey];
        const uint8_t own = player_alliances[player];
        if (low) {
            draw_sprite_one_colour(x + 1, *y + 1, s, shadow);
            draw_sprite_one_colour(x, *y, s, own);
        } else {
            draw_sprite_double_one_colour(s, x + 1, *y + 1, shadow);
            draw_sprite_double_one_colour(s, x, *y, own);
        }
        x += scale * s->width;
    }
    *y += 6 * scale;
}

void draw_chat_lines() {
    const bool low = low_screen();
    const int32_t x0 = low ? 11 : 22;
    int32_t y = low ? 25 : 51;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (chat_line_timers[p] == 0) continue;
        draw_chat_line(p, x0, &y);
        // The chat entry shows the local player's text from this same array, so a line whose time
        // is up is emptied here.
        if (--chat_line_timers[p] == 0) chat_lines[p][0] = 0;
    }
}

bool group_has_living_member(uint8_t group) {
    bool alive = false;
    for_each_group_member(group, [&](Thing& t) {
        alive = !(t.flags & THING_FLAG_DESTROYED);
        // `alive` holds the answer for the last member visited, so the walk has to end at the
        // first living one. A group without members counts as not living.
        return !alive;
    });
    return alive;
}

// Appends a number, as dashes while it blinks.
void append_number(std::string* out, const char* format, int32_t a, int32_t b, bool blank) {
    // The number is formatted even when it is blanked, so that the dashes match its length:
    // [12/30] becomes seven dashes.
    char number[32];
    std::snprintf(number, sizeof number, format, a, b);
    *out += blank ? std::string(std::strlen(number), '-') : std::string(number);
}

std::string score_line() {
    int16_t team_totals[256] = {};
    // Team totals need a pass of their own, since each player's entry shows the finished sum: team
    // mates with 3 and 4 read [3/7] and [4/7].
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!(active_players & (1u << p))) continue;
        const uint8_t team = ticker_score_source.team(p);
        if (team) team_totals[team] = static_cast<int16_t>(team_totals[team] + network_score(p));
    }
    std::string out = " - ";
    for (int j = 0; j < kMaxPlayers; ++j) {
        if (!(active_players & (1u << j)) || player_names[j][0] == 0) continue;
        out += static_cast<char>(kTickerColourCode);
        out += static_cast<char>(player_alliances[j]);
        out += player_name(j) + " ";
        // Bit 3 of the turn makes the score of a player whose group is dead alternate, eight turns
        // as dashes and eight as digits.
        const bool blank = !group_has_living_member(player_groups[j]) &&
                           !(network_options & kNetworkNoBlink) && (game_turn & 8);
        const uint8_t team = ticker_score_source.team(j);
        if (team)
            append_number(&out, "[%d/%d]", network_score(j), team_totals[team], blank);
        else
            append_number(&out, "%d", network_score(j), 0, blank);
        out += static_cast<char>(kTickerColourCode);
        out += static_cast<char>(scanner_ground_colour);
        out += " - ";
    }
    return out;
}

}  // namespace

// A player's own slot is in the sum too and counts as the same alliance. Five kills of others and
// two within the alliance give 3.
int32_t network_score(int32_t p) {
    int32_t score = 0;
    for (int q = 0; q < kMaxPlayers; ++q) {
        const int32_t kills = ticker_score_source.kills(p, q);
        score += player_alliances[p] == player_alliances[q] ? -kills : kills;
    }
    return score;
}

void build_network_ticker_text() {
    std::string text;
    if (typing_chat()) {
        const uint8_t own = player_alliances[local_player & 7];
        text += static_cast<char>(kTickerColourCode);
        text += static_cast<char>(own);
        const char* line = chat_lines[local_player & 7];
        text.append(line, strnlen(line, kChatLineBytes));
        // The cursor after the typed text flickers with every turn.
        text += (game_turn & 1) ? '-' : ' ';
    } else {
        text = score_line();
    }
    // Longer text is cut to 359 bytes, which leaves room for the terminator.
    const size_t n = std::min(text.size(), sizeof ticker_buffer - 1);
    std::memcpy(ticker_buffer, text.data(), n);
    ticker_buffer[n] = 0;
    ticker_text = ticker_buffer;
}

void draw_message_ticker(int32_t x, int32_t y, int32_t width) {
    const int32_t rows = low_screen() ? 9 : 18;
    for (int32_t row = y; row < y + rows; ++row)
        draw_translucent_line(x, row, x + width - 1, row, scanner_ground_colour, ticker_brightness);
    const DrawWindow saved = draw_window;
    // The window clips the text to the strip, one pixel in at either side, and ticker_x is
    // measured from it. The old window must be back before the chat lines, which use screen
    // positions.
    set_draw_window(x + 1, y, width - 2, rows);
    const int32_t end = draw_ticker_text(ticker_x);
    scroll_ticker(end, width);
    draw_window = saved;
    if (network_game) draw_chat_lines();
}
