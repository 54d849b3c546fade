// Positional sound: a sound that belongs to a Thing or a SimpleThing takes its volume from
// its distance to the camera's focus and its pan from its side of the view, and both are kept
// current once a world turn. Station-local: nothing here changes the world.
#pragma once

#include <cstdint>

struct KitSample;
struct SimpleThing;
struct Thing;

inline constexpr int kCountedSamples = 399;  // ids 0 to 398
inline constexpr int kSnapshotChannels = 20;

struct SoundPlace {
    int32_t volume;  // 0..126
    int32_t pan;     // 16 (left) .. 111 (right)
};

// The law for a record at world position (x, z) and a wanted volume v, in map units from the
// camera (dx, dz): pan (rx >> 7) + 74 clamped to 16..111, rx being (dx, dz) turned by the
// view; distance d = max(|dx|, |dz|) + min(|dx|, |dz|) / 2; volume (v x 127) >> 7 below
// 2560, ((127 - ((d - 2560) >> 5)) x v) >> 7 below 6656, else 0.
SoundPlace place_sound(int32_t x, int32_t z, int32_t volume);

// Channels playing each sample id in this turn's update.
extern uint8_t sample_instance_counts[kCountedSamples];
extern KitSample* sample_handle_snapshot[kSnapshotChannels];

// Once a world turn: counts, volumes, pans and vehicle rates of every owned sound; stops
// those grown too quiet and the fourth and later instances of a sample (a player agent's
// sounds excepted).
void update_positional_sounds();
// Sets the volume of the record's sample from its distance now.
void update_sound_volume_by_distance(const Thing* thing, int16_t id, int32_t volume);
void update_sound_volume_by_distance(const SimpleThing* thing, int16_t id, int32_t volume);
// Stops the quietest instance of the sample quieter than volume: 1, or 0 when none.
int32_t replace_quietest_instance(int16_t id, int32_t volume);
