/*
 * Holds the one buffer that sound banks are loaded into and starts sounds through the sample
 * channels. A bank has to be loaded through set_game_sound_bank first; failing to get the buffer
 * or to load the game's sounds clears the sound flag. Sounds at a Thing or SimpleThing go through
 * play_at, which works out distance and pan and limits repeats, while interface sounds go straight
 * to play_sample with the caller's volume and pan.
 */
#include "audio/game_sounds.h"

#include <cstdio>

#include "audio/audio_state.h"
#include "audio/danger_music.h"
#include "audio/kit/kit_samples.h"
#include "audio/positional_sounds.h"
#include "audio/sample_cache.h"
#include "audio/samples.h"
#include "audio/sound_owners.h"
#include "shell/memory_manager.h"
#include "shell/start_up_settings.h"
#include "shell/thing_records.h"

namespace {

constexpr char kGameSoundFile[] = "sound/sound.dat";
constexpr char kCreditsSoundFile[] = "sound/vntcreds.dat";
constexpr int32_t kBufferStep = 30000;
constexpr int32_t kSmallestTry = 100;
constexpr int32_t kSmallestBuffer = 120000;
constexpr int32_t kFullTypeBuffer = 500000;
constexpr uint16_t kFullSoundType = 1622, kSmallSoundType = 822;
constexpr int16_t kAmbientLoops[] = {8, 77, 78};

uint8_t* bank_buffer = nullptr;
// Starts at the largest size, so a query before the first load answers 1,500,000.
int32_t bank_buffer_size = kLargestSoundBankBuffer;

void sound_off(const char* why) {
    game_flags &= ~GAME_FLAG_SOUND;
    std::fprintf(stderr, "game: no sound: %s; the game runs silent.\n", why);
}

// Tries 1,500,000 bytes and goes down by 30,000 until an allocation succeeds. A buffer under
// 120,000 is given back at once and counts as no memory.
void allocate_and_load() {
    int32_t size = kLargestSoundBankBuffer;
    while (!bank_buffer && size > kSmallestTry) {
        bank_buffer = static_cast<uint8_t*>(allocate_memory(static_cast<uint32_t>(size)));
        if (!bank_buffer) size -= kBufferStep;
    }
    if (!bank_buffer || size < kSmallestBuffer) {
        if (bank_buffer) free_memory(bank_buffer);
        bank_buffer = nullptr;
        sound_off("there is no memory for the game's sounds");
        return;
    }
    // The size obtained picks the type: 510,000 bytes still loads the full one, the next step
    // down, 480,000, the small one.
    const uint16_t type = size > kFullTypeBuffer ? kFullSoundType : kSmallSoundType;
    if (!load_sample_bank_directory(bank_buffer, size, kGameSoundFile, type))
        sound_off("the game's sounds (sound/sound.dat) cannot be loaded");
    bank_buffer_size = size;
}

SampleChannel* play_at(int32_t key, int32_t x, int32_t z, int16_t id, int32_t volume, uint16_t rate,
                       int8_t loops, uint8_t mode) {
    // Only the low 16 bits of the volume count.
    const int32_t wanted = volume & 0xFFFF;
    const SoundPlace place = place_sound(x, z, wanted);
    // A sound that distance has brought down to 5 or less is not started, but one asked for at
    // volume 0 is.
    if (place.volume <= 5 && wanted != 0) return nullptr;
    // With three instances counted, a new one must displace the quietest or is dropped. The range
    // test keeps ids outside the count table from indexing it; they have no such limit.
    if (id >= 0 && id < kCountedSamples && sample_instance_counts[id] > 2 &&
        !replace_quietest_instance(id, place.volume))
        return nullptr;
    return play_sample(key, id, place.volume, place.pan, rate, loops, mode);
}

// A release is done whenever a buffer is held: sound may have been switched off after the
// buffer was taken (a bank that failed to load), and the memory still goes back.
void release_bank_buffer() {
    // The cache lives inside the buffer, so its samples are released and it is closed before the
    // memory is freed.
    release_cached_samples();
    close_sample_cache();
    if (bank_buffer) free_memory(bank_buffer);
    bank_buffer = nullptr;
    bank_buffer_size = kLargestSoundBankBuffer;
}

}  // namespace

