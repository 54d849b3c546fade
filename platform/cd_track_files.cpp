/*
 * Opens sound files through libsndfile and serves each one as 16-bit stereo frames, whatever its
 * channel count. open_cd_track_file checks the channels, rate, length and seekability before it
 * builds the track object, so the reading methods rely on one or two channels without testing
 * again. From then on the object owns the library's handle and closes it when destroyed.
 */
#include "platform/cd_track_files.h"

#include <sndfile.h>

#include <string>
#include <vector>
#include "platform/audio_output.h"

namespace {

constexpr int kLowestTrackRate = 1000;

class SoundFileTrack : public CdTrackFile {
  public:
    SoundFileTrack(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SoundFileTrack() override { sf_close(file_); }

    uint32_t rate() const override { return static_cast<uint32_t>(info_.samplerate); }
    uint64_t frames() const override { return static_cast<uint64_t>(info_.frames); }

    bool seek(uint64_t frame) override {
        if (frame > frames()) return false;
        return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
    }

    // The caller's buffer must hold 2 * count samples, as count is in frames. A mono file is read
    // into mono_ first and spread from there: samples 5, 9 become 5, 5, 9, 9.
    uint32_t read(int16_t* stereo, uint32_t count) override {
        if (info_.channels == 2) {
            const sf_count_t got = sf_readf_short(file_, stereo, count);
            return got > 0 ? static_cast<uint32_t>(got) : 0;
        }
        mono_.resize(count);
        const sf_count_t got = sf_readf_short(file_, mono_.data(), count);
        if (got <= 0) return 0;
        for (sf_count_t i = 0; i < got; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono_[i];
        return static_cast<uint32_t>(got);
    }

  private:
    SNDFILE* file_;
    SF_INFO info_;
    std::vector<int16_t> mono_;
};

// The library's reasons end a sentence of their own; ours go inside the game's sentence.
std::string without_closing_stop(const char* text) {
    std::string reason = text ? text : "it cannot be read as sound";
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

}  // namespace

std::unique_ptr<CdTrackFile> open_cd_track_file(const std::string& path, std::string* why) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // A failed open leaves no handle to ask, so the library is asked for its general error
        // with null.
        if (why) *why = without_closing_stop(sf_strerror(nullptr));
        return nullptr;
    }
    // Each later test overwrites an earlier reason, so the last one that fails is reported.
    const char* refusal = nullptr;
    if (info.channels < 1 || info.channels > 2) refusal = "it has more than two channels";
    // The signed comparison comes first, so a negative rate never reaches the cast to unsigned.
    if (info.samplerate < kLowestTrackRate ||
        static_cast<uint32_t>(info.samplerate) > kHighestSampleRate)
        refusal = "its rate is out of range";
    if (info.frames <= 0) refusal = "it holds no sound";
    if (!info.seekable) refusal = "it cannot be played from a place inside it";
    if (refusal) {
        sf_close(file);
        if (why) *why = refusal;
        return nullptr;
    }
    return std::make_unique<SoundFileTrack>(file, info);
}
