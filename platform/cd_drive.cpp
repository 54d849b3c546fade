/*
 * Answers MSCDEX calls for a CD drive whose disc is a folder of track files, and mixes the playing
 * track into the sound output. An installation check reads the folder and lays the tracks out on
 * one sector line; until one has found the folder, device requests are refused. A device request
 * is copied out of the game's memory, checked, carried out on the shared drive state and answered
 * through its status word. Rendering advances the same state frame by frame, so both sides take
 * one lock.
 */
#include "platform/cd_drive.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "platform/cd_track_files.h"
#include "platform/dos_paths.h"
#include "platform/file_fields.h"
#include "platform/mscdex.h"
#include "platform/multiplex.h"

namespace {

constexpr uint8_t kMscdexFunction = 0x15;
constexpr int kLowestAudioTrack = 2;
constexpr int kHighestTrack = 99;
constexpr uint32_t kDataTrackFrames = 2 * kCdFramesPerSecond;
constexpr uint32_t kBufferFrames = 2048;
constexpr uint32_t kFullVolume = 255;
constexpr uint32_t kAudioAndDataStatus = 0x0010, kHsgAndRedBookStatus = 0x0200;
constexpr uint32_t kNoDiscStatus = 0x0800;
constexpr uint8_t kAudioControl = 0x01;

struct Track {
    bool audio = false;
    uint32_t start = 0;   // HSG sector
    uint32_t length = 0;  // frames of 1/75 s
    // Null for track 1 and for any number without a playable file; such a track plays as silence
    // and counts as data.
    std::unique_ptr<CdTrackFile> file;

    // A data track is silence counted in frames of the disc.
    uint32_t source_rate() const { return file ? file->rate() : kCdFramesPerSecond; }
    // With a rate of 75 and its length as frame count, a track without a file goes through the
    // same position arithmetic as one with a file.
    uint64_t source_frames() const { return file ? file->frames() : length; }
};

struct Drive {
    bool present = false;       // the disc folder was there at the last installation check
    bool disc = false;          // and it held a playable track
    std::vector<Track> tracks;  // by number, 0 unused
    int first = 0, last = 0;
    uint32_t lead_out = 0;  // HSG
    bool playing = false, paused = false;
    int track = 0;        // where the play is
    // The high half is the whole frame and the low half the fraction, so 0x80000000 is half a
    // frame.
    uint64_t source = 0;  // frame of the track's file, 32 bits of fraction
    // HSG sector at which the play stops; it is not itself played.
    uint32_t play_end = 0;
    // Which source channel feeds each output: 0 left, 1 right, anything else silence. Four outputs
    // are stored and reported back, but the mix uses the first two.
    uint8_t input[4] = {0, 1, 2, 3};
    uint8_t volume[4] = {kFullVolume, kFullVolume, 0, 0};
    uint32_t plays_started = 0;
    // Decoded frames of the track playing, from buffer_start.
    std::vector<int16_t> buffer = std::vector<int16_t>(2 * kBufferFrames);
    // 0 marks the buffer as holding nothing usable.
    int buffer_track = 0;
    uint64_t buffer_start = 0;
    uint32_t buffer_count = 0;
};

// Guards drive. The functions below up to device_request expect the caller to hold it and must not
// take it again, since std::mutex is not recursive.
std::mutex drive_lock;
Drive drive;

// ---- the disc ----

// The number of a track file's name ("track07.wav"), or 0.
int track_number(const std::string& name) {
    // Two digits and the dot in eighth place are required, in any letter case: "Track07.wav" gives
    // 7, while "track7.wav" and "track007.wav" give 0.
    if (name.size() < 8 || strncasecmp(name.c_str(), "track", 5) != 0 || name[7] != '.') return 0;
    if (!std::isdigit(static_cast<unsigned char>(name[5])) ||
        !std::isdigit(static_cast<unsigned char>(name[6])))
        return 0;
    const int number = (name[5] - '0') * 10 + (name[6] - '0');
    // Number 1 is turned away, so the first track is laid out as data even if a file carries that
    // number.
    return number >= kLowestAudioTrack && number <= kHighestTrack ? number : 0;
}

uint32_t frames_of(const CdTrackFile& file) {
    // Rounds up so that a last partial sector still belongs to the track: at 44100 Hz, 44100
    // frames make 75 sectors and 44101 make 76.
    const uint64_t frames = (file.frames() * kCdFramesPerSecond + file.rate() - 1) / file.rate();
    return static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX / 4));
}

