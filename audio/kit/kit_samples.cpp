/*
 * Keeps the fixed table of sample handles through which the game plays sound. The calls change a
 * sample's record under the kit lock, and the mixer uses the same records under that lock on the
 * audio device's thread. A handle is allocated, given a sound file image or a pair of buffers, and
 * played; when it runs out the mixer queues an end event, and kit_deliver_sample_events later runs
 * the callback. A counter of stops lets the game notice a change without taking the lock.
 */
#include "audio/kit/kit_samples.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "audio/kit/kit_internal.h"
#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_sample_files.h"
#include "platform/audio_output.h"

namespace {

constexpr int kEventRing = 64;
constexpr uint32_t kInitialRate = 11025;
constexpr int32_t kCentrePan = 64;
// Device pulls a double buffer must outlast.
constexpr uint32_t kPullsCovered = 2;
constexpr uint32_t kFramesPerPull = 512;

struct EndEvent {
    KitSample* sample;
    uint32_t generation;
};
// The first event_count entries are waiting; what lies behind them is left over. Guarded by the
// kit's lock.
EndEvent end_events[kEventRing];
// Written under the kit's lock; read without it first, so that a pump with nothing to deliver
// (nearly every one) takes no lock.
std::atomic<int> event_count = 0;
// Written under the kit's lock, read by the game without it.
std::atomic<uint32_t> sample_stops = 0;

// Accepts only pointers into the kit's own table, so callers can ignore null, foreign and released
// handles alike. Call it under the lock, as the allocated flag can change.
bool usable(const KitSample* sample) {
    return sample && sample >= kit.samples && sample < kit.samples + kKitSampleHandles &&
           sample->allocated;
}

uint32_t frame_bytes(int32_t format) {
    return ((format & 1) ? 2u : 1u) * ((format & 2) ? 2u : 1u);
}

// The user data stays: its owner keeps its own notes there across initialisations.
void set_defaults(KitSample& s) {
    // Saved before the record is wiped, and one higher, so that an end event queued before this
    // initialisation no longer matches. The end callback is wiped and has to be registered again.
    const uint32_t generation = s.generation + 1;
    int32_t user_data[kKitSampleUserSlots];
    std::copy(std::begin(s.user_data), std::end(s.user_data), user_data);
    s = KitSample{};
    std::copy(std::begin(user_data), std::end(user_data), s.user_data);
    s.allocated = true;
    kit_mark_sample_done(s);
    s.format = KIT_FORMAT_8_BIT_MONO;
    s.rate = kInitialRate;
    s.volume = kit.digital.default_volume;
    s.pan = kCentrePan;
    s.loops_left = 1;
    s.playing_buffer = 0;
    s.next_buffer = 0;
    s.generation = generation;
}

}  // namespace

void kit_reset_samples() {
    std::lock_guard<std::mutex> hold(kit_lock());
    for (KitSample& sample : kit.samples) sample = free_sample_record();
    event_count = 0;
    kit_count_sample_stop();
}

void kit_count_sample_stop() {
    sample_stops.fetch_add(1, std::memory_order_release);
}

void kit_queue_end_of_sample(KitSample* sample) {
    const int count = event_count.load(std::memory_order_relaxed);
    // When 64 events are waiting a further one is dropped, and that end then shows only in the
    // sample's status.
    if (!sample->end_callback || count == kEventRing) return;
    end_events[count] = {sample, sample->generation};
    event_count.store(count + 1, std::memory_order_release);
}

void kit_deliver_sample_events() {
    if (event_count.load(std::memory_order_acquire) == 0) return;
    EndEvent due[kEventRing];
    int count;
    {
        std::lock_guard<std::mutex> hold(kit_lock());
        count = event_count.load(std::memory_order_relaxed);
        std::copy(end_events, end_events + count, due);
        // Emptied before the first callback runs, so a callback that leads back into this function
        // does not find the same events again.
        event_count.store(0, std::memory_order_relaxed);
    }
    for (int i = 0; i < count; ++i) {
        KitSampleCallback callback = nullptr;
        {
            std::lock_guard<std::mutex> hold(kit_lock());
            KitSample* s = due[i].sample;
            // Looked up afresh for each event, because an earlier callback may have released or
            // restarted this sample. The callback itself runs with the lock free: it may make kit
            // calls, and they take the same non-recursive mutex.
            if (s->allocated && s->generation == due[i].generation) callback = s->end_callback;
        }
        if (callback) callback(due[i].sample);
    }
}

