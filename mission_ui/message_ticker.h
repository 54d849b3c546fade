// The one-line ticker under the scanner, and in a network game the score line, the local
// player's chat entry and the chat lines the players sent.
#pragma once

#include <cstdint>

inline constexpr int kTickerBufferBytes = 360;
inline constexpr uint8_t kTickerColourCode = 1;  // the next byte is the colour of what follows
inline constexpr uint8_t kPanelModeChatEntry = 17;

extern const char* ticker_text;
extern int32_t ticker_x;       // where the text starts in the strip's window
extern int32_t ticker_scroll;  // steps left to scroll the chat entry (+ left, - right)
extern char ticker_buffer[kTickerBufferBytes];
extern int32_t ticker_brightness;

// What the score line needs of the front end's records: the kills player p's statistics count
// for player q, and a player's team (0 none). Filled in at start-up; without them all are 0.
struct TickerScoreSource {
    int32_t (*kills)(int32_t p, int32_t q);
    uint8_t (*team)(int32_t p);
};
extern TickerScoreSource ticker_score_source;
void reset_ticker_score_source();

// The strip at (x, y) of that width, its text scrolled a step; in a network game also the
// chat lines at the top left.
void draw_message_ticker(int32_t x, int32_t y, int32_t width);
// The chat entry line or the score line into ticker_buffer, which becomes the ticker's text.
void build_network_ticker_text();
// The score of player p: kills of other alliances count up, of its own alliance down.
int32_t network_score(int32_t p);
