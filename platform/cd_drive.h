// The machine's CD-ROM drive, D:, with MSCDEX on the multiplex interrupt (platform/mscdex.h
// gives the calls and requests). The disc is the folder "cdaudio" of the game's folder, read
// when the installation check is made: "trackNN.<ext>" is audio track NN (2 to 99), a sound
// file of any kind platform/cd_track_files.h reads. Track 1, and every number up to the
// highest without a playable file, is a data track of two seconds. The tracks follow one
// another from 00:02:00 without gaps; an audio track lasts its file's length rounded up to
// whole frames. Without the folder there is no CD drive; an empty folder is a drive without
// a disc, which answers requests with "drive not ready"; a folder without a playable track
// holds a disc of data track 1 alone.
//
// A playing drive's sound goes into the sound kit's mixer, as a CD drive's audio cable goes
// into the sound card: the mixer pulls it on the audio thread, and the play moves on with
// the frames pulled. Outputs 0 and 1 of the audio channel control are the left and right
// side, each taking the input channel it names (0 left, 1 right, others silent) at volume
// 0..255.
#pragma once

#include <cstdint>

inline constexpr char kCdDiscFolder[] = "cdaudio";
inline constexpr uint8_t kCdDriveNumber = 3;  // D:
inline constexpr uint16_t kMscdexVersionNumber = 0x0215;

// Puts MSCDEX on the multiplex interrupt (function 15h); the disc is read at each
// installation check. Removing takes the drive away and stops its sound.
void install_cd_drive();
void remove_cd_drive();

// Adds frame_count stereo frames of the drive's sound at the rate to sums (left, right
// interleaved, at the scale of 16-bit samples).
void cd_drive_render(int32_t* sums, uint32_t frame_count, uint32_t rate);

// What the drive is doing, for tests.
struct CdDriveState {
    bool disc;
    bool playing;
    bool paused;
    uint32_t position;  // HSG sector now reached
    uint32_t play_end;  // HSG sector the play stops at
    uint8_t volume[4];
    uint32_t plays_started;  // PLAY AUDIO requests taken
};
CdDriveState cd_drive_state();
