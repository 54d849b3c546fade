/*
 * Draws a frame in a fixed order: things, ground or sky, debris, the draw list, then overlays.
 * visible_area turns the camera's position and yaw into a rectangle of cells, draw_things walks
 * it, and visit_cell passes what it finds to draw_thing. Several cells can name the same building,
 * so one found through its collision vectors is first checked with building_drawn_this_frame. The
 * view directions must be set before the walk, since sprite drawing reads them.
 */
#include "view/scene_walk.h"

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/players.h"
#include "shell/record_fields.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "view/building_drawing.h"
#include "view/camera.h"
#include "view/debris_drawing.h"
#include "view/draw_list.h"
#include "view/face_drawing.h"
#include "view/face_renderers.h"
#include "view/ground_pass.h"
#include "view/light_dynamic.h"
#include "view/lighting.h"
#include "view/mouse_picking.h"
#include "view/raster_target.h"
#include "view/sky_points.h"
#include "view/thing_drawing.h"
#include "view/view_hooks.h"

uint8_t view_direction8 = 0;
uint8_t view_direction12 = 0;
uint8_t view_direction16 = 0;

namespace {

constexpr int32_t kAreaMargin = 512;
constexpr int32_t kTallBuilding = 1400;  // seen from the extension towards the viewer
constexpr uint32_t kColVectLinkBytes = 6;
constexpr size_t kColVectLinkOwner = 4;

int32_t film_counter = 0;

// Ctrl with J or H steps the see-through colours, up with Shift, down without.
void step_see_through_colours() {
    if (!(shift_state & SHIFT_STATE_CTRL)) return;
    const int step = (shift_state & SHIFT_STATE_SHIFT) ? 1 : -1;
    if (key_table[KEY_J]) {
        see_through_colour = static_cast<uint8_t>(see_through_colour + step);
        // Clearing the entry uses up the key press, so the next frame does not step again by
        // itself. The colour wraps from 255 to 0 and back.
        key_table[KEY_J] = 0;
    }
    if (key_table[KEY_H]) {
        see_through_outline_colour = static_cast<uint8_t>(see_through_outline_colour + step);
        key_table[KEY_H] = 0;
    }
}

void advance_film() {
    if ((game_flags & GAME_FLAG_BONUS_GAME) || !(game_flags & GAME_FLAG_FILM_FRAMES)) return;
    film_counter += game_speed;
    if (film_counter <= kFilmFrameTime) return;
    // Time beyond kFilmFrameTime is dropped, and the counter restarts even when the checks below
    // play nothing, so the next try is a full interval away.
    film_counter = 0;
    if (network_game || !(game_flags & GAME_FLAG_FILM_SCREEN_DRAWN)) return;
    game_flags &= ~GAME_FLAG_FILM_SCREEN_DRAWN;
    view_hooks.play_film_frame();
}

bool tall_and_undrawn(int32_t building) {
    return building != 0 && !building_drawn_this_frame(building) &&
           building_height(thing_at(building)) > kTallBuilding;
}

// A building is looked up twice, as owner of the cell's collision vector and in the mapwho chain,
// so it is also found from cells whose chain does not hold it. Outside the view proper both routes
// accept only tall buildings.
void visit_cell(const MapCell& cell, bool inside) {
    const int32_t owner = cell_building(cell);
    if (inside ? owner != 0 && !building_drawn_this_frame(owner) : tall_and_undrawn(owner))
        draw_thing(owner);
    int32_t walked = 0;
    // The limit ends the walk even if the chain loops back on itself.
    for (int32_t i = cell.mapwho_head; i != 0 && walked < kMapwhoWalkLimit; ++walked) {
        if (inside) {
            // Here draw_thing supplies the next index of the chain; the branch below has to read
            // the link itself because it draws almost nothing.
            i = draw_thing(i);
            if (i == kNotAThing) return;
            continue;
        }
        if (is_thing_index(i)) {
            const Thing* t = thing_at(i);
            const int32_t next = t->mapwho_next;
            if (t->type == THING_TYPE_BUILDING && tall_and_undrawn(i)) draw_thing(i);
            i = next;
        } else if (is_simple_thing_index(i)) {
            i = simple_thing_at(i)->mapwho_next;
        } else {
            return;
        }
    }
}

void draw_things(const ViewArea& area) {
    for (int32_t column = 0; column < area.columns; ++column) {
        const int32_t x = area.start_x - column * kCellUnits;
        for (int32_t row = 0; row < area.rows; ++row) {
            const int32_t z = area.start_z + row * kCellUnits;
            // Near the map's edge the area reaches past it; these positions are skipped before
            // they become cell indices.
            if (x <= 0 || x >= kMapUnitsSize || z <= 0 || z >= kMapUnitsSize) continue;
            visit_cell(map_cell(x >> 8, z >> 8), area.inside(x, z));
        }
    }
}

void draw_ground_or_sky() {
    // On the sky map the points go down before the ground, which then draws over them. The flag
    // also stops the sky-only mode from drawing them twice.
    const bool stars = map_number == kSkyMap && distance_shading;
    if (stars) draw_sky_points();
    if (view_mode != kViewModeSkyOnly) {
        draw_ground();
    } else if (!stars) {
        draw_sky_points();
    }
}

int32_t first_agent() {
    return local_player_record().agents[0];
}

}  // namespace

