/*
 * Queues the objects of a building for drawing, choosing by its subtype between a rotated drawing
 * and a run of static objects. Queuing stamps the building with the current frame number, and a
 * second call in the same frame sees the stamp and does nothing. begin_view_frame makes the old
 * stamps stale by raising the number, so it has to come before a new frame's buildings.
 */
#include "view/building_drawing.h"

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/frame_state.h"
#include "shell/record_fields.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "sim/building_collapse.h"
#include "view/camera.h"
#include "view/mouse_picking.h"
#include "view/object_emitters.h"

// Starts at 1 because the stamps start at 0, which would otherwise read as already drawn.
uint32_t view_frame_number = 1;
int16_t film_screen_building = 0;

namespace {

constexpr size_t kBuildingHeightField = 136;

// The frame each building was last queued in. The view keeps these itself: drawing must
// leave the world as it was.
uint32_t building_frames[kThingRecords] = {};

}  // namespace

void begin_view_frame() {
    ++view_frame_number;
}

bool building_drawn_this_frame(int32_t building) {
    return is_thing_index(building) && building_frames[building] == view_frame_number;
}

int32_t building_height(const Thing* building) {
    return record_field<int32_t>(building, kBuildingHeightField);
}

void draw_building(Thing* t) {
    const int32_t index = t->index;
    if (!is_thing_index(index)) return;
    // Leaves before the stamp is set, so a building hidden by the held key does not count as
    // drawn.
    if (display_state == DISPLAY_STATE_MISSION && key_table[KEY_B]) return;
    if (building_drawn_this_frame(index)) return;
    building_frames[index] = view_frame_number;
    const int32_t dx = (t->x >> 8) - camera_x, dz = (t->z >> 8) - camera_z;
    const auto first = static_cast<uint16_t>(t->first_command);
    switch (t->subtype) {
        case kVideoScreenBuilding:
            game_flags |= GAME_FLAG_FILM_SCREEN_DRAWN;
            film_screen_building = static_cast<int16_t>(index);
            // Goes on to the loop below, unlike the rotated kinds, so the screen building's
            // objects are still queued.
            break;
        case kRotorBuilding:
            // A rotor's height is kept at a finer scale than a turret's.
            draw_rotated_building(dx, t->y >> 8, dz, first, t);
            return;
        case BUILDING_GUN_TURRET:
            // A pick of turret kind or higher made earlier is left to stand.
            if (local_pick_kind() < PICK_TURRET) pick_thing_under_mouse(t, PICK_TURRET);
            draw_rotated_building(dx, t->y >> 5, dz, first, t);
            return;
        default:
            break;
    }
    // The objects are numbered in a row: first = 100 with a count of 3 queues 100, 101 and 102.
    for (int32_t k = 0; k < t->object_count; ++k)
        draw_static_object(static_cast<uint16_t>(first + k));
}
