/*
 * Fills the hook tables of the 3D view, the world, the mission overlays, the navigation code and
 * the message ticker, so that these modules reach each other through function pointers. One call
 * of connect_mission_overlays stores them all; nothing is drawn or played at that moment. Where
 * the two sides differ in their arguments a lambda adapts the call, and the small getters read
 * their globals afresh each time they are called.
 */
#include "shell/game/mission_overlay_links.h"

#include "audio/samples.h"
#include "frontend/campaign_state.h"
#include "frontend/network_setup.h"
#include "gfx/keyboard.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_overlays.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/scanner.h"
#include "mission_ui/screen_text.h"
#include "nav/nav_hooks.h"
#include "shell/services/colour_tables.h"
#include "sim/sim_hooks.h"
#include "view/view_hooks.h"

void connect_mission_overlays() {
    view_hooks.draw_mission_overlays = draw_mission_overlays;
    view_hooks.draw_player_name_label = draw_player_name_label;
    view_hooks.draw_screen_text = draw_screen_text;
    sim_hooks.clear_scanner_map = clear_scanner_map;
    sim_hooks.reshade_scanner_area = [](uint8_t first_row, uint8_t first_column, uint8_t last_row,
                                        uint8_t last_column) {
        reshade_scanner_area(first_row, first_column, last_row, last_column);
    };
    overlay_hooks.play_sample = [](uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
                                   uint8_t loops, uint8_t mode) {
        // The hook carries no owner, so owner 0 is passed. The signed cast turns a loop count of
        // 255 into -1, while 1 stays 1.
        play_sample(0, static_cast<int16_t>(sample), volume, pan, rate, static_cast<int8_t>(loops),
                    mode);
    };
    // The route display of the navigation code draws only while the developer display is on:
    // a walking machine's route is drawn from inside the world's turn.
    nav_hooks.draw_world_line = [](int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                                   int32_t z2, uint8_t colour) {
        if (debug_display) draw_world_line(x1, y1, z1, x2, y2, z2, colour);
    };
    nav_hooks.draw_world_arrow = [](int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                                    int32_t z2, uint8_t colour) {
        if (debug_display) draw_world_arrow(x1, y1, z1, x2, y2, z2, colour);
    };
    nav_hooks.shift_state = [] { return shift_state; };
    nav_hooks.colour_red = [] { return colour_red; };
    nav_hooks.colour_green = [] { return colour_green; };
    nav_hooks.colour_blue = [] { return colour_blue; };
    // A network game keeps its kills by player in the statistics record of each player.
    ticker_score_source.kills = [](int32_t p, int32_t q) -> int32_t {
        // The masks keep both indices within 0..7: p = 9 with q = 2 reads counts[2] of record 1.
        return mission_stats[p & 7].counts[q & 7];
    };
    ticker_score_source.team = [](int32_t p) { return player_teams[p & 7]; };
}