int32_t cell_building(const MapCell& cell) {
    const auto head = static_cast<uint16_t>(cell.col_vect_head);
    if (head == 0 || col_vects_list == nullptr ||
        head >= level_array_capacity(LEVEL_ARRAY_COL_VECTS_LIST))
        return 0;
    // Links are 6 bytes each with the owner in bytes 4 and 5: head 10 starts at byte 60 and its
    // owner at byte 64.
    const auto* link = reinterpret_cast<const uint8_t*>(col_vects_list) + head * kColVectLinkBytes;
    const auto owner = record_field<int16_t>(link, kColVectLinkOwner);
    return is_thing_index(owner) && thing_at(owner)->type == THING_TYPE_BUILDING ? owner : 0;
}

void set_view_directions() {
    const int32_t yaw = camera_yaw();
    // A full turn is 2048. Adding half a step rounds to the nearest direction, and the mask or
    // remainder folds the last half step back to 0: yaw 300 gives 1, 2 and 2, while yaw 2000 gives
    // 0 in all three.
    view_direction8 = static_cast<uint8_t>(((yaw + 128) >> 8) & 7);
    view_direction12 = static_cast<uint8_t>(((yaw + 85) / 170) % 12);
    view_direction16 = static_cast<uint8_t>(((yaw + 64) >> 7) & 15);
}

bool ViewArea::inside(int32_t x, int32_t z) const {
    // base_x is the high edge in x but base_z the low edge in z, so the view's cells are
    // subtracted from one and added to the other.
    return x >= base_x - view_cells_x * kCellUnits - kAreaMargin && x <= base_x + kAreaMargin &&
           z >= base_z - kAreaMargin && z <= base_z + view_cells_z * kCellUnits + kAreaMargin;
}

ViewArea visible_area() {
    ViewArea a{};
    const int32_t vx = view_cells_x, vz = view_cells_z;
    a.base_x = (camera_x & 0xFF00) + vx * 128;
    a.base_z = (camera_z & 0xFF00) - vz * 128;
    // Up to 24 cells more towards the viewer, so that tall buildings there still show.
    const int32_t s = -sine_of(camera_yaw()), c = cosine_of(camera_yaw());
    // Together the shifts give about 24 x s / 65536 cells: 46341 gives 11 + 5 = 16. Negative
    // values round down, so -46341 gives -12 - 6 = -18.
    const int32_t ex = (s >> 12) + (s >> 13), ez = (c >> 12) + (c >> 13);
    // A positive extension moves the start outwards, a negative one only lengthens the far end.
    // With vx 20, ex 16 starts 16 cells higher and walks 36 columns; ex -18 keeps the start and
    // walks 38.
    a.start_x = ex > 0 ? a.base_x + ex * kCellUnits : a.base_x;
    a.columns = ex > 0 ? vx + ex : vx - ex;
    a.start_z = ez > 0 ? a.base_z - ez * kCellUnits : a.base_z;
    a.rows = ez > 0 ? vz + ez : vz - ez;
    return a;
}

void draw_world() {
    begin_view_frame();
    step_see_through_colours();
    floor_tile_count = 1;
    set_local_pick(0, PICK_NOTHING);
    advance_film();
    set_view_directions();
    const bool world_drawn = game_flags & GAME_FLAG_WORLD_DRAWN;
    if (world_drawn) {
        draw_things(visible_area());
        draw_ground_or_sky();
    }
    clear_view_light_map();
    poly_texture = texture_page(kGroundPage);
    if (world_drawn) {
        draw_debris();
        render_draw_list();
    }
    view_hooks.draw_mission_overlays(first_agent());
    if (!world_drawn) {
        // Without a world the render pass above was skipped, so the pools are reset here instead.
        reset_draw_pools();
    } else if (network_game) {
        view_hooks.draw_player_name_label();
    }
}