KitSample* AIL_allocate_sample_handle(KitDigitalDriver* driver) {
    kit_pump();
    if (driver != &kit.digital || !kit.digital.installed) return nullptr;
    std::lock_guard<std::mutex> hold(kit_lock());
    int in_use = 0;
    for (const KitSample& sample : kit.samples) in_use += sample.allocated ? 1 : 0;
    // The limit is the number of handles fixed at install, 1 to 32, which may be lower than the
    // table holds.
    if (in_use >= kit.digital.handles) {
        kit_fail("all %d sample handles are taken", kit.digital.handles);
        return nullptr;
    }
    for (KitSample& sample : kit.samples) {
        if (sample.allocated) continue;
        sample = free_sample_record();
        set_defaults(sample);
        return &sample;
    }
    return nullptr;
}

void AIL_release_sample_handle(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return;
    const uint32_t generation = sample->generation + 1;
    *sample = free_sample_record();
    sample->generation = generation;
    kit_count_sample_stop();
}

namespace {

// The parts of the calls that set a sample up, each under the lock with a usable sample.
int32_t take_sound(KitSample& sample, const KitSoundData& data, const char* why) {
    // Stopping and dropping the old sound first means that a refused file leaves the sample with
    // nothing for start() to play, not with its former sound.
    kit_mark_sample_done(sample);
    sample.double_buffered = false;
    sample.sound = nullptr;
    sample.sound_bytes = 0;
    if (why) {
        kit_fail("the sample file is refused: %s", why);
        return 0;
    }
    sample.sound = data.sound;
    sample.sound_bytes = data.bytes;
    sample.rate = data.rate;
    sample.format = data.format;
    sample.flags = data.flags;
    return 1;
}

void start(KitSample& sample) {
    // Double-buffered samples start when a buffer is loaded, not here.
    if (sample.double_buffered || !sample.sound) return;
    sample.position = 0;
    sample.status = KIT_SAMPLE_PLAYING;
    ++sample.generation;
}

void set_volume(KitSample& sample, int32_t volume) {
    sample.volume = std::clamp(volume, 0, 127);
}

void set_pan(KitSample& sample, int32_t pan) {
    sample.pan = std::clamp(pan, 0, 127);
}

void set_loop_count(KitSample& sample, int32_t count) {
    // 0 means endless, so negative counts loop for ever too. The mixer counts this same field down
    // to 1, so a sample that has looped to its end plays a single pass when started again unless
    // the count is set anew.
    sample.loops_left = std::max(count, 0);
}

}  // namespace

void AIL_init_sample(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample)) set_defaults(*sample);
}

int32_t AIL_set_sample_file(KitSample* sample, const void* image, uint32_t image_bytes,
                            int32_t /*block*/) {
    kit_pump();
    KitSoundData data;
    // Parsing needs only the image, so it is done before the lock is taken and does not hold up
    // the mixer.
    const char* why = read_sample_file(image, image_bytes, &data);
    std::lock_guard<std::mutex> hold(kit_lock());
    return usable(sample) ? take_sound(*sample, data, why) : 0;
}

int32_t kit_start_sample_file(KitSample* sample, const void* image, uint32_t image_bytes,
                              const KitSampleStart& how) {
    kit_pump();
    KitSoundData data;
    const char* why = read_sample_file(image, image_bytes, &data);
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return 0;
    // The lock is held from here past start(), so the mixer never meets a half-prepared sample.
    // The defaults come first because they would wipe the sound and settings that follow; a pan
    // the caller does not set stays at the centre.
    set_defaults(*sample);
    if (!take_sound(*sample, data, why)) return 0;
    set_volume(*sample, how.volume);
    if (how.set_pan) set_pan(*sample, how.pan);
    set_loop_count(*sample, how.loop_count);
    start(*sample);
    return 1;
}

void AIL_set_sample_type(KitSample* sample, int32_t format, uint32_t flags) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return;
    sample->format = format & 3;
    sample->flags = flags & KIT_SAMPLE_SIGNED;
}

void AIL_start_sample(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample)) start(*sample);
}

void AIL_end_sample(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return;
    // Queues no end event, unlike a sound that runs out in the mixer. Both buffers are marked
    // empty so that loading can begin again.
    kit_mark_sample_done(*sample);
    sample->buffer_full[0] = sample->buffer_full[1] = false;
}

void AIL_set_sample_playback_rate(KitSample* sample, int32_t hz) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    // A rate of zero or less is ignored. The mixer works out its step anew for each chunk, so a
    // change is heard while the sample plays.
    if (usable(sample) && hz > 0)
        sample->rate = static_cast<uint32_t>(std::min<int64_t>(hz, kHighestSampleRate));
}