int32_t set_game_sound_bank(uint8_t mode) {
    if (mode == SOUND_BANK_QUERY) return bank_buffer_size;
    const bool release =
        mode != SOUND_BANK_LOAD && mode != SOUND_BANK_RELOAD && mode != SOUND_BANK_CREDITS;
    // This comes before the sound test, since a buffer may still be held after sound was switched
    // off.
    if (release && bank_buffer) release_bank_buffer();
    if (release || !sound_bit_set()) return 0;
    switch (mode) {
        case SOUND_BANK_LOAD:
            allocate_and_load();
            break;
        case SOUND_BANK_RELOAD:
            // Cached samples belong to the old directory and go before the new one is read into
            // the same buffer.
            release_cached_samples();
            if (!load_sample_bank_directory(bank_buffer, bank_buffer_size, kGameSoundFile,
                                            kFullSoundType))
                sound_off("the game's sounds (sound/sound.dat) cannot be loaded");
            break;
        case SOUND_BANK_CREDITS:
            release_cached_samples();
            load_sample_bank_directory(bank_buffer, bank_buffer_size, kCreditsSoundFile,
                                       kFullSoundType);
            break;
    }
    return 0;
}

SampleChannel* play_sound_at_thing(Thing* thing, int16_t id, int32_t volume, int32_t /*pan*/,
                                   uint16_t rate, int8_t loops, uint8_t mode) {
    const int32_t key = thing_owner_key(thing);
    // The key is tested before the record's position is read, because key 0 marks a pointer
    // outside the pool.
    if (!sound_bit_set() || key == 0) return nullptr;
    return play_at(key, thing->x, thing->z, id, volume, rate, loops, mode);
}

SampleChannel* play_sound_at_simple_thing(SimpleThing* thing, int16_t id, int32_t volume,
                                          int32_t /*pan*/, uint16_t rate, int8_t loops,
                                          uint8_t mode) {
    const int32_t key = simple_thing_owner_key(thing);
    if (!sound_bit_set() || key == 0) return nullptr;
    return play_at(key, thing->x, thing->z, id, volume, rate, loops, mode);
}

SampleChannel* play_interface_sound(int32_t /*unused*/, int16_t n, int32_t volume, int32_t pan,
                                    uint16_t rate, int8_t loops, uint8_t mode) {
    if (!sound_bit_set()) return nullptr;
    return play_sample(kInterfaceSoundOwner, static_cast<int16_t>(kFirstVoiceSample + n), volume,
                       pan, rate, loops, mode);
}

int32_t play_person_sound(Thing* thing, int16_t n, int32_t volume, int32_t pan, uint16_t rate,
                          int8_t loops, uint8_t mode) {
    if (sound_bit_set() && thing_owner_key(thing) != 0) {
        play_sound_at_thing(thing, static_cast<int16_t>(kFirstVoiceSample + n), volume, pan, rate,
                            loops, mode);
    }
    return 0;
}

void mute_world_sounds() {
    if (!sound_bit_set()) return;
    update_danger_music(DANGER_MUSIC_QUIET);
    // The last channel is included in the walk. Volume goes to 0 but nothing is stopped, so muted
    // samples keep running.
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        bool ambient = false;
        for (int16_t id : kAmbientLoops) ambient = ambient || c->sample_id == id;
        if (!ambient && c->handle && AIL_sample_status(c->handle) == KIT_SAMPLE_PLAYING)
            set_sample_volume(c->owner, c->sample_id, 0);
    }
}

void snapshot_sample_handles() {
    if (!digital_ready) return;
    // Entries past the channels that exist are set to null, so no old handle stays in the
    // snapshot.
    for (int i = 0; i < kSnapshotChannels; ++i)
        sample_handle_snapshot[i] = i < sample_channel_count ? sample_channels[i].handle : nullptr;
}
