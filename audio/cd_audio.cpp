/*
 * Plays the audio tracks of a CD through MSCDEX and keeps what it knows of the disc and the music
 * in the shared cd_audio record. Initialising finds the drive, fills the track table and notes the
 * volume; the track calls then look up a start and length there and send them to the drive as one
 * span. The drive is not asked when a track started by play_cd_track ends: a kit timer counts its
 * seconds down and clears current_track. The sound kit must therefore be running before that call,
 * and initialising must come before any playing.
 */
#include "audio/cd_audio.h"

#include <algorithm>
#include <cstdio>

#include "audio/audio_log.h"
#include "audio/audio_state.h"
#include "audio/cd_requests.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_startup.h"
#include "audio/kit/kit_timers.h"
#include "platform/file_fields.h"
#include "platform/mscdex.h"
#include "shell/game_clock.h"

CdAudioState cd_audio;

namespace {

constexpr int kDiskInfoTries = 4;
constexpr uint32_t kRetryMilliseconds = 1000;
constexpr uint16_t kDoneAlone = kCdStatusDone;
constexpr uint8_t kChannelBlockBytes = 9;
constexpr uint8_t kDiskInfoBytes = 7, kTrackInfoBytes = 7, kQChannelBytes = 11;
constexpr uint8_t kDeviceStatusBytes = 5;
constexpr uint16_t kNoTrack = 0xFFFF;

// A failed request is logged when the low byte of its status word is odd.
bool odd_status(uint16_t status) {
    return (status & 1) != 0;
}

bool failed(uint16_t status) {
    return (status & kCdStatusError) != 0;
}

// Clearing both fields keeps the handle from being released twice. count_down_cd_track also comes
// here, so the release can happen inside the timer's own callback.
void release_track_timer() {
    if (cd_audio.timer_active && cd_audio.timer != kNoKitTimer)
        AIL_release_timer_handle(cd_audio.timer);
    cd_audio.timer = kNoKitTimer;
    cd_audio.timer_active = 0;
}

void wait_milliseconds(uint32_t milliseconds) {
    const uint32_t start = get_milliseconds();
    // The unsigned difference stays right when the clock wraps round to zero. The loop blocks, so
    // four failed tries in read_disk_info cost about four seconds.
    while (get_milliseconds() - start < milliseconds) {
    }
}

bool audio_track(int track) {
    // The range test comes first because it guards the index into the table.
    return track >= 0 && track < kCdTrackNumbers && cd_audio.tracks[track].audio &&
           track >= cd_audio.first_track && track <= cd_audio.last_track;
}

void play_span(uint32_t start, uint32_t length) {
    // Set before the drive answers, so shutdown sends a stop even if the play request reported an
    // error.
    cd_audio.play_sent = 1;
    if (odd_status(cd_play_audio(cd_audio.drive, start, length))) audio_log("cd error--");
}

// init_cd_driver: the disc's first and last track and its lead-out, asked up to
// four times while the drive reports an error.
bool read_disk_info(uint8_t* info) {
    for (int attempt = 0; attempt < kDiskInfoTries; ++attempt) {
        info[0] = CD_AUDIO_DISK_INFO;
        const uint16_t status = cd_ioctl_input(cd_audio.drive, info, kDiskInfoBytes, false);
        if (!failed(status)) return true;
        audio_log("cd error--%s", cd_error_text(status));
        wait_milliseconds(kRetryMilliseconds);
    }
    return false;
}

// Every track's kind, start and length, starts counted from the first track.
bool read_track_table(const uint8_t* info) {
    const int first = info[1], last = info[2];
    if (first < 1 || first > last || last >= kCdTrackNumbers) {
        audio_log("cd error--the disc's track numbers are out of range");
        return false;
    }
    cd_audio.first_track = static_cast<uint8_t>(first);
    cd_audio.last_track = static_cast<uint8_t>(last);
    bool any_audio = false;
    for (int n = first; n <= last; ++n) {
        uint8_t block[kTrackInfoBytes] = {CD_AUDIO_TRACK_INFO, static_cast<uint8_t>(n)};
        const uint16_t status = cd_ioctl_input(cd_audio.drive, block, kTrackInfoBytes, false);
        if (failed(status)) audio_log("cd error--%s", cd_error_text(status));
        CdTrack& track = cd_audio.tracks[n];
        track.audio = !failed(status) && !(block[6] & kCdDataTrackControl);
        track.start = red_book_frames(file_u32(block + 2));
        any_audio |= track.audio != 0;
    }
    if (!any_audio) {
        audio_log("no da tracks to play");
        return false;
    }
    const uint32_t origin = cd_audio.tracks[first].start;
    const uint32_t lead_out = red_book_frames(file_u32(info + 3));
    for (int n = first; n <= last; ++n) {
        // The next track's start is still the raw address here, since each track is rebased only
        // after its own length is taken; rebasing in a separate earlier pass would spoil the last
        // length, as lead_out stays raw. With raw starts 150 and 10150, the first track gets
        // length 10000 and start 0, and the second gets start 10000.
        const uint32_t end = n < last ? cd_audio.tracks[n + 1].start : lead_out;
        CdTrack& track = cd_audio.tracks[n];
        // A disc whose addresses run backwards gets empty tracks, not huge ones.
        track.length = end > track.start ? end - track.start : 0;
        track.start = track.start > origin ? track.start - origin : 0;
    }
    return true;
}

// Set once a drive answers, so that a drive without a disc to play can be told from none.
bool drive_found = false;

bool init_cd_driver() {
    drive_found = false;
    // The failures below return with the request blocks still allocated; init_cd_audio frees them.
    if (!allocate_cd_request_blocks()) {
        audio_log("cannot allocate low memory");
        return false;
    }
    const MscdexAnswer installed = call_mscdex(kMscdexInstallationCheck, 0, 0, 0);
    if (installed.carry || installed.bx == 0) {
        audio_log("no cd drive or mscdex not installed");
        return false;
    }
    drive_found = true;
    cd_audio.drive = static_cast<uint8_t>(installed.cx);
    call_mscdex(kMscdexVersion, 0, 0, 0);
    uint8_t info[kDiskInfoBytes] = {};
    if (!read_disk_info(info)) return false;
    if (!allocate_cd_scratch_block()) {
        audio_log("could not allocate low memory for cd");
        return false;
    }
    audio_log("cd ok");
    if (!read_track_table(info)) return false;
    uint8_t q_channel[kQChannelBytes] = {CD_AUDIO_Q_CHANNEL};
    cd_ioctl_input(cd_audio.drive, q_channel, kQChannelBytes, false);
    return true;
}

// The first two channels get the same volume and the other two are silenced, so a difference
// between left and right is not kept.
void set_channel_volumes(uint8_t volume) {
    const uint8_t block[kChannelBlockBytes] = {
        CD_AUDIO_CHANNEL_CONTROL, 0, volume, 1, volume, 2, 0, 3, 0};
    const uint16_t status = cd_ioctl_output(cd_audio.drive, block, kChannelBlockBytes);
    if (odd_status(status)) audio_log("cd error--%d", status);
}

// At 75 frames a second, 10000 frames give minute 2 (9000 frames), second 13 (975) and frame 25.
void to_msf(uint32_t frames, CdMsf* msf) {
    msf->minute = static_cast<uint8_t>(frames / kCdFramesPerMinute);
    msf->second = static_cast<uint8_t>(frames % kCdFramesPerMinute / kCdFramesPerSecond);
    msf->frame = static_cast<uint8_t>(frames % kCdFramesPerSecond);
}

}  // namespace

