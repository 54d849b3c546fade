/*
 * Draws the scanner for a mission and, in a plainer form, for the front end. The mission path
 * takes the objectives' state and the compass keys, advances the blips, then paints picture,
 * blips, signals, thing dots, arrow and frame over one another. One ScannerGeometry serves the
 * whole frame. Blip trails, rings and signals use coordinates relative to the scanner window and
 * need it as the draw window; dots, markers, arrow and frame use screen coordinates, so the saved
 * window is put back before them.
 */
#include <algorithm>
#include <iterator>

#include "gfx/draw_primitives.h"
#include "gfx/draw_window.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "mission_ui/scanner.h"
#include "mission_ui/scanner_geometry.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/used_things.h"
#include "sim/weapon_table.h"

namespace {

// The keypad keys that toggle the compass arrow, typed in order; 0 ends the sequence.
constexpr uint8_t kCompassKeys[] = {KEY_KEYPAD_7,
                                    KEY_KEYPAD_3,
                                    KEY_KEYPAD_9,
                                    KEY_KEYPAD_1,
                                    KEY_KEYPAD_8,
                                    KEY_KEYPAD_2,
                                    KEY_KEYPAD_4,
                                    KEY_KEYPAD_6,
                                    KEY_KEYPAD_5,
                                    KEY_KEYPAD_0,
                                    KEY_KEYPAD_5,
                                    KEY_KEYPAD_0,
                                    0};
static_assert(std::size(kCompassKeys) == 13);
// Index of the next key expected. A wrong key leaves it as it is, so progress lasts between calls.
size_t compass_key_position = 0;

// One of these flags2 bits is enough to keep a thing off the scanner.
constexpr uint32_t kHiddenFromScanner = 0x00000002u | 0x01000000u | 0x20000000u;
constexpr uint8_t kMineExplosive = 48;
constexpr uint8_t kSignalFrames = 0;

void read_compass_keys() {
    const uint8_t key = kCompassKeys[compass_key_position];
    if (!key_table[key]) return;
    // Clearing the entry makes one press count for one step of the sequence.
    key_table[key] = 0;
    if (kCompassKeys[++compass_key_position] == 0) {
        compass_key_position = 0;
        scanner_compass_mode ^= 1;
    }
}

void draw_blips(const ScannerGeometry& g) {
    static constexpr int8_t kOrbit[16][2] = {{-1, -3}, {0, -3}, {1, -3},  {2, -2}, {3, -1}, {3, 0},
                                             {3, 1},   {2, 2},  {1, 3},   {0, 3},  {-1, 3}, {-2, 2},
                                             {-3, 1},  {-3, 0}, {-3, -1}, {-2, -2}};
    static constexpr int32_t kTrailRows[3] = {32, 24, 16};
    const int32_t t = static_cast<int32_t>(game_turn & 15);
    for (int i = 0; i < kScannerBlips; ++i) {
        const ScannerBlip& b = scanner_blips[i];
        if (b.period == 0) continue;
        int32_t column, row;
        scanner_project(g, b.x, b.z, &column, &row);
        for (int k = 0; k < 3; ++k) {
            // Three dots follow one another round the orbit: on turn 0 they sit at entries 0, 15
            // and 14, the mask wrapping the negative indices.
            const auto& o = kOrbit[(t - k) & 15];
            if (scanner_inside(column + o[0], row + o[1]))
                plot_pixel(column + o[0], row + o[1], shade_table[kTrailRows[k] * 256 + b.colour]);
        }
        draw_blip_ring(g, i);
    }
}

void draw_signals(const ScannerGeometry& g) {
    // A request lasts one frame: unless it was raised again since the last draw, zeroing both
    // counters here frees every slot.
    if (!scanner_signal_requested)
        for (ScannerSignal& s : scanner_signals) s.sweep_length = s.frames_left = kSignalFrames;
    scanner_signal_requested = 0;
    update_scanner_signals();
    for (int slot = 0; slot < kScannerSignals; ++slot) {
        const ScannerSignal& s = scanner_signals[slot];
        if (s.sweep_length == 0 && s.frames_left == 0) continue;
        int32_t p[kSignalRays][2];
        for (int k = 0; k < kSignalRays; ++k)
            scanner_project(g, scanner_rays[slot][k].x, scanner_rays[slot][k].z, &p[k][0],
                            &p[k][1]);
        for (int k = 0; k + 1 < kSignalRays; ++k)
            draw_scanner_corner_line(p[k][0], p[k][1], p[k + 1][0], p[k + 1][1], s.colour);
    }
}

// The target nearest the window's centre so far, as its offset in pixels and the square of its
// distance.
struct ArrowTarget {
    bool found = false;
    int64_t distance = 0;
    int32_t dx = 0, dy = 0;
};

// Colour 0 means no dot, which a person with a subtype past the table gets. The order of the tests
// matters: a persuaded person is yellow even with a clone shield, and a shielded player agent
// takes entry 4 whatever its subtype.
uint8_t dot_colour(const Thing& t) {
    if (t.type != THING_TYPE_PERSON) return kScannerVehicleColour;
    if (t.flags & THING_FLAG_PERSUADED) return colour_yellow;
    if ((t.flags & THING_FLAG_PLAYER_AGENT) && t.current_weapon == WEAPON_CLONE_SHIELD)
        return scanner_person_colours[4];
    return t.subtype < kScannerPersonKinds ? scanner_person_colours[t.subtype] : 0;
}

bool shown_on_scanner(const Thing& t) {
    const bool mine = t.type == THING_TYPE_MINE && t.subtype == kMineExplosive;
    if (t.type != THING_TYPE_VEHICLE && t.type != THING_TYPE_PERSON && !mine) return false;
    if (t.flags2 & kHiddenFromScanner) return false;
    // People in vehicles and vehicles with passengers take turns.
    if (game_turn & 8) return !(t.type == THING_TYPE_PERSON && (t.flags & THING_FLAG_IN_VEHICLE));
    // Turns 0 to 7 come here and hide a vehicle that has a passenger; turns 8 to 15 show it and
    // hide the passenger instead.
    return !(t.type == THING_TYPE_VEHICLE && t.vehicle != 0);
}

void draw_thing_dot(const ScannerGeometry& g, const Thing& t, ArrowTarget* arrow) {
    int32_t x = t.x, z = t.z;
    if (t.type == THING_TYPE_PERSON && (t.flags & THING_FLAG_CARRIED) &&
        is_thing_index(t.vehicle)) {
        x = thing_at(t.vehicle)->x;
        z = thing_at(t.vehicle)->z;
    }
    int32_t column, row;
    const bool inside = scanner_project(g, x, z, &column, &row);
    const uint8_t target = find_scanner_target_colour(t.effective_group);
    // Measured before the inside test, so that targets beyond the window count for the arrow too.
    if (!scanner_compass_mode && target) {
        const int32_t dx = column - g.half_width, dy = row - g.half_height;
        const int64_t d = int64_t{dx} * dx + int64_t{dy} * dy;
        if (!arrow->found || d < arrow->distance) *arrow = {true, d, dx, dy};
    }
    if (!inside) return;
    const int32_t sx = scanner_left + column, sy = scanner_top + row;
    const uint8_t colour = dot_colour(t);
    if (colour && !(t.flags & THING_FLAG_DESTROYED)) {
        const bool agent =
            (t.flags & THING_FLAG_PLAYER_AGENT) && t.current_weapon != WEAPON_CLONE_SHIELD;
        if (agent) {
            // In a network game the player's alliance value serves as the colour in place of the
            // person's own.
            const uint8_t own = network_game ? player_alliances[comcur_player(t.comcur)] : colour;
            draw_agent_scanner_marker(sx, sy, own);
        } else {
            plot_pixel(sx, sy, colour);
            if (game_turn & 1) {
                plot_pixel(sx - 1, sy, colour);
                plot_pixel(sx + 1, sy, colour);
                plot_pixel(sx, sy - 1, colour);
                plot_pixel(sx, sy + 1, colour);
            }
        }
    }
    // Drawn on one turn in eight, so the marker blinks.
    if ((game_turn & 7) == 0 && colour && target) draw_target_scanner_marker(sx, sy, target);
}

void draw_things(const ScannerGeometry& g, ArrowTarget* arrow) {
    int32_t left = things_in_use;
    for_each_used_thing([&](Thing* t, int32_t) {
        // At most things_in_use things get past this count, however long the list is.
        if (left-- <= 0) return false;
        if (shown_on_scanner(*t)) draw_thing_dot(g, *t, arrow);
        return true;
    });
    for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
        if (s->type != THING_TYPE_ITEM) return true;
        int32_t column, row;
        if (scanner_project(g, s->x, s->z, &column, &row))
            plot_pixel(scanner_left + column, scanner_top + row,
                       s->subtype == 0 ? colour_yellow : colour_light_grey);
        return true;
    });
}

