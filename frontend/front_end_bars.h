// The two bars around every front-end screen: the status bar along the top (clock, game
// date, credits, and in a network game its city and tech level) and the tab bar along the
// bottom (the screen tabs, the new-message icon and the open missions).
#pragma once

#include <cstdint>

void draw_status_bar();
void draw_tab_bar();

// The bars' own state, kept across screens.
struct TabBarState {
    uint8_t frames[6];      // animation frame of each tab
    uint8_t tab_hovered;    // bit per tab
    uint16_t item_hovered;  // bit per visible mission-list item
    uint8_t icon_state;     // the message icon's animation, 0 .. 6
    uint8_t icon_hovered;
    uint16_t press_marker;  // what the held press began on (see tab_bar.cpp)
};
extern TabBarState tab_bar;
void reset_bars();

inline constexpr int32_t kTabBarY = 432;
