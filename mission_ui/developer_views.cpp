/*
 * Draws the developer display over the mission view and keeps what it remembers between frames:
 * the picked thing, the panel's scroll and the watched field. The collision cells are drawn first;
 * then the person view searches the map cells around the pointer, labels the nearest find and lets
 * W pick it. The picked thing, or else the nearest, is described by text rows, its route records
 * and lines to its targets. An index becomes a position through thing_world_point, which serves
 * the label, the target lines and the command marks alike. The quad watch stands apart and must be
 * armed before a test can report a change.
 */
#include "mission_ui/developer_views.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/developer_command_lines.h"
#include "mission_ui/developer_view_parts.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/screen_text.h"
#include "nav/route_debug.h"
#include "nav/route_store.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/person_checks.h"
#include "view/camera_pointer.h"
#include "view/camera_position.h"

uint8_t debug_display = 0;
// While this is 0 the display follows whatever thing is nearest the pointer.
int32_t debug_selected_thing = 0;
// One scroll serves every person shown; the panel takes it over when the person changes and resets
// it when it lies too far down the stored count.
int16_t command_list_scroll = 0;
int16_t command_list_count = 0;

namespace {

constexpr uint32_t kWatchedQuad = 759;
// Until the watch is armed there is no value to compare with, and tests give 0.
int32_t watch_armed = 0;
uint16_t watched_value = 0;

// The search covers 19 cells each way: for a pointer in cell 20, cells 12 to 30.
constexpr int32_t kSearchBefore = 8, kSearchAfter = 10;
constexpr int32_t kShownThingLimit = 1000;
constexpr int32_t kRouteLinesX = 50, kRouteLinesY = 140, kRouteLineStep = 15;

// The third point of the watched quad, or 0 while the store has no such quad.
uint16_t watched_field() {
    // The index is checked against the array's capacity as well as the pointer, since the watch
    // may be called with a store too small for this record.
    if (!object_faces4 || kWatchedQuad >= level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4)) return 0;
    return object_faces4[kWatchedQuad].points[2];
}

// The filter -1 looks at people and vehicles among Things but only at items among SimpleThings.
// Any other non-zero filter compares the type number alone, whichever pool the record is in.
bool accepted(int32_t filter, bool is_thing, uint8_t type) {
    if (filter == 0) return true;
    if (filter == -1)
        return is_thing ? (type == THING_TYPE_PERSON || type == THING_TYPE_VEHICLE)
                        : type == THING_TYPE_ITEM;
    return type == filter;
}

// A line longer than 159 characters is cut off, not written past the buffer.
void text(int32_t x, int32_t y, uint8_t colour, const char* format, auto... values) {
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    draw_screen_text(x, y, line, colour);
}

// The rows are 15 apart, and row 90 is left free for the flag labels and the kind line.
void draw_state_lines(const Thing& p) {
    const uint8_t w = colour_white;
    text(30, 30, w, "State %d %s Mood %d G %d comcur %x EG %d th %d am %d", p.state,
         thing_state_name(p.state), p.mood, p.home_group, p.comcur, p.effective_group, p.index,
         p.anim_kind);
    text(30, 45, w, "F  %08x Spd %d OF %d He %d/%d Se %d/%d SF %d F %d", p.flags, p.speed,
         p.object_face, p.health, p.max_health, p.shield, p.shield_max, p.anim_base, p.frame);
    text(30, 60, w, "F2 %08x F3 %x cw %d wc %x WE %d wti %d wt %d PC %d", p.flags2, p.flags3,
         p.current_weapon, p.weapons, p.weapon_energy, p.wti, p.weapon_timer, waypoints_left(p));
    text(30, 75, w, "TARG2 %d PTARG %x gotoTI %d", p.TARG2, p.PTARG, p.gotoTI);
    // One word packs four fields of three bits and a top field of four: 0x1A53 prints b 1, l 3, a
    // 2, br 5, sk 1.
    const uint16_t m = p.mods;
    text(30, 105, w, "b %d l %d a %d br %d sk %d", (m >> 6) & 7, m & 7, (m >> 3) & 7, (m >> 9) & 7,
         m >> 12);
    text(30, 120, w, "T1 %d T2 %d ct %d RT %d BC %d", p.state_timer, p.think_timer, p.think_period,
         p.shove_count, p.event_count);
}

