/*
 * Supplies a do-nothing function for each entry of the hook table and starts the live table as a
 * copy of that set. World code can therefore call through sim_hooks without testing for null.
 * Subsystems overwrite single entries, and the reset copies the whole set back, dropping
 * everything installed before it.
 */
#include "sim/sim_hooks.h"

namespace {

// Stands in for both the object sounds and the person sounds, whose signatures are the same.
void no_sound(int32_t, uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {}
void no_stop(int32_t, uint16_t) {}
void no_volume(int32_t, uint16_t, int32_t) {}
int16_t no_emitter(int32_t, int32_t, int32_t, uint16_t, uint8_t, int32_t) {
    return 0;
}
void no_view_light(int16_t, int16_t, uint16_t) {}
void no_scanner_clear() {}
void no_reshade(uint8_t, uint8_t, uint8_t, uint8_t) {}
void no_class_kill(int32_t) {}
void no_player_kill(int32_t, int32_t) {}

int32_t not_playing(int32_t, uint16_t) {
    return 0;
}
void nothing() {}
void no_player_number(int32_t) {}
void no_dynamic_light(int16_t, int16_t, int16_t, int16_t, int16_t) {}
int16_t no_thing() {
    return 0;
}
void no_point(int32_t, int32_t) {}
void no_circle(int32_t, int32_t, int32_t, int32_t, uint8_t) {}
void no_person(int32_t) {}
void no_key(uint16_t) {}
void no_player(uint8_t) {}

// Both outputs must be written, or the caller would go on with uninitialised coordinates.
void no_camera_point(int32_t* x, int32_t* z) {
    *x = 0;
    *z = 0;
}
void no_line(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint8_t) {}
int32_t no_key_held(uint16_t) {
    return 0;
}
void no_follow(int16_t) {}
void no_turn(uint16_t, uint16_t) {}
// Answers 256 and not 0, so that a caller working out the seen area gets the scale of 32 pixels to
// a cell.
int32_t full_zoom() {
    return 256;
}
void no_sample(uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {}
void no_count(int32_t, int32_t) {}

// An entry left out here would be a null pointer and crash when called, so a new member of
// SimHooks needs its line too. The names must follow the order of the struct's members.
constexpr SimHooks kNoSimHooks = {
    .play_sound_at = no_sound,
    .stop_sample = no_stop,
    .stop_sample_looping = no_stop,
    .update_sound_volume_by_distance = no_volume,
    .create_sound_emitter = no_emitter,
    .add_view_light = no_view_light,
    .clear_scanner_map = no_scanner_clear,
    .reshade_scanner_area = no_reshade,
    .count_class_kill = no_class_kill,
    .count_player_kill = no_player_kill,
    .count_lost_agent = no_player_number,

    .is_sample_playing = not_playing,
    .play_person_sound = no_sound,
    .update_positional_sounds = nothing,
    .animate_textures = nothing,
    .run_light_commands = nothing,
    .remove_dynamic_lights = nothing,
    .add_dynamic_light = no_dynamic_light,
    .camera_follow_thing = no_thing,
    .move_camera_target = no_point,
    .draw_world_circle = no_circle,
    .show_crowded_cell = no_person,
    .end_thermal_view = nothing,
    .create_player_agents = no_player,
    .request_danger_music = nothing,
    .release_key = no_key,

    .camera_point = no_camera_point,
    .draw_world_line = no_line,

    .set_camera_follow = no_follow,
    .turn_camera = no_turn,
    .camera_zoom = full_zoom,
    .raise_danger_music = nothing,

    .is_key_held = no_key_held,
    .play_sample = no_sample,

    .count_persuasion = no_count,
    .count_player_persuasion = no_count,
};

}  // namespace

// Copied from a constant, so the table is filled before any start-up code with dynamic
// initialisation can call through it.
SimHooks sim_hooks = kNoSimHooks;

void reset_sim_hooks() {
    sim_hooks = kNoSimHooks;
}
