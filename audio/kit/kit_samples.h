// Sample handles: each plays one sound at a time, from a sample file image in memory or from
// two buffers that its owner refills in turn. The kit reads the sound straight from the
// caller's memory while the sample plays (status 4), so that memory must stay in place and
// unchanged until the status is 2 (done); AIL_end_sample and AIL_init_sample end the reading
// at once.
#pragma once

#include <cstdint>

struct KitDigitalDriver;
struct KitSample;

enum KitSampleStatus : uint32_t {
    KIT_SAMPLE_FREE = 1,  // the handle has been released
    KIT_SAMPLE_DONE = 2,  // nothing playing (never started, ended, played out, ran dry)
    KIT_SAMPLE_PLAYING = 4,
};

// Sample formats (AIL_set_sample_type): bit 0 16-bit samples, bit 1 stereo (left first).
enum KitSampleFormat : int32_t {
    KIT_FORMAT_8_BIT_MONO = 0,
    KIT_FORMAT_16_BIT_MONO = 1,
    KIT_FORMAT_8_BIT_STEREO = 2,
    KIT_FORMAT_16_BIT_STEREO = 3,
};
// Sample flags: bit 0 signed samples (8-bit samples are unsigned without it, 16-bit signed
// with it).
inline constexpr uint32_t KIT_SAMPLE_SIGNED = 1;

inline constexpr int kKitSampleUserSlots = 8;

// A handle of the driver, or null when all it offers are taken.
KitSample* AIL_allocate_sample_handle(KitDigitalDriver* driver);
void AIL_release_sample_handle(KitSample* sample);
// Ends any playing and sets the defaults: 11025 Hz 8-bit unsigned mono, the default volume,
// pan 64, loop count 1, no sound data, no end-of-sample callback. Status 2. The user data is
// kept (a new handle starts with zeros).
void AIL_init_sample(KitSample* sample);
// Takes the format, rate and sound of a sample file image of image_bytes bytes (see
// kit_sample_files.h); block chooses a part of multi-part files and is not needed for ours.
// 1, or 0 when the image is refused (the reason in AIL_last_error; the sample keeps no sound).
int32_t AIL_set_sample_file(KitSample* sample, const void* image, uint32_t image_bytes,
                            int32_t block);
void AIL_set_sample_type(KitSample* sample, int32_t format, uint32_t flags);

// How kit_start_sample_file sets the sample up.
struct KitSampleStart {
    int32_t volume;
    bool set_pan;  // false: the pan stays as initialisation leaves it
    int32_t pan;
    int32_t loop_count;
};
// A new sound on the handle as one kit call, with one pump and one lock: AIL_init_sample,
// AIL_set_sample_file, AIL_set_sample_volume, AIL_set_sample_pan, AIL_set_sample_loop_count
// and AIL_start_sample in turn. A storm of explosions starts dozens of sounds a turn. 0 when
// the image is refused: the sample is then initialised and keeps no sound, as after
// AIL_set_sample_file.
int32_t kit_start_sample_file(KitSample* sample, const void* image, uint32_t image_bytes,
                              const KitSampleStart& how);
// Plays the sound set by AIL_set_sample_file from its start; nothing without one.
void AIL_start_sample(KitSample* sample);
// Stops at once: status 2. No end-of-sample callback follows.
void AIL_end_sample(KitSample* sample);
void AIL_set_sample_playback_rate(KitSample* sample, int32_t hz);  // 1..192000
void AIL_set_sample_volume(KitSample* sample, int32_t volume);     // 0..127, clamped
void AIL_set_sample_pan(KitSample* sample, int32_t pan);           // 0 left .. 127 right, clamped
// Passes to play: 0 repeats until stopped, n plays n times. While the sample plays it counts
// the passes left, this one included, so 1 ends the sound after the pass now playing.
void AIL_set_sample_loop_count(KitSample* sample, int32_t count);
uint32_t AIL_sample_status(KitSample* sample);
// What AIL_sample_status gives for each of count handles, read as one kit call: a search over
// every channel then costs one pump and one lock, not one of each per handle. Gives
// kit_sample_stops as it stood when the statuses were read.
uint32_t kit_sample_statuses(KitSample* const* samples, int32_t count, uint32_t* statuses);
// How many times since start-up a sample has stopped playing, been set up or been given
// back. It is read without a pump or the lock: while it stays as it was when statuses were
// read, no handle seen busy then (playing, or given back) has become free.
uint32_t kit_sample_stops();
// Bytes of sound played from the start of the image, or of the buffer now playing.
uint32_t AIL_sample_position(KitSample* sample);
// Bytes a double buffer needs at least at the rate and format, so that the mixer never runs
// dry between two refills at the frame rate.
uint32_t AIL_minimum_sample_buffer_size(KitDigitalDriver* driver, int32_t rate, int32_t format);

// Double buffers: AIL_sample_buffer_ready names the buffer (0 or 1) that may be loaded next,
// or -1 while both hold sound not yet played. Loading one (bytes in the sample's format, read
// in place) starts the sample when it is not playing; the buffers then play in turn. When
// the buffer playing ends and the other has not been loaded the sample has run dry: status 2
// and the end-of-sample callback, and the next load starts it again.
int32_t AIL_sample_buffer_ready(KitSample* sample);
void AIL_load_sample_buffer(KitSample* sample, int32_t buffer, const void* data, uint32_t bytes);

// Runs when the sample has played its last pass or run dry (not after AIL_end_sample); it is
// dropped when the sample is initialised or started again before it is delivered. Returns the
// previous callback.
using KitSampleCallback = void (*)(KitSample* sample);
KitSampleCallback AIL_register_EOS_callback(KitSample* sample, KitSampleCallback callback);
void AIL_set_sample_user_data(KitSample* sample, int32_t index, int32_t value);  // index 0..7
int32_t AIL_sample_user_data(KitSample* sample, int32_t index);