// Starts from a stopped, empty drive, so checking the installation again ends any play. Channel
// settings and the count of plays are kept.
void read_disc() {
    drive.present = drive.disc = false;
    drive.tracks.clear();
    drive.playing = drive.paused = false;
    drive.buffer_track = 0;
    DosPath folder;
    std::error_code error;
    if (!dos_resolve(kCdDiscFolder, &folder) || !std::filesystem::is_directory(folder.host, error))
        return;
    drive.present = true;
    std::vector<Track> tracks(kHighestTrack + 1);
    int last = 0;
    bool empty = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder.host, error)) {
        empty = false;
        const int number = track_number(entry.path().filename().string());
        // When two names give the same number, the first that opens wins; a file that failed to
        // open leaves the number free for a later one.
        if (number == 0 || tracks[number].file) continue;
        std::string why;
        tracks[number].file = open_cd_track_file(entry.path().string(), &why);
        if (!tracks[number].file) {
            std::fprintf(stderr, "game: the CD track %s cannot be played: %s.\n",
                         dos_display_name(entry.path().c_str()).c_str(), why.c_str());
            continue;
        }
        tracks[number].audio = true;
        last = std::max(last, number);
    }
    // An empty folder is a drive with no disc in it: present stays set, disc does not.
    if (empty) return;
    // Any entry at all makes a disc; without a playable file it consists of the data track alone.
    last = std::max(last, 1);
    uint32_t at = 0;
    // Lays the tracks end to end from sector 0, filling gaps in the numbering with two-second data
    // tracks. With files 2 and 4 alone and track 2 being 7500 sectors long, the starts are 0, 150,
    // 7650 and 7800.
    for (int n = 1; n <= last; ++n) {
        tracks[n].start = at;
        tracks[n].length = tracks[n].audio ? frames_of(*tracks[n].file) : kDataTrackFrames;
        at += tracks[n].length;
    }
    tracks.resize(static_cast<size_t>(last) + 1);
    drive.tracks = std::move(tracks);
    drive.first = 1;
    drive.last = last;
    drive.lead_out = at;
    drive.disc = true;
}

// The track holding an HSG sector, or 0.
int track_at(uint32_t sector) {
    for (int n = drive.first; n <= drive.last; ++n) {
        const Track& t = drive.tracks[n];
        // The end is exclusive, so a sector on a boundary belongs to the later track and the
        // lead-out sector to none.
        if (sector >= t.start && sector < t.start + t.length) return n;
    }
    return 0;
}

// Current HSG sector, rounded down, or 0 when no track is selected. In a 22050 Hz track starting
// at sector 150, frame 44100 is 150 sectors in, which gives 300.
uint32_t position() {
    if (drive.track == 0) return 0;
    const Track& t = drive.tracks[drive.track];
    return t.start +
           static_cast<uint32_t>((drive.source >> 32) * kCdFramesPerSecond / t.source_rate());
}

void move_to(uint32_t sector) {
    drive.track = track_at(sector);
    if (drive.track == 0) return;
    const Track& t = drive.tracks[drive.track];
    // The reverse of position(): 10 sectors into a 44100 Hz track is frame 5880. Multiplying in 64
    // bits before dividing keeps the precision, and the fraction starts at zero.
    drive.source = (uint64_t{sector - t.start} * t.source_rate() / kCdFramesPerSecond) << 32;
}

// ---- the sound ----

