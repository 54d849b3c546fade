#include "sim/sim_hooks.h"

namespace {

void nothing() {}
void no_dynamic_light(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void no_view_light(int16_t, int16_t, uint16_t) {}
void no_sound(int32_t, uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {}
void no_stop(int32_t, uint16_t) {}
int16_t no_emitter(int32_t, int32_t, int32_t, uint16_t, uint8_t, int32_t) {
    return 0;
}
void no_reshade(uint8_t, uint8_t, uint8_t, uint8_t) {}
void no_class_kill(int32_t) {}
void no_player_kill(int32_t, int32_t) {}

constexpr SimHooks kDefaults = {
    .animate_textures = nothing,
    .run_light_commands = nothing,
    .remove_dynamic_lights = nothing,
    .add_dynamic_light = no_dynamic_light,
    .add_view_light = no_view_light,
    .play_sound_at = no_sound,
    .stop_sample = no_stop,
    .stop_sample_looping = no_stop,
    .create_sound_emitter = no_emitter,
    .clear_scanner_map = nothing,
    .reshade_scanner_area = no_reshade,
    .count_class_kill = no_class_kill,
    .count_player_kill = no_player_kill,
};

}  // namespace

SimHooks sim_hooks = kDefaults;

void reset_sim_hooks() {
    sim_hooks = kDefaults;
}
