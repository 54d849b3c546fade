// The game's own layer over the sample channels: the bank buffer the sample cache lives in,
// sounds that belong to a Thing or a SimpleThing (placed by the camera, see
// positional_sounds.h), the interface and voice sounds, and muting the world.
#pragma once

#include <cstdint>

struct SampleChannel;
struct SimpleThing;
struct Thing;

inline constexpr int32_t kLargestSoundBankBuffer = 1500000;
inline constexpr int16_t kFirstVoiceSample = 129;

enum GameSoundBankMode : uint8_t {
    SOUND_BANK_LOAD = 0,     // allocate the buffer and load the game's sounds
    SOUND_BANK_RELEASE = 1,  // (any value not listed) free the buffer
    SOUND_BANK_RELOAD = 2,   // the game's sounds again, into the buffer held
    SOUND_BANK_QUERY = 99,   // the buffer's size
    SOUND_BANK_CREDITS = 100,
};

// 0; the query returns the buffer's size. Without the sound bit only the query acts.
int32_t set_game_sound_bank(uint8_t mode);

// Plays the sample for the record (its own index is the owner key) at the volume its distance
// from the camera leaves of `volume` and the pan its side gives; the pan argument is not
// used. Null when nothing was started: no sound, a pointer outside the pool, too quiet, or
// three louder instances of the sample already playing.
SampleChannel* play_sound_at_thing(Thing* thing, int16_t id, int32_t volume, int32_t pan,
                                   uint16_t rate, int8_t loops, uint8_t mode);
SampleChannel* play_sound_at_simple_thing(SimpleThing* thing, int16_t id, int32_t volume,
                                          int32_t pan, uint16_t rate, int8_t loops, uint8_t mode);
// Sample 129 + n with the interface owner key; the first argument is not used.
SampleChannel* play_interface_sound(int32_t unused, int16_t n, int32_t volume, int32_t pan,
                                    uint16_t rate, int8_t loops, uint8_t mode);
// Voice sample 129 + n at a Thing (nothing for a pointer outside the Thing pool); always 0.
int32_t play_person_sound(Thing* thing, int16_t n, int32_t volume, int32_t pan, uint16_t rate,
                          int8_t loops, uint8_t mode);

// Silences every playing sound but the ambient loops (8, 77 and 78), and the danger music.
void mute_world_sounds();
// Records each channel's handle once the channels are built; the positional update serves
// only channels whose handle is still the one recorded (the first 20).
void snapshot_sample_handles();