// Forgets the timer handle without releasing it, so shutdown_cd_audio must come first if a track
// was started.
void reset_cd_audio() {
    cd_audio = CdAudioState{};
}

void init_cd_audio() {
    // The track timer needs the kit even when both sound and music are off. kit_running records
    // the start, and stays set if no usable disc is found below.
    if (!SoundAble && !MusicAble) {
        AIL_startup();
        kit_running = 1;
    }
    // enabled is only cleared in this function, never set: on success it stays as it was before
    // the call.
    if (!init_cd_driver()) {
        free_cd_request_blocks();
        cd_audio.enabled = 0;
        if (drive_found)
            std::fprintf(stderr,
                         "game: no CD audio: no disc with audio tracks was found; the game plays "
                         "without its CD music.\n");
        return;
    }
    uint8_t channels[kChannelBlockBytes] = {CD_AUDIO_CHANNEL_INFO};
    // The average of the two channels is halved so that 0 to 255 fits a signed byte and cannot be
    // mistaken for -1, the mark of an unknown volume. Levels 200 and 100 average 150 and are kept
    // as 75.
    if (!failed(cd_ioctl_input(cd_audio.drive, channels, kChannelBlockBytes, true)))
        cd_audio.saved_volume = static_cast<int8_t>(((channels[2] + channels[4]) / 2) / 2);
}

