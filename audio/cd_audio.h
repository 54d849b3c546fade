// CD audio: the tracks of the game's disc played through MSCDEX, the DOS CD-ROM extensions
// (platform/mscdex.h), by device requests in conventional memory. Start-up builds a table of
// the disc's tracks; a track plays with a five-second kit timer counting down its length, and
// when that runs out the track is no longer current, so the mission view's request for it
// every frame starts it again. Every failure only logs (the audio log) and leaves CD audio
// off; every call then does nothing.
#pragma once

#include <cstdint>

#include "audio/kit/kit_timers.h"

inline constexpr int kCdTrackNumbers = 100;  // track numbers 0 to 99
inline constexpr uint32_t kCdTimerMicroseconds = 5000000;
inline constexpr uint32_t kCdSecondsPerTick = 5;

struct CdTrack {
    uint32_t start;   // frames (1/75 s) from the start of the first track: its HSG sector
    uint32_t length;  // frames
    uint8_t audio;
};

struct CdMsf {
    uint8_t minute, second, frame;
};

struct CdAudioState {
    uint8_t enabled = 1;  // until start-up is off or fails
    uint8_t drive;        // the first CD drive, 0 = A:
    uint8_t first_track, last_track;
    CdTrack tracks[kCdTrackNumbers];
    uint16_t current_track;  // 0 = none
    uint32_t seconds_left;
    KitTimer timer = kNoKitTimer;
    uint8_t timer_active;
    int8_t saved_volume = -1;  // the drive's volume before the game set it, -1 = not read
    uint8_t play_sent;
};
extern CdAudioState cd_audio;

// Set up at audio start-up when its options ask for CD audio; shut down by audio shutdown.
void init_cd_audio();
void shutdown_cd_audio();
uint8_t get_cd_enabled();
// Clears the enabled byte (audio start-up, when CD audio is not wanted).
void disable_cd_audio();
// Back to the state before start-up (tests, and a start-up after a shutdown).
void reset_cd_audio();

// Starts the track unless it is the one playing, so calling it every frame keeps it going.
void play_cd_track(uint8_t track);
// Stops playback, releases the track timer, clears the current track.
void stop_cd_audio();
void set_cd_volume(uint8_t volume);  // 0 to 127; above counts as 127
// The track timer's callback, every five seconds.
void count_down_cd_track();

uint16_t get_current_cd_track();  // 0xFFFF when CD audio is off
uint32_t get_cd_time_left();      // seconds
int32_t get_cd_track_count();     // the last track, -1 when CD audio is off
int32_t get_cd_state();           // 0, -1 when CD audio is off
// Plays the span given by its start and length, without the repeat timer.
void play_cd_range(uint8_t start_minute, uint8_t start_second, uint8_t start_frame,
                   uint8_t length_minute, uint8_t length_second, uint8_t length_frame);
// When nothing is current: plays the first audio track from `track` on, without the repeat
// timer, and records `track` as current.
void play_cd_from_track(uint8_t track);
// Stops, then plays the track when it is an audio track of the disc.
void play_track_number(uint8_t track);
void play_first_audio_track();
// Stop and resume the current track and its timer.
void pause_cd_audio();
void resume_cd_audio();
// The track's end (the next track's start) and its start.
void get_cd_track_bounds(uint8_t track, CdMsf* end, CdMsf* start);
// False only when the drive answers a device-status request with "done" and nothing else.
bool is_cd_request_pending();
int32_t msf_to_frames(uint8_t minute, uint8_t second, uint8_t frame);  // -1 when off
int32_t frames_to_msf(uint32_t frames, CdMsf* msf);                    // 0, -1 when off
