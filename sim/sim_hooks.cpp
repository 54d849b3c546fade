#include "sim/sim_hooks.h"

namespace {

void no_sound(int16_t, uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {}
void no_stop(int16_t, uint16_t) {}
int32_t not_playing(int16_t, uint16_t) {
    return 0;
}
void nothing() {}
void no_light(int32_t, int32_t, int32_t, int32_t, int16_t) {}
int16_t no_thing() {
    return 0;
}
void no_point(int32_t, int32_t) {}
void no_circle(int32_t, int32_t, int32_t, int32_t, uint8_t) {}
void no_person(int16_t) {}
void no_key(uint16_t) {}

constexpr SimHooks kDefaults = {
    .play_sound_at_thing = no_sound,
    .play_sound_at_simple_thing = no_sound,
    .play_person_sound = no_sound,
    .stop_sample = no_stop,
    .stop_sample_looping = no_stop,
    .is_sample_playing = not_playing,
    .update_positional_sounds = nothing,
    .animate_textures = nothing,
    .run_light_commands = nothing,
    .remove_dynamic_lights = nothing,
    .add_dynamic_light = no_light,
    .camera_follow_thing = no_thing,
    .move_camera_target = no_point,
    .draw_world_circle = no_circle,
    .show_crowded_cell = no_person,
    .end_thermal_view = nothing,
    .release_key = no_key,
};

}  // namespace

SimHooks sim_hooks = kDefaults;

void reset_sim_hooks() {
    sim_hooks = kDefaults;
}