// Makes frames `frame` and the one after it (when the file has it) readable from the buffer;
// false when the file cannot be read there.
bool buffer_frames(const Track& t, uint64_t frame) {
    // The last frame has no successor and stands in for it. The track must have at least one
    // frame, or the subtraction wraps; cd_drive_render ensures this by passing over finished
    // tracks first.
    const uint64_t last_needed = std::min(frame + 1, t.source_frames() - 1);
    // Both frames must be buffered. With frames 0 to 2047 held, frame 2047 also needs 2048, so the
    // buffer is refilled starting at 2047.
    if (drive.buffer_track == drive.track && frame >= drive.buffer_start &&
        last_needed < drive.buffer_start + drive.buffer_count)
        return true;
    // Marked unusable before the file is touched, so a failed seek or read cannot leave old frames
    // looking valid.
    drive.buffer_track = 0;
    if (!t.file->seek(frame)) return false;
    drive.buffer_count = t.file->read(drive.buffer.data(), kBufferFrames);
    if (drive.buffer_count == 0) return false;
    drive.buffer_track = drive.track;
    drive.buffer_start = frame;
    return true;
}

int32_t side(int32_t left, int32_t right, int output) {
    const int32_t in = drive.input[output] == 0 ? left : drive.input[output] == 1 ? right : 0;
    return in * drive.volume[output] / static_cast<int32_t>(kFullVolume);
}

// Adds one output frame of the track playing; false when the play cannot go on.
bool add_frame(int32_t* sum, const Track& t) {
    const uint64_t frame = drive.source >> 32;
    // Silence adds nothing but counts as success, so the play runs on through a data track.
    if (!t.file) return true;
    if (!buffer_frames(t, frame)) return false;
    const int16_t* a = &drive.buffer[2 * (frame - drive.buffer_start)];
    const uint64_t next = std::min(frame + 1, t.source_frames() - 1);
    const int16_t* b = &drive.buffer[2 * (next - drive.buffer_start)];
    // The top 16 bits of the fraction weigh the two neighbouring frames: halfway is 0x8000, which
    // between samples 100 and 200 gives 150.
    const auto fraction = static_cast<int64_t>((drive.source >> 16) & 0xFFFF);
    const int32_t left = a[0] + static_cast<int32_t>((int64_t{b[0] - a[0]} * fraction) >> 16);
    const int32_t right = a[1] + static_cast<int32_t>((int64_t{b[1] - a[1]} * fraction) >> 16);
    // Added to what the sums already hold and not clipped here, so the caller has to bring the
    // total into range.
    sum[0] += side(left, right, 0);
    sum[1] += side(left, right, 1);
    return true;
}

// Leaves track and source alone, so position() still tells where the play ended. With paused
// cleared, a later resume is refused.
void stop_play() {
    drive.playing = false;
    drive.paused = false;
}

// ---- requests ----

uint8_t* transfer_block(uint32_t far_pointer, uint32_t length) {
    // Real-mode segment and offset: 0x1234:0x5678 becomes 0x12340 + 0x5678 = 0x179B8.
    const uint32_t linear = (far_pointer >> 16) * 16 + (far_pointer & 0xFFFF);
    // Rejecting a zero length guarantees that the callers can read the code in the block's first
    // byte.
    return length == 0 ? nullptr : linear_range_to_ptr(linear, length);
}

uint32_t address_in(uint8_t mode, uint32_t sector) {
    return mode == 1 ? red_book_address(sector + kCdLeadInFrames) : sector;
}

uint16_t fail(uint8_t code) {
    return static_cast<uint16_t>(kCdStatusError | code);
}

// The length an input control block needs, or 0 for codes the drive does not know.
uint32_t input_block_length(uint8_t code) {
    switch (code) {
        case CD_HEAD_LOCATION:
            return 6;
        case CD_AUDIO_CHANNEL_INFO:
            return 9;
        case CD_DEVICE_STATUS:
            return 5;
        case CD_AUDIO_DISK_INFO:
        case CD_AUDIO_TRACK_INFO:
            return 7;
        case CD_AUDIO_Q_CHANNEL:
        case CD_AUDIO_STATUS:
            return 11;
        default:
            return 0;
    }
}

