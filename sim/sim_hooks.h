// Calls from the world up into the subsystems built above it (sound, the 3D view, the mission
// interface and the front end's statistics). The higher subsystems, or the game's start-up,
// fill the entries in; until then each entry is a no-op that changes no world state and draws
// no random number, so that the world runs the same whether or not anything listens.
#pragma once

#include <cstdint>

// count_persuasion's counter of kind-1 persuasions.
inline constexpr int32_t kKindOneCounter = 3;

// play_sound_at's modes, numbered as the sound layer numbers them.
inline constexpr uint8_t kPlayNew = 1;      // on the first free channel
inline constexpr uint8_t kPlayRestart = 3;  // on the owner's channel of that sample, busy or not
// play_sound_at's loop count that repeats the sample until it is stopped.
inline constexpr uint8_t kSoundLoopsForever = 255;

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
    // The volume (0 to 127) of the owner's playing sample, as heard from where the camera is.
    void (*update_sound_volume_by_distance)(int32_t owner, uint16_t sample, int32_t volume);
    // A sound emitter (a SimpleThing of type 53) at a map point: its negative index, or 0 when
    // none was made (the default).
    int16_t (*create_sound_emitter)(int32_t x, int32_t y, int32_t z, uint16_t sample,
                                    uint8_t volume, int32_t loops);
    // 3D view: a glow on the ground of the drawn area (fires, burning people), at (x, z) in map
    // units, for this frame.
    void (*add_view_light)(int16_t x, int16_t z, uint16_t strength);
    // The scanner's picture of the ground: wiped, or redrawn over rows and columns (half
    // cells, inclusive).
    void (*clear_scanner_map)();
    void (*reshade_scanner_area)(uint8_t first_row, uint8_t first_column, uint8_t last_row,
                                 uint8_t last_column);
    // The debriefing's tallies: a kill of the local player's side in class 0, 1 or 2, and in a
    // network game a kill of one player's agent credited to another player.
    void (*count_class_kill)(int32_t kill_class);
    void (*count_player_kill)(int32_t killer_player, int32_t victim_player);
    // The debriefing's tally: an agent of the player was lost (in a game of one station, only
    // the local player's are counted; in a network game every player's, on every station).
    void (*count_lost_agent)(int32_t player);

    // The world's turn and people.
    // Non-zero while a sample of that owner plays; only ever decides what is heard.
    int32_t (*is_sample_playing)(int32_t owner, uint16_t sample);
    // The spoken sample 129 + line at the person, with the values of play_sound_at.
    void (*play_person_sound)(int32_t person, uint16_t line, uint8_t volume, uint8_t pan,
                              uint16_t rate, uint8_t loops, uint8_t mode);
    // Once a world turn: the volume and pan of every playing sound from where it is.
    void (*update_positional_sounds)();
    // 3D view, once a turn in this order before the things move: the animated textures step,
    // the light commands run (they draw game_random), last turn's dynamic lights go.
    void (*animate_textures)();
    void (*run_light_commands)();
    void (*remove_dynamic_lights)();
    // 3D view: a light for this turn at a point in map units (flash lights, flames); a
    // non-zero key allows one light per source.
    void (*add_dynamic_light)(int16_t x, int16_t y, int16_t z, int16_t intensity, int16_t key);
    // The Thing the camera follows, 0 for none: a person keeps quiet while it is not 0.
    int16_t (*camera_follow_thing)();
    // Points the camera at a map point, as when the local player's agent ends its script.
    void (*move_camera_target)(int32_t x, int32_t z);
    // Developer aids: a circle on the ground round a world point, and a collision search at
    // the person that met a mapwho list of 400 objects or more.
    void (*draw_world_circle)(int32_t x, int32_t y, int32_t z, int32_t radius, uint8_t colour);
    void (*show_crowded_cell)(int32_t person);
    // The thermal view ran out of energy: the ordinary palette again.
    void (*end_thermal_view)();
    // A network game that brings dead players back: the player's agents are made again. The
    // game fills it in alike on every station.
    void (*create_player_agents)(uint8_t player);
    // A fight against one of the players' agents: the danger music may start.
    void (*request_danger_music)();
    // Forgets that the key (a key code) is held.
    void (*release_key)(uint16_t key);

    // Vehicles.
    // Where the camera looks, in map units: a passing vehicle is heard only near it.
    void (*camera_point)(int32_t* x, int32_t* z);
    // A line between two world points (map units) drawn into this frame's view.
    void (*draw_world_line)(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                            uint8_t colour);

    // Mission scripts.
    // The camera follows the Thing (0: follows nothing).
    void (*set_camera_follow)(int16_t thing);
    // The camera turns to the yaw (0: stops turning) by so much a frame.
    void (*turn_camera)(uint16_t angle, uint16_t step);
    // The view's zoom (256: a cell is 32 pixels across), with camera_point the seen area.
    int32_t (*camera_zoom)();
    // The danger music rises at once.
    void (*raise_danger_music)();

    // Mission objectives.
    // Non-zero while the key (a key code) is held: the developer keys only.
    int32_t (*is_key_held)(uint16_t key);
    // A sample that belongs to no place, with the values of play_sound_at (the scripts' sounds
    // and the objective beacon).
    void (*play_sample)(uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate, uint8_t loops,
                        uint8_t mode);

    // Persuasion.
    // The mission's tally of persuasions by the local player's agents: counters 0, 1 and 2 by
    // the follower's class, 3 the byte of kind-1 persuasions; delta +1 or -1 on a release.
    void (*count_persuasion)(int32_t counter, int32_t delta);
    // In a network game, on every station: a persuasion (+1) or a follower's release (-1) by
    // an agent of the player.
    void (*count_player_persuasion)(int32_t player, int32_t delta);
};

extern SimHooks sim_hooks;

// Puts every entry back to its no-op.
void reset_sim_hooks();
