/*
 * Routes the world's sound calls to the audio code, turning an owner index into the thing or
 * simple thing that the sound is played at and sample numbers into the signed type used there.
 */
#include "shell/game/sim_sound_hooks.h"

#include "audio/game_sounds.h"
#include "audio/samples.h"
#include "audio/sound_emitters.h"
#include "shell/services/thing_pools.h"
#include "sim/sim_hooks.h"

namespace {

// The world's loop count 255 (endless) is the sound layer's -1.
void play_at(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
             uint8_t loops, uint8_t mode) {
    const auto id = static_cast<int16_t>(sample);
    const auto times = static_cast<int8_t>(loops);
    // The index is tested before each lookup; an owner that passes neither test plays nothing.
    if (is_thing_index(owner)) {
        play_sound_at_thing(thing_at(owner), id, volume, pan, rate, times, mode);
    } else if (is_simple_thing_index(owner)) {
        play_sound_at_simple_thing(simple_thing_at(owner), id, volume, pan, rate, times, mode);
    }
}

// Unlike play_at, this hands on the owner as a bare index, without looking it up.
void stop(int32_t owner, uint16_t sample) {
    stop_sample(owner, static_cast<int16_t>(sample));
}

void stop_looping(int32_t owner, uint16_t sample) {
    stop_sample_looping(owner, static_cast<int16_t>(sample));
}

int16_t emitter(int32_t x, int32_t y, int32_t z, uint16_t sample, uint8_t volume, int32_t loops) {
    const SimpleThing* s = create_sound_emitter(x, y, z, static_cast<int16_t>(sample), volume,
                                                static_cast<int16_t>(loops));
    // The caller gets an index, not a pointer; 0 tells it that no emitter was created.
    return s != nullptr ? s->index : 0;
}

}  // namespace

void install_sim_sound_hooks() {
    sim_hooks.play_sound_at = play_at;
    sim_hooks.stop_sample = stop;
    sim_hooks.stop_sample_looping = stop_looping;
    sim_hooks.create_sound_emitter = emitter;
}
