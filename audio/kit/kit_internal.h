// The kit's own state, shared by its files; nothing outside audio/kit includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_startup.h"
#include "platform/midi_synth.h"

inline constexpr int kKitSampleHandles = 32;
inline constexpr uint32_t kKitDefaultRate = 22050;

struct KitSample {
    bool allocated;
    uint32_t status;  // KitSampleStatus
    // The sound: one image, or two buffers played in turn.
    bool double_buffered;
    const uint8_t* sound;
    uint32_t sound_bytes;
    const uint8_t* buffer[2];
    uint32_t buffer_bytes[2];
    bool buffer_full[2];
    int32_t playing_buffer;
    int32_t next_buffer;
    int32_t format;  // KitSampleFormat
    uint32_t flags;
    uint32_t rate;
    int32_t volume;
    int32_t pan;
    int32_t loops_left;  // passes left, this one included; 0 = endless
    uint64_t position;   // frames into the sound playing, 32 bits of fraction
    KitSampleCallback end_callback;
    int32_t user_data[kKitSampleUserSlots];
    // Counts every initialisation and start, so that an end-of-sample that is still waiting to
    // be delivered is known to belong to an earlier playing.
    uint32_t generation;
};

// A handle nobody holds.
inline KitSample free_sample_record() {
    KitSample sample{};
    sample.status = KIT_SAMPLE_FREE;
    return sample;
}

struct KitDigitalDriver {
    bool installed;
    uint32_t rate;
    int32_t handles;
    bool stereo;
    int32_t master_volume;
    int32_t default_volume;
    KitIoParameters io;
};

struct KitMusicDriver {
    bool installed;
    int32_t type;
    int32_t master_volume;
    KitIoParameters io;
    // The synthesiser it plays on, opened once the mixer runs (a digital driver is installed);
    // null while it cannot be heard or did not start.
    std::unique_ptr<MidiSynth> synth;
    // Why the music is silent although the driver is installed; empty when it is not.
    std::string silent_because;
    bool awe32;  // the AWE32 driver, which takes SoundFont banks
};

struct KitState {
    bool started;
    int32_t preferences[kKitPreferenceCount];
    KitAllocate allocate;
    KitRelease release;
    std::string last_error;
    KitDigitalDriver digital;
    KitMusicDriver music;
    KitSample samples[kKitSampleHandles];
};

extern KitState kit;

// Guards what the mixer reads and writes: the samples, the sequences and both drivers.
std::mutex& kit_lock();

// Records why a call failed (AIL_last_error).
void kit_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Every kit call is a pump point.
void kit_pump();

// Parts of start-up and shutdown, and the kit's share of each pump.
void kit_reset_samples();
void kit_reset_timers();
void kit_reset_sequences();
void kit_deliver_sample_events();
void kit_deliver_timers();
void kit_deliver_sequence_events();

// Called under the lock wherever a sample stops playing, is set up or is given back (its
// status becomes anything but playing): counts for kit_sample_stops.
void kit_count_sample_stop();
// Under the lock: the sample plays nothing (status 2), counted for kit_sample_stops.
inline void kit_mark_sample_done(KitSample& sample) {
    sample.status = KIT_SAMPLE_DONE;
    kit_count_sample_stop();
}
// Called by the mixer, under the lock, when a sample has played out or run dry.
void kit_queue_end_of_sample(KitSample* sample);
// Called by the mixer, under the lock: advances the playing sequences over the frames at the
// rate and adds the synthesiser's sound to sums.
void kit_render_music(int32_t* sums, uint32_t frame_count, uint32_t rate);
// Opens the music driver's synthesiser once both drivers are installed.
void kit_open_music_synth();
// Forgets a SoundFont upload under way and the bank uploaded (the driver goes).
void kit_reset_awe32();
