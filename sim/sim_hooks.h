// Calls from the world up into the subsystems built above it: sound, the 3D view, the mission
// interface and the keyboard. The higher subsystems (or the shell at start-up) fill the entries
// in. Every entry only plays, shows or reads what is the station's own: none may change the
// world or draw a random number, so each default does nothing and answers 0.
#pragma once

#include <cstdint>

struct SimHooks {
    // Sound. Owners are Thing indices, or negative SimpleThing indices; loops 0 = once,
    // 255 (or -1) = endless.
    void (*play_sound_at_thing)(int16_t thing, uint16_t sample, uint8_t volume, uint8_t pan,
                                uint16_t rate, uint8_t loops, uint8_t mode);
    void (*play_sound_at_simple_thing)(int16_t simple_thing, uint16_t sample, uint8_t volume,
                                       uint8_t pan, uint16_t rate, uint8_t loops, uint8_t mode);
    // The spoken sample 129 + line at the person.
    void (*play_person_sound)(int16_t person, uint16_t line, uint8_t volume, uint8_t pan,
                              uint16_t rate, uint8_t loops, uint8_t mode);
    void (*stop_sample)(int16_t owner, uint16_t sample);
    void (*stop_sample_looping)(int16_t owner, uint16_t sample);
    int32_t (*is_sample_playing)(int16_t owner, uint16_t sample);
    void (*update_positional_sounds)();

    // The 3D view.
    void (*animate_textures)();
    void (*run_light_commands)();
    // Takes out the dynamic lights that the last turn added (the view keeps their list).
    void (*remove_dynamic_lights)();
    void (*add_dynamic_light)(int32_t x, int32_t y, int32_t z, int32_t brightness, int16_t key);

    // The mission interface.
    int16_t (*camera_follow_thing)();
    // Points the camera at a map point (map units), as when a scripted agent ends its script.
    void (*move_camera_target)(int32_t x, int32_t z);
    void (*draw_world_circle)(int32_t x, int32_t y, int32_t z, int32_t radius, uint8_t colour);
    // A mapwho list of 400 objects or more met by a collision search at the person: a
    // developer's warning.
    void (*show_crowded_cell)(int16_t person);
    // The thermal view ran out of energy: back to the ordinary palette.
    void (*end_thermal_view)();
    // Forgets that the key is held (the key table's byte for its code).
    void (*release_key)(uint16_t key);
};

extern SimHooks sim_hooks;

// Puts every entry back to its default.
void reset_sim_hooks();