void shutdown_cd_audio() {
    if (!cd_audio.enabled) return;
    // Restoring the volume and stopping the drive both need the request blocks, and set_cd_volume
    // also needs enabled, so these steps come before the blocks are freed and enabled is cleared.
    if (cd_audio.saved_volume != -1) set_cd_volume(static_cast<uint8_t>(cd_audio.saved_volume));
    release_track_timer();
    if (cd_audio.play_sent) cd_stop_audio(cd_audio.drive);
    cd_audio.play_sent = 0;
    free_cd_request_blocks();
    // Without its request blocks nothing more can be asked of the drive.
    cd_audio.enabled = 0;
}

uint8_t get_cd_enabled() {
    return cd_audio.enabled;
}

void disable_cd_audio() {
    cd_audio.enabled = 0;
}

// Asking for the current track changes nothing, even while it is paused; resume_cd_audio is what
// continues it.
void play_cd_track(uint8_t track) {
    if (!cd_audio.enabled || !audio_track(track) || track == cd_audio.current_track) return;
    release_track_timer();
    stop_cd_audio();
    const CdTrack& t = cd_audio.tracks[track];
    const uint32_t seconds = t.length / kCdFramesPerSecond;
    // Rounds up to a whole number of ticks and gives an exact multiple one tick more, so the count
    // never falls short of the track. If a tick were 10 seconds, both 180 and 187 seconds would
    // give 190.
    cd_audio.seconds_left = (seconds / kCdSecondsPerTick) * kCdSecondsPerTick + kCdSecondsPerTick;
    cd_audio.timer = AIL_register_timer(count_down_cd_track);
    AIL_set_timer_period(cd_audio.timer, kCdTimerMicroseconds);
    play_span(t.start, t.length);
    AIL_start_timer(cd_audio.timer);
    cd_audio.timer_active = 1;
    cd_audio.current_track = track;
}

// Runs as the kit timer's callback. At zero it sends the drive nothing; it only clears
// current_track, so that the same track can be asked for again, and gives up the timer.
void count_down_cd_track() {
    if (cd_audio.seconds_left == 0) return;
    cd_audio.seconds_left -= std::min(cd_audio.seconds_left, kCdSecondsPerTick);
    if (cd_audio.seconds_left > 0) return;
    cd_audio.current_track = 0;
    release_track_timer();
}

void stop_cd_audio() {
    if (!cd_audio.enabled) return;
    release_track_timer();
    cd_audio.current_track = 0;
    cd_stop_audio(cd_audio.drive);
    cd_audio.play_sent = 0;
}

// Doubles the game's scale back to the drive's, undoing the halving in init_cd_audio. With the old
// volume unknown it does nothing, since shutdown could not restore it.
void set_cd_volume(uint8_t volume) {
    if (!cd_audio.enabled || cd_audio.saved_volume == -1) return;
    set_channel_volumes(static_cast<uint8_t>(std::min<int32_t>(volume, kLoudest) * 2));
}

// 0 means that no track is recorded as playing, 0xFFFF that CD audio is off.
uint16_t get_current_cd_track() {
    return cd_audio.enabled ? cd_audio.current_track : kNoTrack;
}

uint32_t get_cd_time_left() {
    return cd_audio.seconds_left;
}

