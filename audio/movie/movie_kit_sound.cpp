#include "audio/movie/movie_kit_sound.h"

#include <algorithm>
#include <cstring>

#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_timers.h"
#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_timer.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/ports.h"
#include "platform/timer_chip.h"

namespace {

constexpr uint32_t kLowestTimerRate = 200;
constexpr uint32_t kHalfBufferGranule = 4096;

KitDigitalDriver* movie_dig_driver = nullptr;
MovieKitClock kit_clock;
KitTimer movie_timer = kNoKitTimer;
uint32_t movie_timer_users = 0;
uint32_t movie_timer_ticks = 0;

void movie_timer_tick() {
    ++movie_timer_ticks;
}

int32_t track_format(const MovieTrack* track) {
    return (track->sixteen_bit ? 1 : 0) + (track->stereo ? 2 : 0);
}

uint32_t now_ms() {
    return read_movie_timer();
}

void init_track_sample(MovieTrack* track) {
    AIL_init_sample(track->sample);
    AIL_set_sample_type(track->sample, track_format(track),
                        track->sixteen_bit ? KIT_SAMPLE_SIGNED : 0);
    AIL_set_sample_playback_rate(track->sample, static_cast<int32_t>(track->sample_rate));
    AIL_set_sample_volume(track->sample, 127);
}

bool open_track(uint32_t, MovieTrack* track) {
    if (!movie_dig_driver) return false;
    const uint32_t least = AIL_minimum_sample_buffer_size(
        movie_dig_driver, static_cast<int32_t>(track->sample_rate), track_format(track));
    track->min_half_size = (least + 3) & ~3u;
    const uint32_t quarter = track->bytes_per_second / 4;
    track->half_size =
        std::max((quarter + kHalfBufferGranule - 1) / kHalfBufferGranule * kHalfBufferGranule,
                 track->min_half_size);
    auto* halves = static_cast<uint8_t*>(movie_alloc(2 * track->half_size));
    if (!halves) return false;
    track->half_buffers[0] = halves;
    track->half_buffers[1] = halves + track->half_size;
    track->sample = AIL_allocate_sample_handle(movie_dig_driver);
    if (!track->sample) {
        movie_free(halves);
        return false;
    }
    init_track_sample(track);
    return true;
}

void close_track(MovieTrack* track) {
    AIL_end_sample(track->sample);
    AIL_release_sample_handle(track->sample);
    movie_free(track->half_buffers[0]);
}

// Bytes of one sample frame: audio is handed over in whole frames.
uint32_t sample_frame_bytes(const MovieTrack* track) {
    return 1u << (track->sixteen_bit + track->stereo);
}

// Of the bytes handed over since the current run began, those played: estimated from the
// clock, never more than were handed over.
uint32_t played_of_loaded(const MovieTrack* track) {
    if (track->base_time == 0) return 0;
    const uint64_t since = uint64_t{now_ms() - track->base_time} * track->bytes_per_second / 1000;
    return static_cast<uint32_t>(std::min<uint64_t>(since, track->loaded_bytes));
}

// The kit has played all it was given: whatever is decoded goes over, however little, or a
// film whose frames carry less audio than the kit's smallest buffer would wait for ever on
// sound that is never handed over.
bool starving(const MovieTrack* track) {
    return played_of_loaded(track) >= track->loaded_bytes &&
           track->buffer_held >= sample_frame_bytes(track);
}

bool worth_feeding(const MovieTrack* track) {
    return track->buffer_held > track->min_half_size ||
           (track->no_data && track->buffer_held > 3) || starving(track);
}

// Hands a track's decoded audio to the half buffer the kit can take.
void feed_track(MovieTrack* track) {
    if (!worth_feeding(track)) return;
    const int32_t i = AIL_sample_buffer_ready(track->sample);
    if (i != 0 && i != 1) return;
    const uint32_t whole = track->buffer_held - track->buffer_held % sample_frame_bytes(track);
    const uint32_t n = std::min(whole, track->half_size);
    uint8_t* out = track->half_buffers[i];
    for (uint32_t left = n; left > 0;) {
        const uint32_t piece =
            std::min(left, static_cast<uint32_t>(track->buffer_end - track->buffer_read));
        std::memcpy(out, track->buffer_read, piece);
        out += piece;
        left -= piece;
        track->buffer_read += piece;
        if (track->buffer_read == track->buffer_end) track->buffer_read = track->buffer_start;
    }
    // A sample that has run dry starts again with this buffer: its clock starts again too.
    if (track->base_time == 0 || AIL_sample_status(track->sample) == KIT_SAMPLE_DONE) {
        track->base_time = std::max<uint32_t>(now_ms(), 1);
        track->played_bytes += track->loaded_bytes;
        track->loaded_bytes = 0;
    }
    AIL_load_sample_buffer(track->sample, i, track->half_buffers[i], n);
    track->loaded_bytes += n;
    track->buffer_held -= n;
}

void feed_tracks() {
    for (MovieTrack* track = movie_track_list; track; track = track->next) feed_track(track);
}

// Bytes played of the track.
uint32_t track_position(MovieTrack* track) {
    feed_tracks();
    return track->played_bytes + played_of_loaded(track);
}

void restart_track(MovieTrack* track) {
    AIL_end_sample(track->sample);
    track->played_bytes = track->loaded_bytes = track->base_time = 0;
    init_track_sample(track);
}

// Channel 0 of the timer chip runs at the rate the kit's timers interrupt at, so that its
// count tells how far the next tick has come.
void program_timer_chip(uint32_t divisor) {
    port_out8(kTimerCommandPort, kTimerProgramChannel0);
    port_out8(kTimerChannel0Port, static_cast<uint8_t>(divisor));
    port_out8(kTimerChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

// The ticks and the chip's count at one moment: read again when a tick came between them.
uint32_t latch_timer_chip(uint32_t& ticks) {
    uint32_t count;
    do {
        ticks = movie_timer_ticks;
        port_out8(kTimerCommandPort, kTimerLatchChannel0);
        count = port_in8(kTimerChannel0Port);
        count |= uint32_t{port_in8(kTimerChannel0Port)} << 8;
    } while (ticks != movie_timer_ticks);
    return count;
}

void start_kit_clock() {
    if (movie_timer_users++ > 0) return;
    movie_timer = AIL_register_timer(movie_timer_tick);
    if (movie_timer == kNoKitTimer) return;
    AIL_set_timer_frequency(movie_timer, kit_clock.rate);
    AIL_start_timer(movie_timer);
    program_timer_chip(AIL_interrupt_divisor());
    // The clock starts on a tick.
    const uint32_t first = movie_timer_ticks;
    while (movie_timer_ticks == first) pump_point();
}

// Readings are pump points: busy waits on the clock let the timer's ticks arrive. Without a
// timer of the kit (all taken) the machine's clock stands in.
uint32_t read_kit_clock() {
    pump_point();
    if (movie_timer == kNoKitTimer) return static_cast<uint32_t>(clock_microseconds() / 1000);
    uint32_t ticks;
    const uint32_t count = latch_timer_chip(ticks);
    return kit_clock.read(ticks, count);
}

void stop_kit_clock() {
    if (movie_timer_users == 0 || --movie_timer_users > 0) return;
    if (movie_timer != kNoKitTimer) AIL_release_timer_handle(movie_timer);
    movie_timer = kNoKitTimer;
}

}  // namespace

int32_t movie_use_digital_driver(uint32_t timer_rate, KitDigitalDriver* driver) {
    if (movie_timer_read_hook) return 0;
    movie_dig_driver = driver;
    kit_clock.rate = std::max(timer_rate, kLowestTimerRate);
    movie_sound_binding = {open_track, close_track, track_position, restart_track, feed_tracks};
    movie_timer_start_hook = start_kit_clock;
    movie_timer_read_hook = read_kit_clock;
    movie_timer_stop_hook = stop_kit_clock;
    return 1;
}