void AIL_set_sample_volume(KitSample* sample, int32_t volume) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample)) set_volume(*sample, volume);
}

void AIL_set_sample_pan(KitSample* sample, int32_t pan) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample)) set_pan(*sample, pan);
}

void AIL_set_sample_loop_count(KitSample* sample, int32_t count) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample)) set_loop_count(*sample, count);
}

uint32_t AIL_sample_status(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    return usable(sample) ? sample->status : static_cast<uint32_t>(KIT_SAMPLE_FREE);
}

uint32_t kit_sample_statuses(KitSample* const* samples, int32_t count, uint32_t* statuses) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    for (int32_t i = 0; i < count; ++i)
        statuses[i] =
            usable(samples[i]) ? samples[i]->status : static_cast<uint32_t>(KIT_SAMPLE_FREE);
    // Read under the same lock as the statuses, so the two belong together: while
    // kit_sample_stops() still returns this value, no sample reported as playing has stopped.
    return sample_stops.load(std::memory_order_relaxed);
}

uint32_t kit_sample_stops() {
    return sample_stops.load(std::memory_order_acquire);
}

uint32_t AIL_sample_position(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return 0;
    const uint32_t bytes = sample->double_buffered ? sample->buffer_bytes[sample->playing_buffer]
                                                   : sample->sound_bytes;
    // The upper 32 bits of position are whole frames; frame 100 of 16-bit stereo is byte 400. The
    // mixer can step past the end, hence the cap below.
    const uint64_t played = (sample->position >> 32) * frame_bytes(sample->format);
    return static_cast<uint32_t>(std::min<uint64_t>(played, bytes));
}

uint32_t AIL_minimum_sample_buffer_size(KitDigitalDriver* driver, int32_t rate, int32_t format) {
    kit_pump();
    const uint32_t output =
        driver == &kit.digital && kit.digital.installed ? kit.digital.rate : kKitDefaultRate;
    const uint64_t source_rate =
        static_cast<uint64_t>(std::clamp<int64_t>(rate, 1, kHighestSampleRate));
    // Rounded up to whole frames and then to 4 bytes. For 6000 Hz 8-bit mono into 22050 Hz, 1024 x
    // 6000 / 22050 is 278.6, which makes 279 frames and 280 bytes.
    const uint64_t frames = (kPullsCovered * kFramesPerPull * source_rate + output - 1) / output;
    const uint64_t bytes = frames * frame_bytes(format);
    return static_cast<uint32_t>((bytes + 3) & ~uint64_t{3});
}

int32_t AIL_sample_buffer_ready(KitSample* sample) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    // -1 means that nothing can be loaded now. A sample not yet double-buffered answers 0, the
    // buffer to begin with; after that the answer is the one opposite the last loaded.
    if (!usable(sample)) return -1;
    if (!sample->double_buffered) return 0;
    return sample->buffer_full[sample->next_buffer] ? -1 : sample->next_buffer;
}

void AIL_load_sample_buffer(KitSample* sample, int32_t buffer, const void* data, uint32_t bytes) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample) || buffer < 0 || buffer > 1) return;
    // The first buffer loaded takes the place of a single sound. Marking the sample done makes the
    // test further down start it with this buffer.
    if (!sample->double_buffered) {
        sample->double_buffered = true;
        sample->sound = nullptr;
        kit_mark_sample_done(*sample);
    }
    // Only the pointer is kept, so the caller must leave the data alone until the mixer has
    // finished with this buffer. Null counts as a loaded buffer of no frames, which the mixer
    // passes straight over.
    sample->buffer[buffer] = static_cast<const uint8_t*>(data);
    sample->buffer_bytes[buffer] = data ? bytes : 0;
    sample->buffer_full[buffer] = true;
    sample->next_buffer = buffer ^ 1;
    if (sample->status != KIT_SAMPLE_PLAYING) {
        sample->playing_buffer = buffer;
        sample->position = 0;
        sample->status = KIT_SAMPLE_PLAYING;
    }
}

KitSampleCallback AIL_register_EOS_callback(KitSample* sample, KitSampleCallback callback) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample)) return nullptr;
    const KitSampleCallback previous = sample->end_callback;
    sample->end_callback = callback;
    return previous;
}

void AIL_set_sample_user_data(KitSample* sample, int32_t index, int32_t value) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (usable(sample) && index >= 0 && index < kKitSampleUserSlots)
        sample->user_data[index] = value;
}

int32_t AIL_sample_user_data(KitSample* sample, int32_t index) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sample) || index < 0 || index >= kKitSampleUserSlots) return 0;
    return sample->user_data[index];
}
