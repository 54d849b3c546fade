/*
 * Connects the world's code to this station's sound, camera, palette, keyboard and tallies by
 * filling two tables of calls, sim_hooks and packet_applier_calls. Control later enters through
 * one of these entries, which converts the arguments and passes them to the layer concerned, or
 * reads and writes one of its globals directly. Filling the tables plays and moves nothing.
 * init_game does it before it loads files or starts a mission, so the entries are in place when
 * the first level runs.
 */
#include "game/sim_hook_setup.h"

#include <cstdio>

#include "audio/danger_music.h"
#include "audio/game_sounds.h"
#include "audio/positional_sounds.h"
#include "audio/samples.h"
#include "audio/sound_emitters.h"
#include "frontend/campaign_chain.h"
#include "frontend/mission_tallies.h"
#include "game/level_preparation.h"
#include "gfx/colour_tables_load.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "net/packet_applier.h"
#include "shell/colour_tables.h"
#include "shell/packed_files.h"
#include "shell/thing_pools.h"
#include "sim/objectives.h"
#include "sim/sim_hooks.h"
#include "view/camera.h"

namespace {

// A world object's sound is placed by the camera; the world's loop count 255 (endless) is the
// sound layer's -1.
void play_at(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
             uint8_t loops, uint8_t mode) {
    // The world numbers samples without a sign while the sound calls take int16_t, so the number
    // is narrowed once for both branches.
    const auto id = static_cast<int16_t>(sample);
    // Counts up to 127 survive the narrowing and higher ones turn negative: 3 stays 3, but 200
    // would arrive as -56.
    const auto times = static_cast<int8_t>(loops);
    // The index itself tells which pool the owner belongs to; an owner in neither pool makes no
    // sound.
    if (is_thing_index(owner)) {
        play_sound_at_thing(thing_at(owner), id, volume, pan, rate, times, mode);
    } else if (is_simple_thing_index(owner)) {
        play_sound_at_simple_thing(simple_thing_at(owner), id, volume, pan, rate, times, mode);
    }
}

int16_t emitter(int32_t x, int32_t y, int32_t z, uint16_t sample, uint8_t volume, int32_t loops) {
    const SimpleThing* s = create_sound_emitter(x, y, z, static_cast<int16_t>(sample), volume,
                                                static_cast<int16_t>(loops));
    // The world is given an index instead of a pointer, and 0 tells it that no emitter was
    // created.
    return s != nullptr ? s->index : 0;
}

// What the mission scripts ask of the camera and the sound.
void install_script_hooks() {
    sim_hooks.set_camera_follow = [](int16_t thing) { camera_follow_thing = thing; };
    sim_hooks.turn_camera = [](uint16_t angle, uint16_t step) {
        // The wanted angle is stored even when it is 0, but the step then keeps its last value:
        // (512, 8) followed by (0, 4) leaves angle 0 and step 8.
        camera_wanted_angle = angle;
        if (angle != 0) camera_turn_step = step;
    };
    sim_hooks.camera_zoom = [] { return static_cast<int32_t>(zoom); };
    // Acts at once, unlike request_danger_music below, which only leaves a flag in
    // danger_music_request.
    sim_hooks.raise_danger_music = [] { update_danger_music(1); };
    sim_hooks.play_sample = [](uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
                               uint8_t loops, uint8_t mode) {
        play_sample(0, static_cast<int16_t>(sample), volume, pan, rate, static_cast<int8_t>(loops),
                    mode);
    };
}

// The voice lines of people: a world object's sound like any other.
void play_voice(int32_t person, uint16_t line, uint8_t volume, uint8_t pan, uint16_t rate,
                uint8_t loops, uint8_t mode) {
    // Unlike in play_at, an owner from the simple pool is dropped here, because the voice call is
    // given an object from thing_at.
    if (!is_thing_index(person)) return;
    play_person_sound(thing_at(person), static_cast<int16_t>(line), volume, pan, rate,
                      static_cast<int8_t>(loops), mode);
}

// What the debrief and the network score line count.
void install_tally_hooks() {
    sim_hooks.count_class_kill = count_class_kill;
    sim_hooks.count_player_kill = count_player_kill;
    sim_hooks.count_lost_agent = count_lost_agent;
    sim_hooks.count_persuasion = count_persuasion;
    sim_hooks.count_player_persuasion = count_player_persuasion;
}

}  // namespace