// Gives the time within the track and on the disc as plain binary minutes, seconds and frames;
// 4725 frames into a track reads 1, 3, 0. The disc time includes the lead-in.
void answer_q_channel(uint8_t* block) {
    const uint32_t at = position();
    const Track* t = drive.track ? &drive.tracks[drive.track] : nullptr;
    const uint32_t in_track = t ? at - t->start : 0;
    const uint32_t on_disc = at + kCdLeadInFrames;
    block[1] = kAudioControl;
    block[2] = static_cast<uint8_t>(drive.track);
    block[3] = 1;
    block[4] = static_cast<uint8_t>(in_track / kCdFramesPerMinute);
    block[5] = static_cast<uint8_t>(in_track % kCdFramesPerMinute / kCdFramesPerSecond);
    block[6] = static_cast<uint8_t>(in_track % kCdFramesPerSecond);
    block[7] = 0;
    block[8] = static_cast<uint8_t>(on_disc / kCdFramesPerMinute);
    block[9] = static_cast<uint8_t>(on_disc % kCdFramesPerMinute / kCdFramesPerSecond);
    block[10] = static_cast<uint8_t>(on_disc % kCdFramesPerSecond);
}

uint16_t answer_input(uint8_t* block, uint32_t length) {
    const uint8_t code = block[0];
    const uint32_t needed = input_block_length(code);
    if (needed == 0) return fail(CD_ERROR_UNKNOWN_COMMAND);
    if (length < needed) return fail(CD_ERROR_GENERAL_FAILURE);
    // Device status and channel settings are answered without a disc, since they describe the
    // drive itself.
    if (!drive.disc && code != CD_DEVICE_STATUS && code != CD_AUDIO_CHANNEL_INFO)
        return fail(CD_ERROR_NOT_READY);
    switch (code) {
        case CD_HEAD_LOCATION:
            // The caller chooses the address form in the second byte, which is read here and left
            // as it is.
            set_file_u32(block + 2, address_in(block[1], position()));
            break;
        case CD_AUDIO_CHANNEL_INFO:
            for (int n = 0; n < 4; ++n) {
                block[1 + 2 * n] = drive.input[n];
                block[2 + 2 * n] = drive.volume[n];
            }
            break;
        case CD_DEVICE_STATUS:
            set_file_u32(block + 1, kAudioAndDataStatus | kHsgAndRedBookStatus |
                                        (drive.disc ? 0 : kNoDiscStatus));
            break;
        case CD_AUDIO_DISK_INFO:
            block[1] = static_cast<uint8_t>(drive.first);
            block[2] = static_cast<uint8_t>(drive.last);
            set_file_u32(block + 3, red_book_address(drive.lead_out + kCdLeadInFrames));
            break;
        case CD_AUDIO_TRACK_INFO: {
            const int n = block[1];
            // Also keeps the index below within drive.tracks, whose entry 0 is unused.
            if (n < drive.first || n > drive.last) return fail(CD_ERROR_SECTOR_NOT_FOUND);
            set_file_u32(block + 2, red_book_address(drive.tracks[n].start + kCdLeadInFrames));
            block[6] = static_cast<uint8_t>(kAudioControl |
                                            (drive.tracks[n].audio ? 0 : kCdDataTrackControl));
            break;
        }
        case CD_AUDIO_Q_CHANNEL:
            answer_q_channel(block);
            break;
        case CD_AUDIO_STATUS:
            block[1] = drive.paused ? 1 : 0;
            block[2] = 0;
            set_file_u32(block + 3, position());
            set_file_u32(block + 7, drive.play_end);
            break;
    }
    return 0;
}

uint16_t answer_output(uint8_t* block, uint32_t length) {
    if (block[0] != CD_AUDIO_CHANNEL_CONTROL) return fail(CD_ERROR_UNKNOWN_COMMAND);
    if (length < 9) return fail(CD_ERROR_GENERAL_FAILURE);
    for (int n = 0; n < 4; ++n) {
        drive.input[n] = block[1 + 2 * n];
        drive.volume[n] = block[2 + 2 * n];
    }
    return 0;
}

