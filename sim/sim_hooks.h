// Calls from the world up into subsystems built above it. Each subsystem fills in its entries
// at start-up; until then each entry changes no world state and draws no random numbers.
#pragma once

#include <cstdint>

struct SimHooks {
    // 3D view, once a turn in this order before the things move: the animated textures step,
    // the light commands run (they draw game_random), last turn's dynamic lights go.
    void (*animate_textures)();
    void (*run_light_commands)();
    void (*remove_dynamic_lights)();
    // 3D view: a light for this turn at a point in map units (flash lights, flames); a
    // non-zero key allows one light per source.
    void (*add_dynamic_light)(int16_t x, int16_t y, int16_t z, int16_t intensity, int16_t key);
    // 3D view: a glow on the ground of the drawn area (fires, burning people).
    void (*add_view_light)(int16_t x, int16_t z, uint16_t strength);

    // Vehicles and passengers.
    // A sample owned by a world object (a positive Thing or a negative SimpleThing index):
    // volume 0 to 127, pan 16 to 111 (64 centre), rate in percent, loops (255 endless), play
    // mode. The calls play_sound_at_thing and play_sound_at_simple_thing both come here.
    void (*play_sound_at)(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan,
                          uint16_t rate, uint8_t loops, uint8_t mode);
    void (*stop_sample)(int32_t owner, uint16_t sample);
    // Lets a looping sample end after its current pass.
    void (*stop_sample_looping)(int32_t owner, uint16_t sample);
    // Non-zero while a sample of that owner plays; only ever decides what is heard.
    int32_t (*is_sample_playing)(int32_t owner, uint16_t sample);
    // The Thing the camera follows, 0 for none, and where the camera looks in map units: a
    // passing vehicle is heard only near the camera and not when it is the one followed.
    int16_t (*camera_follow_thing)();
    void (*camera_point)(int32_t* x, int32_t* z);
    // A line between two world points (map units) drawn into this frame's view.
    void (*draw_world_line)(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                            uint8_t colour);
    // The debriefing's tallies: a kill of the local player's side in class 0, 1 or 2, and in a
    // network game a kill of one player's agent credited to another player.
    void (*count_class_kill)(int32_t kill_class);
    void (*count_player_kill)(int32_t killer_player, int32_t victim_player);
};

extern SimHooks sim_hooks;

// Puts every entry back to its default.
void reset_sim_hooks();
