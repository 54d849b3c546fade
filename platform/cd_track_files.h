// The audio tracks of the emulated CD: one sound file per track, read through libsndfile, so
// any format it reads will do (WAV, FLAC, Ogg Vorbis, ...), mono or stereo, at any rate from
// 1000 to 192000 Hz.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CdTrackFile {
  public:
    virtual ~CdTrackFile() = default;
    virtual uint32_t rate() const = 0;
    virtual uint64_t frames() const = 0;
    // Moves to a frame; false when it lies beyond the end or the file cannot seek.
    virtual bool seek(uint64_t frame) = 0;
    // Reads up to count frames as interleaved stereo 16-bit samples (a mono file on both
    // sides); the frames read, 0 at the end or when the file fails.
    virtual uint32_t read(int16_t* stereo, uint32_t count) = 0;
};

// The track file at the host path, or null with the reason when it is not a sound file the
// drive plays (unreadable, empty, more than two channels, a rate out of range).
std::unique_ptr<CdTrackFile> open_cd_track_file(const std::string& path, std::string* why);