void draw_flag_labels(const Thing& p) {
    struct Label {
        const char* text;
        int32_t x;
        uint32_t bit;
    };
    // Each label has a fixed x, so a clear flag leaves a gap and the others do not shift.
    constexpr Label kLabels[] = {
        {"Da", 30, 0x40000},      {"Re", 50, 0x10000}, {"Si", 70, 0x20000},
        {"De", 90, 0x2},          {"Ch", 110, 0x400},  {"CI", 130, 0x40},
        {"SAP", 150, 0x20000000}, {"Sta", 190, 0x200}, {"TRIG", 260, 0x800},
    };
    for (const Label& l : kLabels) {
        if (!(p.flags & l.bit)) continue;
        draw_screen_text(l.x, 90, l.text, l.bit == 0x200 ? colour_red : colour_white);
    }
}

void draw_kind_line(const Thing& p) {
    if (p.type == THING_TYPE_VEHICLE) {
        draw_screen_text(360, 90, "VEHICLE", colour_red);
    } else if (p.type == THING_TYPE_PERSON) {
        text(360, 90, colour_green, "PERSON: lastdist %d VX,VZ (%d,%d)", p.lastdist, p.vx, p.vz);
    } else {
        text(360, 90, colour_magenta, "Type %d", p.type);
    }
}

// Each record of the route chain, in white over a black copy two pixels to the right.
void draw_route_lines(const Thing& p) {
    int32_t y = kRouteLinesY;
    int32_t r = p.route;
    // The chain ends at record 0 or at a number outside the store; the step count also ends a
    // chain that loops back on itself.
    for (int32_t walked = 0; r > 0 && r < kRouteRecords && walked < kRouteRecords; ++walked) {
        const Route& route = routes[r];
        char line[80];
        // Only the first waypoint of each record is printed, shifted down by 8 bits.
        std::snprintf(line, sizeof line, " n %d  f %d  x %d z %d", r, route.waypoint_count,
                      route.x[0] >> 8, route.z[0] >> 8);
        // The black copy must go first, or it would cover the white text.
        draw_screen_text(kRouteLinesX + 2, y, line, colour_black);
        draw_screen_text(kRouteLinesX, y, line, colour_white);
        y += kRouteLineStep;
        r = route.next;
    }
}

// The lines for TARG2 and gotoTI start at fixed screen points among the text rows, while the one
// for PTARG runs through the world from the person itself.
void draw_target_links(const Thing& p) {
    if (const WorldPoint t = thing_world_point(p.TARG2); t.found)
        draw_line_to_world_point(50, 41, t.x >> 8, t.y >> 8, t.z >> 8, colour_red);
    if (const WorldPoint g = thing_world_point(p.gotoTI); g.found)
        draw_line_to_world_point(140, 41, g.x >> 8, g.y >> 8, g.z >> 8, colour_green);
    // The cast to a signed 16-bit number lets PTARG name a SimpleThing: 65535 becomes -1.
    if (p.PTARG == 0) return;
    if (const WorldPoint t = thing_world_point(static_cast<int16_t>(p.PTARG)); t.found)
        draw_world_line(p.x >> 8, p.y >> 8, p.z >> 8, t.x >> 8, t.y >> 8, t.z >> 8, colour_blue);
}

}  // namespace

// Positions come back in world units, so callers shift them by 8 for map units. They must test
// found first, as the empty result has coordinates of 0 too.
WorldPoint thing_world_point(int32_t index) {
    if (is_thing_index(index)) {
        const Thing* t = thing_at(index);
        return {t->x, t->y, t->z, true};
    }
    if (is_simple_thing_index(index)) {
        const SimpleThing* s = simple_thing_at(index);
        return {s->x, s->y, s->z, true};
    }
    return {};
}