// Gives the disc's last track number, which equals the number of tracks only when the first is 1.
int32_t get_cd_track_count() {
    return cd_audio.enabled ? cd_audio.last_track : -1;
}

int32_t get_cd_state() {
    return cd_audio.enabled ? 0 : -1;
}

void play_cd_range(uint8_t start_minute, uint8_t start_second, uint8_t start_frame,
                   uint8_t length_minute, uint8_t length_second, uint8_t length_frame) {
    // Also keeps the -1 that msf_to_frames returns while disabled from being cast to a huge frame
    // number.
    if (!cd_audio.enabled) return;
    play_span(static_cast<uint32_t>(msf_to_frames(start_minute, start_second, start_frame)),
              static_cast<uint32_t>(msf_to_frames(length_minute, length_second, length_frame)));
}

// Does nothing while a track is current. Data tracks are passed over until an audio track is
// found; no countdown is started, so current_track is not cleared when the music ends.
void play_cd_from_track(uint8_t track) {
    if (!cd_audio.enabled || cd_audio.current_track != 0) return;
    for (int n = std::max<int>(track, cd_audio.first_track); n <= cd_audio.last_track; ++n) {
        if (!audio_track(n)) continue;
        play_span(cd_audio.tracks[n].start, cd_audio.tracks[n].length);
        cd_audio.current_track = track;
        return;
    }
}

// The stop is sent even when the track cannot be played, so a data track's number silences the
// drive. Neither current_track nor the countdown is touched.
void play_track_number(uint8_t track) {
    if (!cd_audio.enabled) return;
    cd_stop_audio(cd_audio.drive);
    if (audio_track(track)) play_span(cd_audio.tracks[track].start, cd_audio.tracks[track].length);
}

void play_first_audio_track() {
    if (!cd_audio.enabled) return;
    for (int n = cd_audio.first_track; n <= cd_audio.last_track; ++n) {
        if (!audio_track(n)) continue;
        play_span(cd_audio.tracks[n].start, cd_audio.tracks[n].length);
        return;
    }
}

// The countdown stops with the drive; otherwise the track would be taken as finished while paused.
// current_track is kept, because resume_cd_audio does nothing without it.
void pause_cd_audio() {
    if (!cd_audio.enabled || cd_audio.current_track == 0) return;
    cd_stop_audio(cd_audio.drive);
    if (cd_audio.timer_active) AIL_stop_timer(cd_audio.timer);
}

void resume_cd_audio() {
    if (!cd_audio.enabled || cd_audio.current_track == 0) return;
    cd_resume_audio(cd_audio.drive);
    if (cd_audio.timer_active) AIL_start_timer(cd_audio.timer);
}

// The end is the first frame after the track, and both positions count from the start of the
// disc's first track. A number outside the table leaves both results unwritten.
void get_cd_track_bounds(uint8_t track, CdMsf* end, CdMsf* start) {
    if (track >= kCdTrackNumbers) return;
    const CdTrack& t = cd_audio.tracks[track];
    to_msf(t.start + t.length, end);
    to_msf(t.start, start);
}

// Only a status of exactly kCdStatusDone counts as finished, so an error or any other extra bit
// also reads as pending.
bool is_cd_request_pending() {
    uint8_t block[kDeviceStatusBytes] = {CD_DEVICE_STATUS};
    return cd_ioctl_input(cd_audio.drive, block, kDeviceStatusBytes, false) != kDoneAlone;
}

// The reverse of to_msf: 2 minutes, 13 seconds and 25 frames give 9000 + 975 + 25 = 10000.
int32_t msf_to_frames(uint8_t minute, uint8_t second, uint8_t frame) {
    if (!cd_audio.enabled) return -1;
    return static_cast<int32_t>(minute * kCdFramesPerMinute + second * kCdFramesPerSecond + frame);
}

// On -1 the result is left unwritten, so check the return value before using it.
int32_t frames_to_msf(uint32_t frames, CdMsf* msf) {
    if (!cd_audio.enabled) return -1;
    to_msf(frames, msf);
    return 0;
}
