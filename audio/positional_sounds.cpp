/*
 * Keeps playing samples in step with the camera and with the things that make them. Each update
 * clears the instance counts, walks the channel table, looks up each eligible channel's owner and
 * derives volume and pan from its place; sounds that are too faint or too numerous are stopped.
 * The same distance rule serves callers that set the volume of one thing's sound, while a separate
 * search frees a channel by stopping the quietest instance of a sample.
 */
#include "audio/positional_sounds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_sequences.h"
#include "audio/samples.h"
#include "audio/sound_owners.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "view/camera_position.h"
#include "view/view_rotation.h"

// Filled during the update's walk, so halfway through it covers only the channels visited so far.
uint8_t sample_instance_counts[kCountedSamples];
KitSample* sample_handle_snapshot[kSnapshotChannels];

namespace {

constexpr int32_t kFullVolumeDistance = 2560;
constexpr int32_t kSilentDistance = 6656;
constexpr int32_t kPanCentre = 74, kPanLeft = 16, kPanRight = 111;
constexpr int32_t kMostInstances = 3;
// A dead person's scream and breathing stop with it.
constexpr int16_t kSilentWhenDestroyed[] = {52, 7};
// These keep playing while few, however quiet.
constexpr int16_t kKeptWhenQuiet[] = {44, 56};
constexpr int32_t kVehicleRate = 100;

bool listed(const int16_t (&ids)[2], int16_t id) {
    return id == ids[0] || id == ids[1];
}

uint8_t count_of(int16_t id) {
    // Ids outside the table count as 0 and so never reach the instance limit.
    return id >= 0 && id < kCountedSamples ? sample_instance_counts[id] : 0;
}

void count_instance(int16_t id) {
    // Stops at 255, since wrapping to 0 would make a crowded sample look rare.
    if (id >= 0 && id < kCountedSamples && sample_instance_counts[id] < 255)
        ++sample_instance_counts[id];
}

// One channel's turn: keep its sound current, or stop it.
void update_channel(const SampleChannel& c) {
    const auto key = static_cast<int16_t>(c.owner);
    const int16_t id = c.sample_id;
    // Counts before looking at the owner, so interface sounds use up places too. With five
    // instances of one id, the first three channels see 1, 2 and 3 and count as few; the fourth
    // and fifth do not.
    count_instance(id);
    SoundOwner owner;
    if (key == 0 || key == kInterfaceSoundOwner || !find_sound_owner(key, &owner)) return;
    SoundPlace place = place_sound(owner.x, owner.z, kLoudest);
    if ((owner.flags & THING_FLAG_DESTROYED) && listed(kSilentWhenDestroyed, id)) place.volume = 0;
    const bool few = count_of(id) <= kMostInstances;
    // A player agent's sounds are exempt from the instance limit but not from the loudness limit.
    if (place.volume >= 5 && (few || (owner.flags & THING_FLAG_PLAYER_AGENT))) {
        int32_t volume = std::min(place.volume, kLoudest);
        if (owner.type == THING_TYPE_VEHICLE) {
            set_sample_rate(key, id, static_cast<int16_t>(kVehicleRate + (owner.speed >> 6)));
            // Halved after the loudness test, so a vehicle at volume 5 plays on at 2 instead of
            // being stopped.
            volume /= 2;
        }
        set_sample_volume(key, id, static_cast<int16_t>(volume));
        set_sample_pan(key, id, static_cast<uint16_t>(place.pan));
    } else if (!(listed(kKeptWhenQuiet, id) && few)) {
        stop_sample(key, id);
    }
}

}  // namespace

SoundPlace place_sound(int32_t x, int32_t z, int32_t volume) {
    const int32_t dx = (x >> 8) - camera_x;
    const int32_t dz = (z >> 8) - camera_z;
    int32_t rx = dx, rz = dz;
    // Only the pan needs view directions; the distance below uses the unrotated offsets.
    rotate_by_view_angle(&rx, &rz);
    // An rx of 1280 gives 10 + 74 = 84; from 4736 upwards the pan stays at 111.
    const int32_t pan = std::clamp((rx >> 7) + kPanCentre, kPanLeft, kPanRight);
    const int32_t ax = std::abs(dx), az = std::abs(dz);
    // Approximates the distance without a square root: offsets 300 and 400 give 400 + 150 = 550,
    // where the true value is 500.
    const int32_t d = std::max(ax, az) + std::min(ax, az) / 2;
    int32_t loudness = 0;
    if (d < kFullVolumeDistance) {
        loudness = (volume * 127) >> 7;
    } else if (d < kSilentDistance) {
        // The factor falls by 1 every 32 units and reaches 0 just before kSilentDistance. At d =
        // 4608 and volume 100: 127 - 64 = 63, and 6300 >> 7 = 49.
        loudness = ((127 - ((d - kFullVolumeDistance) >> 5)) * volume) >> 7;
    }
    return {loudness, pan};
}

void update_positional_sounds() {
    if (!(game_flags & GAME_FLAG_SOUND)) return;
    std::memset(sample_instance_counts, 0, sizeof sample_instance_counts);
    int index = 0;
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c, ++index) {
        // A channel whose handle differs from the snapshot at its index is passed over: not
        // counted, adjusted or stopped.
        if (index >= kSnapshotChannels || c->handle != sample_handle_snapshot[index]) continue;
        if (AIL_sample_status(c->handle) != KIT_SAMPLE_PLAYING) continue;
        update_channel(*c);
    }
}

void update_sound_volume_by_distance(const Thing* thing, int16_t id, int32_t volume) {
    const int32_t key = thing_owner_key(thing);
    if (!(game_flags & GAME_FLAG_SOUND) || key == 0) return;
    // Sets the volume only; the pan stays as it was.
    set_sample_volume(key, id,
                      static_cast<int16_t>(place_sound(thing->x, thing->z, volume).volume));
}

void update_sound_volume_by_distance(const SimpleThing* thing, int16_t id, int32_t volume) {
    const int32_t key = simple_thing_owner_key(thing);
    if (!(game_flags & GAME_FLAG_SOUND) || key == 0) return;
    set_sample_volume(key, id,
                      static_cast<int16_t>(place_sound(thing->x, thing->z, volume).volume));
}

int32_t replace_quietest_instance(int16_t id, int32_t volume) {
    const SampleChannel* quietest = nullptr;
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        // Only instances strictly quieter than the new sound qualify, and the first wins a tie:
        // for a new volume of 50, instances at 60, 40 and 40 give up the first 40.
        if (c->sample_id != id || c->volume >= volume || !c->handle ||
            AIL_sample_status(c->handle) != KIT_SAMPLE_PLAYING)
            continue;
        if (!quietest || c->volume < quietest->volume) quietest = c;
    }
    // The interface key marks "none found": its sounds are never replaced.
    const int32_t owner = quietest ? quietest->owner : kInterfaceSoundOwner;
    // Also returns 0 when the quietest match belongs to the interface.
    if (owner == kInterfaceSoundOwner) return 0;
    stop_sample(owner, id);
    return 1;
}