uint16_t answer_ioctl(const CdIoctlRequest& request, bool input) {
    uint8_t* block = transfer_block(request.transfer, request.transfer_length);
    if (!block) return fail(CD_ERROR_GENERAL_FAILURE);
    return input ? answer_input(block, request.transfer_length)
                 : answer_output(block, request.transfer_length);
}

// A request's starting sector as an HSG sector; a Red Book address before the lead-in's end
// wraps to one past every disc.
uint32_t hsg_sector(uint8_t addressing, uint32_t start_sector) {
    return addressing == 1 ? red_book_frames(start_sector) - kCdLeadInFrames : start_sector;
}

uint16_t answer_play(const CdPlayRequest& request) {
    const uint32_t start = hsg_sector(request.addressing, request.start_sector);
    // Checked before stop_play(), so a refused request leaves the current play running. This also
    // catches the wrapped Red Book addresses.
    if (start >= drive.lead_out) return fail(CD_ERROR_SECTOR_NOT_FOUND);
    stop_play();
    // A play of no sectors just ends the current one; the head does not move.
    if (request.sector_count == 0) return 0;
    move_to(start);
    // Summed in 64 bits, so a huge count cannot wrap and is cut at the lead-out instead.
    drive.play_end = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{start} + request.sector_count, drive.lead_out));
    drive.playing = true;
    ++drive.plays_started;
    return 0;
}

uint16_t answer_seek(const CdSeekRequest& request) {
    const uint32_t start = hsg_sector(request.addressing, request.start_sector);
    if (start >= drive.lead_out) return fail(CD_ERROR_SECTOR_NOT_FOUND);
    stop_play();
    move_to(start);
    return 0;
}

// The length a command's request has, or 0 for commands the drive does not know.
uint8_t request_length(uint8_t command) {
    switch (command) {
        case CD_IOCTL_INPUT:
        case CD_IOCTL_OUTPUT:
            return sizeof(CdIoctlRequest);
        case CD_SEEK:
            return sizeof(CdSeekRequest);
        case CD_PLAY_AUDIO:
            return sizeof(CdPlayRequest);
        case CD_STOP_AUDIO:
        case CD_RESUME_AUDIO:
            return kCdShortRequestLength;
        default:
            return 0;
    }
}

template <typename Request>
Request request_at(const uint8_t* bytes) {
    Request request;
    // Copied because a request may lie at any address in the game's memory, with no regard for the
    // struct's alignment.
    std::memcpy(&request, bytes, sizeof request);
    return request;
}

uint16_t answer(const uint8_t* bytes) {
    const auto header = request_at<CdRequestHeader>(bytes);
    const uint8_t length = request_length(header.command);
    if (length == 0) return fail(CD_ERROR_UNKNOWN_COMMAND);
    // A longer request is accepted; a shorter one is refused before the command's full structure
    // is copied from it.
    if (header.length < length) return fail(CD_ERROR_BAD_LENGTH);
    if (header.subunit != 0) return fail(CD_ERROR_UNKNOWN_UNIT);
    switch (header.command) {
        case CD_IOCTL_INPUT:
        case CD_IOCTL_OUTPUT:
            // Handled ahead of the disc check below because answer_input decides for itself which
            // codes need a disc.
            return answer_ioctl(request_at<CdIoctlRequest>(bytes),
                                header.command == CD_IOCTL_INPUT);
        default:
            break;
    }
    if (!drive.disc) return fail(CD_ERROR_NOT_READY);
    switch (header.command) {
        case CD_SEEK:
            return answer_seek(request_at<CdSeekRequest>(bytes));
        case CD_PLAY_AUDIO:
            return answer_play(request_at<CdPlayRequest>(bytes));
        case CD_STOP_AUDIO:
            // Stopping a running play makes it resumable. A second stop finds nothing playing and
            // clears paused, which gives up the chance to resume.
            drive.paused = drive.playing;
            drive.playing = false;
            return 0;
        default:  // CD_RESUME_AUDIO
            if (!drive.paused) return fail(CD_ERROR_GENERAL_FAILURE);
            drive.paused = false;
            drive.playing = true;
            return 0;
    }
}