void install_sim_hooks() {
    // The orders' sounds at this station: announcements and samples with no owner.
    packet_applier_calls.announce = [](int32_t n) {
        play_interface_sound(0, static_cast<int16_t>(n), 127, 64, 100, 0, 3);
    };
    // An order brings neither loop count nor mode, so 0 and 3 are filled in; the sim_hooks entry
    // of the same name passes on its caller's own.
    packet_applier_calls.play_sample = [](uint16_t sample, uint8_t volume, uint8_t pan,
                                          uint16_t rate) {
        play_sample(0, static_cast<int16_t>(sample), volume, pan, rate, 0, 3);
    };
    sim_hooks.play_sound_at = play_at;
    sim_hooks.play_person_sound = play_voice;
    // Sound is the station's own: the update only sets what is heard from where the camera is.
    sim_hooks.update_positional_sounds = update_positional_sounds;
    sim_hooks.stop_sample = [](int32_t owner, uint16_t sample) {
        stop_sample(owner, static_cast<int16_t>(sample));
    };
    sim_hooks.stop_sample_looping = [](int32_t owner, uint16_t sample) {
        stop_sample_looping(owner, static_cast<int16_t>(sample));
    };
    sim_hooks.update_sound_volume_by_distance = [](int32_t owner, uint16_t sample, int32_t volume) {
        const auto id = static_cast<int16_t>(sample);
        // The index has to be resolved to an object of its own pool first; an index of neither
        // kind changes nothing.
        if (is_simple_thing_index(owner)) {
            update_sound_volume_by_distance(simple_thing_at(owner), id, volume);
        } else if (is_thing_index(owner)) {
            update_sound_volume_by_distance(thing_at(owner), id, volume);
        }
    };
    sim_hooks.create_sound_emitter = emitter;
    sim_hooks.is_sample_playing = [](int32_t owner, uint16_t sample) {
        return is_sample_playing(owner, static_cast<int16_t>(sample), nullptr) ? 1 : 0;
    };
    sim_hooks.camera_follow_thing = [] { return camera_follow_thing; };
    sim_hooks.camera_point = [](int32_t* x, int32_t* z) {
        *x = camera_x;
        *z = camera_z;
    };
    // Only the target is written, so camera_point asked straight afterwards still gives the old
    // camera_x and camera_z.
    sim_hooks.move_camera_target = [](int32_t x, int32_t z) {
        camera_target_x = x;
        camera_target_z = z;
    };
    // The thermal view's colours end with the level's own palette read again.
    sim_hooks.end_thermal_view = [] { reload_mission_palette(); };
    sim_hooks.create_player_agents = [](uint8_t player) { create_player_agents(player, 0); };
    sim_hooks.request_danger_music = [] { danger_music_request = 1; };
    sim_hooks.release_key = [](uint16_t key) {
        // A code of kKeyTableSize or more would write past the table, so it is ignored;
        // is_key_held reads such a code as 0.
        if (key < kKeyTableSize) key_table[key] = 0;
    };
    sim_hooks.is_key_held = [](uint16_t key) {
        // Hands back the table's own entry, not reduced to 1 or 0 as is_sample_playing does.
        return key < kKeyTableSize ? int32_t{key_table[key]} : 0;
    };
    // The slot count is declared under two names; a difference stops the build before the arrays
    // are handed over below with no count beside them.
    static_assert(kOpenMissionSlotCount == kOpenMissionSlots);
    open_mission_slots = {open_missions, open_mission_results};
    install_script_hooks();
    install_tally_hooks();
}