void draw_arrow(const ScannerGeometry& g, const ArrowTarget& target) {
    const int32_t r = std::min(g.half_width, g.half_height) - 5;
    int32_t direction;
    if (scanner_compass_mode) {
        direction = scanner_angle;
    } else if (target.found && target.distance > int64_t{r} * r) {
        // With r = 55, a nearest target 40 columns and 40 rows off centre compares 3200 with 3025,
        // so the arrow shows. If the nearest lies within that circle there is no arrow, even when
        // others are farther out.
        direction = compute_angle(target.dx, target.dy);
    } else {
        return;
    }
    const int32_t cx = scanner_left + g.half_width, cy = scanner_top + g.half_height;
    const int32_t ox = (sine_of(direction) * r) >> 16, oy = (-cosine_of(direction) * r) >> 16;
    // An eighth of the shaft, taken backwards plus and minus its perpendicular, gives two barbs at
    // 45 degrees: for ox = 56 and oy = 0 they end 7 pixels back and 7 to either side.
    const int32_t tx = cx + ox, ty = cy + oy, a = ox >> 3, b = oy >> 3;
    draw_line(tx, ty, tx - a - b, ty - b + a, colour_white);
    draw_line(tx, ty, tx - a + b, ty - b - a, colour_white);
}

void draw_frame() {
    const int32_t l = scanner_left, t = scanner_top, r = scanner_right, b = scanner_bottom;
    const uint8_t c = scanner_frame_colour;
    // The frame runs one pixel outside the window, whose right and bottom edges are inclusive; the
    // slanted line follows the cut corner.
    draw_line(l - 1, t - 1, l - 1, b + 1, c);
    draw_line(l - 1, t - 1, r - 24, t - 1, c);
    draw_line(l - 1, b + 1, r, b + 1, c);
    draw_line(r - 24, t - 1, r + 1, t + 24, c);
    draw_line(r + 1, t + 24, r + 1, b + 1, c);
}