int16_t find_nearest_thing(int32_t x, int32_t z, int32_t filter) {
    // Map units to cells: 256 units make one cell.
    const int32_t cx = x >> 8, cz = z >> 8;
    // Starts above any possible distance, so the first accepted object is taken; squares are
    // summed in 64 bits and no root is needed to compare them.
    int64_t best_distance = INT64_MAX;
    int16_t best = 0;
    for (int32_t i = cx - kSearchBefore; i <= cx + kSearchAfter; ++i) {
        // Cells outside 1 to kMapCells - 1 are passed over, so a search near the map's edge covers
        // fewer cells.
        if (i < 1 || i > kMapCells - 1) continue;
        for (int32_t j = cz - kSearchBefore; j <= cz + kSearchAfter; ++j) {
            if (j < 1 || j > kMapCells - 1 || !my_big_map) continue;
            for_each_on_cell(
                i, j, [&](int16_t index, uint32_t flags, uint8_t type, int32_t ex, int32_t ez) {
                    // The sign of the index tells the filter which pool the record came from.
                    if (!(flags & kFlagFindable) || !accepted(filter, index > 0, type)) return;
                    const int64_t dx = x - (ex >> 8), dz = z - (ez >> 8);
                    const int64_t d = dx * dx + dz * dz;
                    // The strict comparison keeps the first of several objects at equal distance.
                    if (d < best_distance) {
                        best_distance = d;
                        best = index;
                    }
                });
        }
    }
    return best;
}

// The index is returned whether or not a label could be drawn, so the caller can go on to pick the
// thing.
int16_t label_nearest_thing(int32_t x, int32_t z, int32_t filter) {
    const int16_t n = find_nearest_thing(x, z, filter);
    const WorldPoint t = thing_world_point(n);
    if (!t.found) return n;
    draw_world_arrow(x, ground_height_at(x, z) >> 5, z, t.x >> 8, t.y >> 5, t.z >> 8, colour_white);
    char label[40];
    std::snprintf(label, sizeof label, "TH %d ID %d", n, thing_id(n));
    draw_ground_label(t.x >> 8, t.z >> 8, label);
    return n;
}

void draw_person_debug_view() {
    const int16_t nearest = label_nearest_thing(pointer_world_x, pointer_world_z, -1);
    if (key_table[KEY_W]) {
        // Clearing the key makes one press act once, though the view is drawn again while W is
        // down.
        key_table[KEY_W] = 0;
        // Shift with W drops the pick. W alone with nothing near keeps the earlier pick.
        if (shift_state & SHIFT_STATE_SHIFT)
            debug_selected_thing = 0;
        else if (nearest != 0)
            debug_selected_thing = nearest;
    }
    const int16_t shown =
        static_cast<int16_t>(debug_selected_thing ? debug_selected_thing : nearest);
    // Shift alone hides the display; a SimpleThing is never shown.
    if (shown == 0 || shift_state == SHIFT_STATE_SHIFT ||
        static_cast<uint16_t>(shown) >= kShownThingLimit)
        return;
    // The index is 1 to 999 here: the unsigned comparison above also turns away negative ones, as
    // -1 counts as 65535.
    const Thing& p = *thing_at(shown);
    draw_world_arrow(pointer_world_x, pointer_world_y, pointer_world_z, p.x >> 8, p.y >> 5,
                     p.z >> 8, colour_white);
    if (p.type == THING_TYPE_PERSON)
        draw_command_list_panel(shown, colour_white, colour_red, colour_blue);
    // The arrow and the command panel are drawn even when no level is running; the text rows,
    // route and target lines are not.
    if (!level_running) return;
    draw_state_lines(p);
    draw_flag_labels(p);
    draw_kind_line(p);
    draw_route_lines(p);
    draw_target_links(p);
    draw_route(p, 0);
}

void draw_developer_views() {
    // Drawn first, so the person display's text and panel lie over the cells.
    draw_collision_cells(camera_x, camera_z);
    draw_person_debug_view();
}

// The text and the value are ignored; only the flag chooses between arming and testing.
int32_t watch_quad_field(const char*, int32_t flag, int32_t) {
    if (flag) {
        watch_armed = 1;
        watched_value = watched_field();
        return 0;
    }
    if (!watch_armed) return 0;
    const uint16_t now = watched_field();
    if (now == watched_value) return 0;
    // The new value becomes the base, so each change is reported once. A field that changes and
    // returns between two tests goes unnoticed.
    watched_value = now;
    return 1;
}
