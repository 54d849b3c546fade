// Calls from the world up into the subsystems built above it (sound, the 3D view, the mission
// interface and the front end's statistics). The higher subsystems, or the game's start-up,
// fill the entries in; until then each entry is a no-op that changes no world state and draws
// no random number, so that the world runs the same whether or not anything listens.
#pragma once

#include <cstdint>

struct SimHooks {
    // Effects and destruction.
    // A sample owned by a world object (a positive Thing or a negative SimpleThing index):
    // volume 0 to 127, pan 16 to 111 (64 centre), rate in percent, loops (255 endless), play
    // mode. The calls play_sound_at_thing and play_sound_at_simple_thing both come here.
    void (*play_sound_at)(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan,
                          uint16_t rate, uint8_t loops, uint8_t mode);
    void (*stop_sample)(int32_t owner, uint16_t sample);
    // Lets a looping sample end after its current pass.
    void (*stop_sample_looping)(int32_t owner, uint16_t sample);
    // A sound emitter (a SimpleThing of type 53) at a map point: its negative index, or 0 when
    // none was made (the default).
    int16_t (*create_sound_emitter)(int32_t x, int32_t y, int32_t z, uint16_t sample,
                                    uint8_t volume, int32_t loops);
    // A light of the given strength on the ground at (x, z) in map units, for this frame.
    void (*add_view_light)(int32_t x, int32_t z, int32_t strength);
    // The scanner's picture of the ground: wiped, or redrawn over rows and columns (half
    // cells, inclusive).
    void (*clear_scanner_map)();
    void (*reshade_scanner_area)(uint8_t first_row, uint8_t first_column, uint8_t last_row,
                                 uint8_t last_column);
    // The debriefing's tallies: a kill of the local player's side in class 0, 1 or 2, and in a
    // network game a kill of one player's agent credited to another player.
    void (*count_class_kill)(int32_t kill_class);
    void (*count_player_kill)(int32_t killer_player, int32_t victim_player);
};

extern SimHooks sim_hooks;

// Puts every entry back to its no-op.
void reset_sim_hooks();