void set_scanner_window() {
    set_draw_window(scanner_left, scanner_top, scanner_right - scanner_left + 1,
                    scanner_bottom - scanner_top + 1);
}

}  // namespace

void draw_scanner() {
    take_objective_display();
    read_compass_keys();
    update_scanner_blips();
    const ScannerGeometry g = scanner_geometry();
    draw_scanner_rows(g, true);
    const DrawWindow saved = draw_window;
    set_scanner_window();
    draw_blips(g);
    draw_signals(g);
    draw_window = saved;
    ArrowTarget arrow;
    draw_things(g, &arrow);
    draw_arrow(g, arrow);
    draw_frame();
}

void draw_front_end_scanner() {
    update_scanner_blips();
    const ScannerGeometry g = scanner_geometry();
    draw_scanner_rows(g, false);
    const DrawWindow saved = draw_window;
    for (int i = 0; i < kScannerBlips; ++i) {
        const ScannerBlip& b = scanner_blips[i];
        if (b.period == 0) continue;
        int32_t column = 0, row = 0;
        scanner_project(g, b.x, b.z, &column, &row);
        // The row is checked against kScannerRowsMost before it indexes the table. Row 0 and
        // column 0 get no marker.
        if (row >= 1 && scanner_top + row <= scanner_bottom && column >= 1 &&
            row < kScannerRowsMost && column <= scanner_row_table[row])
            draw_agent_scanner_marker(scanner_left + column, scanner_top + row, 87);
        // The ring needs window coordinates and the marker above screen ones, so the window is
        // switched for each blip.
        set_scanner_window();
        draw_blip_ring(g, i);
        draw_window = saved;
    }
}
