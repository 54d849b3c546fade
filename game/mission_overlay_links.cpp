#include "game/mission_overlay_links.h"

#include "audio/samples.h"
#include "frontend/campaign_state.h"
#include "frontend/network_setup.h"
#include "gfx/draw_primitives.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_mouse.h"
#include "mission_ui/mission_overlays.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/scanner.h"
#include "mission_ui/screen_text.h"
#include "nav/nav_hooks.h"
#include "net/packet_applier.h"
#include "shell/colour_tables.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "sim/sim_hooks.h"
#include "view/camera_position.h"
#include "view/view_hooks.h"

namespace {

constexpr uint16_t kCrowdedCellRings[] = {128, 256, 384};

// The world's own developer displays, drawn from inside its turn over the frame the view has
// drawn, only while the developer display is on: the lines to a ferry's landing point, the
// ring round an agent sent back to its post, and a person whose cell's list grew too long,
// which the camera is brought to.
void connect_world_drawing() {
    sim_hooks.draw_world_line = [](int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                                   int32_t z2, uint8_t colour) {
        if (debug_display) draw_world_line(x1, y1, z1, x2, y2, z2, colour);
    };
    sim_hooks.draw_world_circle = [](int32_t x, int32_t y, int32_t z, int32_t radius,
                                     uint8_t colour) {
        if (debug_display) draw_world_circle(x, y, z, static_cast<uint16_t>(radius), colour);
    };
    sim_hooks.show_crowded_cell = [](int32_t person) {
        if (!debug_display || !is_thing_index(person)) return;
        const Thing& p = *thing_at(person);
        camera_x = p.x >> 8;
        camera_z = p.z >> 8;
        for (uint16_t radius : kCrowdedCellRings)
            draw_world_circle(p.x >> 8, p.y >> 8, p.z >> 8, radius, colour_white);
    };
    // The route searches' bars: the developer option of the game flags that also boxes the
    // ground under the pointer.
    nav_hooks.draw_box = [](int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
        draw_box(x, y, width, height, colour);
    };
    nav_hooks.screen_mode = [] { return int32_t{screen_mode}; };
    nav_hooks.developer_bars = [] { return (game_flags & GAME_FLAG_POINTER_GROUND_BOX) != 0; };
}

}  // namespace

void connect_mission_overlays() {
    connect_world_drawing();
    overlay_hooks.set_pointer_shape = [](uint8_t shape) { set_mouse_pointer_shape(shape); };
    packet_applier_calls.restart_order_marker = [] { animate_order_marker(1); };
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
        return mission_stats[p & 7].counts[q & 7];
    };
    ticker_score_source.team = [](int32_t p) { return player_teams[p & 7]; };
}
