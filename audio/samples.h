// The sample channels: every sound effect of the game is started through play_sample and
// found again afterwards by its owner key and sample id. A channel is one of the sound kit's
// sample handles, kept from start-up to shutdown.
#pragma once

#include <cstdint>

struct KitSample;

inline constexpr int kMaxSampleChannels = 32;

// Owner keys: 1 to 999 a Thing, -1 to -1499 a SimpleThing, 0 nobody, and the interface sounds.
inline constexpr int32_t kNoOwner = 0;
inline constexpr int32_t kInterfaceSoundOwner = 9999;

// Loops: 0 plays once, n plays n + 1 times, -1 repeats until stopped.
inline constexpr int8_t kLoopForever = -1;

enum SamplePlayMode : uint8_t {
    SAMPLE_PLAY_NEW = 1,      // the first free channel
    SAMPLE_PLAY_ONCE = 2,     // nothing when the owner's sample is not done; else as NEW
    SAMPLE_PLAY_RESTART = 3,  // the owner's channel of that sample, whatever its state
};

enum SampleFadeState : uint8_t {
    SAMPLE_FADE_NONE = 0,
    SAMPLE_FADE_RISING = 1,
    SAMPLE_FADE_FALLING = 2
};

inline constexpr uint8_t SAMPLE_CHANNEL_FROM_CACHE = 1;

struct SampleChannel {
    KitSample* handle;
    int32_t volume;  // last given to the kit, 0..127
    uint16_t rate;   // percent of the sound type's base rate, as last recorded
    uint16_t pan;    // last given to the kit
    uint16_t fade_target;
    int32_t owner;
    int16_t sample_id;
    uint8_t fade_state;  // SampleFadeState
    uint8_t fade_end;    // 1: the sample ends when the fade arrives
    uint8_t fade_step;   // volume steps per fade tick, 1..5
    uint8_t flags;       // SAMPLE_CHANNEL_FROM_CACHE
};

// The table; the channels in use are the first sample_channel_count (audio_state.h).
extern SampleChannel sample_channels[kMaxSampleChannels];

// Plays sample id (1 to the bank's count - 1) for the owner: volume 0..127, pan 0..127 (64
// centre), rate in percent (recorded only: the sample starts at its file's own rate), loops
// and mode. The channel started, or null when nothing was.
SampleChannel* play_sample(int32_t owner, int16_t id, int32_t volume, int32_t pan, uint16_t rate,
                           int8_t loops, uint8_t mode);
// Starts a sample image already in memory (image_bytes long) on a channel chosen by the mode.
SampleChannel* start_sample_on_channel(int32_t owner, int16_t id, int32_t volume, int32_t pan,
                                       uint16_t rate, int8_t loops, uint8_t mode,
                                       const uint8_t* image, uint32_t image_bytes);
// Ends one playing instance; its cache block is let go unless the sample plays elsewhere.
void stop_sample(int32_t owner, int16_t id);
// Ends the first channel of that owner and id that is not done.
void end_sample(int32_t owner, int16_t id);
// With an id: a channel of that owner and id is playing. With id 0 and an owner: any of the
// owner's channels. With both 0: the handle is playing.
bool is_sample_playing(int32_t owner, int16_t id, KitSample* handle);
// Stops every channel, every fade and the sample chain.
void stop_all_samples();
// Change the first playing channel of that owner and id.
void set_sample_volume(int32_t owner, int16_t id, int16_t volume);  // 0..127, else nothing
void set_sample_pan(int32_t owner, int16_t id, uint16_t pan);
void set_sample_rate(int32_t owner, int16_t id, int16_t percent);  // above 0
// The sound ends after the pass now playing.
void stop_sample_looping(int32_t owner, int16_t id);

SampleChannel* get_first_channel();  // null before the channels are built
SampleChannel* get_last_channel();