void device_request(uint32_t linear) {
    uint8_t* bytes = linear_range_to_ptr(linear, sizeof(CdRequestHeader));
    if (!bytes) return;
    // The first byte declares the request's length. The header is mapped first to read it, then
    // the whole request is mapped again so that its full extent is checked.
    const uint8_t length = std::max<uint8_t>(bytes[0], sizeof(CdRequestHeader));
    bytes = linear_range_to_ptr(linear, length);
    if (!bytes) return;
    const uint16_t result = answer(bytes);
    // Built after the command has run, so a play just started already reports busy and a stop no
    // longer does.
    const auto status =
        static_cast<uint16_t>(result | kCdStatusDone | (drive.playing ? kCdStatusBusy : 0));
    std::memcpy(bytes + offsetof(CdRequestHeader, status), &status, sizeof status);
}

void set_low_word(uint32_t& reg, uint32_t value) {
    reg = (reg & 0xFFFF0000u) | (value & 0xFFFF);
}

void mscdex(CpuRegisters& regs) {
    std::lock_guard<std::mutex> hold(drive_lock);
    switch (regs.eax & 0xFFFF) {
        case kMscdexInstallationCheck:
            // The folder is read here and nowhere else, so changed track files are noticed at the
            // next installation check.
            read_disc();
            set_low_word(regs.ebx, drive.present ? 1 : 0);
            set_low_word(regs.ecx, drive.present ? kCdDriveNumber : 0);
            break;
        case kMscdexVersion:
            set_low_word(regs.ebx, kMscdexVersionNumber);
            break;
        case kMscdexDeviceRequest:
            if (!drive.present || (regs.ecx & 0xFFFF) != kCdDriveNumber) {
                set_low_word(regs.eax, kMscdexInvalidDrive);
                regs.carry = true;
                break;
            }
            device_request(uint32_t{regs.es} * 16 + (regs.ebx & 0xFFFF));
            break;
        default:
            break;
    }
}

}  // namespace

void install_cd_drive() {
    {
        std::lock_guard<std::mutex> hold(drive_lock);
        drive = Drive{};
    }
    set_multiplex_function(kMscdexFunction, mscdex);
}

void remove_cd_drive() {
    // Unhooked before the drive is emptied, which also closes the track files.
    set_multiplex_function(kMscdexFunction, nullptr);
    std::lock_guard<std::mutex> hold(drive_lock);
    drive = Drive{};
}

void cd_drive_render(int32_t* sums, uint32_t frame_count, uint32_t rate) {
    std::lock_guard<std::mutex> hold(drive_lock);
    for (uint32_t i = 0; i < frame_count && drive.playing && rate > 0; ++i) {
        // Passes from a finished track to the start of the next, skipping any without frames;
        // after the last one track becomes 0, which ends the play below.
        while (drive.track != 0 &&
               (drive.source >> 32) >= drive.tracks[drive.track].source_frames()) {
            drive.track = drive.track < drive.last ? drive.track + 1 : 0;
            drive.source = 0;
        }
        // Tested before each frame is mixed, so no sound from the end sector onwards gets out.
        if (drive.track == 0 || position() >= drive.play_end) {
            stop_play();
            break;
        }
        const Track& t = drive.tracks[drive.track];
        // An unreadable file ends the play; the remaining sums keep what they held.
        if (!add_frame(sums + 2 * i, t)) {
            stop_play();
            break;
        }
        // Converts the rate by stepping a fraction of a source frame: a 22050 Hz track on a 44100
        // Hz output moves 0x80000000, half a frame, each time.
        drive.source += (uint64_t{t.source_rate()} << 32) / rate;
    }
}

// Copied under a single hold of the lock, so the fields belong to the same moment.
CdDriveState cd_drive_state() {
    std::lock_guard<std::mutex> hold(drive_lock);
    CdDriveState state{drive.disc, drive.playing,      drive.paused, position(), drive.play_end,
                       {},         drive.plays_started};
    std::copy(std::begin(drive.volume), std::end(drive.volume), state.volume);
    return state;
}
