/*
 * Takes a SimpleThing record, fills it in and then asks for the sample to be played on it; the
 * record is returned whether or not a sound starts.
 */
#include "audio/sound_emitters.h"

#include "audio/game_sounds.h"
#include "audio/samples.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"

namespace {

constexpr int32_t kLargestMapUnit = 32767;
constexpr uint16_t kMostSimpleThingsInUse = 1495;
constexpr uint32_t kEmitterFlags = 4;

}  // namespace

SimpleThing* create_sound_emitter(int32_t x, int32_t y, int32_t z, int16_t id, int32_t /*volume*/,
                                  int16_t loops) {
    if (x < 0 || x > kLargestMapUnit || z < 0 || z > kLargestMapUnit || !simple_things ||
        simple_things_in_use > kMostSimpleThingsInUse)
        return nullptr;
    const int16_t index = allocate_simple_thing();
    if (!is_simple_thing_index(index)) return nullptr;
    SimpleThing* emitter = simple_thing_at(index);
    emitter->type = THING_TYPE_SOUND_EMITTER;
    emitter->subtype = static_cast<uint8_t>(id);
    emitter->state = 0;
    emitter->flags = kEmitterFlags;
    emitter->frame_timer = kSoundEmitterLife;
    // World units carry 8 fraction bits: map unit 100 becomes 25600, and the largest x or z,
    // 32767, becomes 8388352, well inside 32 bits.
    emitter->x = x << 8;
    emitter->y = y << 8;
    emitter->z = z << 8;
    play_sound_at_simple_thing(emitter, id, 127, 64, 100, static_cast<int8_t>(loops),
                               SAMPLE_PLAY_NEW);
    return emitter;
}
