// The machine's CD drive as MSCDEX answers it: status words of good and bad device requests,
// the disc's table, and a play that runs through the tracks in the frames pulled and stops
// where it was asked to.
#include "platform/cd_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "platform/dos_paths.h"
#include "platform/mscdex.h"
#include "platform/multiplex.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

constexpr uint16_t kRequestSegment = 0x2000;
constexpr uint16_t kTransferSegment = 0x2100;
constexpr uint32_t kRate = 8000;

// Gives each test a scratch folder with two audio tracks and a drive installed over it. The
// address space has to exist before unpoison_linear() and send() use it, and the track files are
// written before install_cd_drive(). The DOS root outlives a test, so the old one is put back at
// the end.
class CdDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_root_ = dos_root();
        set_dos_root(dir_.path().c_str());
        init_address_space(4u * 1024 * 1024);
        // Covers linear 0x20000 to 0x21FFF: the request at 0x2000 * 16 and the transfer block at
        // 0x2100 * 16 = 0x21000.
        unpoison_linear(kRequestSegment * 16, 0x2000);
        // Track 2: one second of 1000, track 3: one second of -2000, at 8000 Hz.
        dir_.write("cdaudio/track02.wav", tone(1000));
        dir_.write("cdaudio/track3.wav", tone(5));  // not a track's name: passed over
        dir_.write("cdaudio/TRACK03.wav", tone(-2000));
        install_cd_drive();
    }
    void TearDown() override {
        remove_cd_drive();
        release_address_space();
        set_dos_root(previous_root_.c_str());
    }
    // One second of `value`: a plain 16-bit mono WAV file.
    static std::vector<uint8_t> tone(int16_t value) {
        std::vector<uint8_t> out;
        // Low byte first, as WAV wants it: put(16036, 4) gives A4 3E 00 00.
        auto put = [&out](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto text = [&out](const char* t) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
        };
        const uint32_t data_bytes = 2 * kRate;
        text("RIFF");
        // The RIFF size counts what follows this field: 36 bytes of headers and 16000 bytes of
        // samples.
        put(36 + data_bytes, 4);
        text("WAVE");
        text("fmt ");
        put(16, 4);
        // PCM, one channel, then the rate, bytes per second, bytes per frame and bits per sample.
        put(1, 2);
        put(1, 2);
        put(kRate, 4);
        put(2 * kRate, 4);
        put(2, 2);
        put(16, 2);
        text("data");
        put(data_bytes, 4);
        // A negative value goes out as its 16-bit two's complement: -2000 is 0xF830, stored as 30
        // F8.
        for (uint32_t i = 0; i < kRate; ++i) put(static_cast<uint16_t>(value), 2);
        return out;
    }
    CpuRegisters call(uint16_t ax, uint16_t cx = 0, uint16_t es = 0) {
        CpuRegisters regs;
        regs.eax = ax;
        regs.ecx = cx;
        regs.es = es;
        call_interrupt(kMultiplexInterrupt, regs);
        return regs;
    }
    // Sends the request bytes and returns the answered status word.
    template <typename Request>
    uint16_t send(const Request& request) {
        uint8_t* at = linear_to_ptr(kRequestSegment * 16);
        std::memcpy(at, &request, sizeof request);
        call(kMscdexDeviceRequest, kCdDriveNumber, kRequestSegment);
        // The answer comes back inside the request itself, where the status word follows the
        // one-byte length, subunit and command. At that odd offset it is copied out rather than
        // read through a uint16_t pointer.
        uint16_t status;
        std::memcpy(&status, at + 3, 2);
        return status;
    }
    static CdRequestHeader header(uint8_t command, uint8_t length) {
        // The other fields start at zero, so the request is for unit 0 and a status found later
        // was put there by the answer.
        CdRequestHeader h{};
        h.length = length;
        h.command = command;
        return h;
    }
    // Addressing 0 takes `start` as a plain sector number from the start of the disc, 1 as a Red
    // Book address. There are 75 sectors to a second, so a count of 75 plays one second.
    uint16_t play(uint32_t start, uint32_t count, uint8_t addressing = 0) {
        CdPlayRequest request{};
        request.header = header(CD_PLAY_AUDIO, sizeof request);
        request.addressing = addressing;
        request.start_sector = start;
        request.sector_count = count;
        return send(request);
    }
    uint16_t simple(uint8_t command) { return send(header(command, kCdShortRequestLength)); }
    // An IOCTL input block of `length` bytes, answered into `block`.
    uint16_t ioctl_input(std::vector<uint8_t>& block, uint16_t transfer_length) {
        // The block goes both ways. Its first byte is the control code and a later one may be
        // input too, such as a track number, so it is copied in before the request and copied back
        // whole after it. The driver is told transfer_length, not the block's own size.
        uint8_t* transfer = linear_to_ptr(kTransferSegment * 16);
        std::memcpy(transfer, block.data(), block.size());
        CdIoctlRequest request{};
        request.header = header(CD_IOCTL_INPUT, sizeof request);
        // A far pointer with the segment in the high half and offset 0: 0x21000000.
        request.transfer = uint32_t{kTransferSegment} << 16;
        request.transfer_length = transfer_length;
        const uint16_t status = send(request);
        std::memcpy(block.data(), transfer, block.size());
        return status;
    }
    std::vector<int32_t> pull(uint32_t frames) {
        // Left and right alternate, so frame n lies at 2n and 2n + 1. The zeros are what a frame
        // without sound reads as.
        std::vector<int32_t> sums(2 * frames, 0);
        cd_drive_render(sums.data(), frames, kRate);
        return sums;
    }

    ScratchDir dir_;
    std::string previous_root_;
};

TEST_F(CdDriveTest, TheInstallationCheckFindsTheDriveAndItsDisc) {
    const CpuRegisters regs = call(kMscdexInstallationCheck);
    EXPECT_EQ(regs.ebx & 0xFFFF, 1u);
    EXPECT_EQ(regs.ecx & 0xFFFF, kCdDriveNumber);
    EXPECT_EQ(call(kMscdexVersion).ebx & 0xFFFF, kMscdexVersionNumber);
    std::vector<uint8_t> disk = {CD_AUDIO_DISK_INFO, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(disk, 7), kCdStatusDone);
    EXPECT_EQ(disk[1], 1);
    EXPECT_EQ(disk[2], 3);
    // Lead-out: 2 s of lead-in, 2 s of data track 1, 1 s each of tracks 2 and 3.
    EXPECT_EQ(disk[3], 0);
    // The frame comes before the second. The lead-out is sector 300, and (300 + 150) / 75 = 6.
    EXPECT_EQ(disk[4], 6);
    std::vector<uint8_t> track = {CD_AUDIO_TRACK_INFO, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(track, 7), kCdStatusDone);
    EXPECT_EQ(track[6] & kCdDataTrackControl, kCdDataTrackControl);
    track = {CD_AUDIO_TRACK_INFO, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(track, 7), kCdStatusDone);
    EXPECT_EQ(track[6] & kCdDataTrackControl, 0);
    // Track 3 starts at sector 225; with the 150 sectors of lead-in that is 375 / 75 = 5 s.
    EXPECT_EQ(track[3], 5);  // starts at 00:05:00
}

TEST_F(CdDriveTest, BadRequestsGetTheirErrorCodes) {
    call(kMscdexInstallationCheck);
    std::vector<uint8_t> block = {CD_AUDIO_TRACK_INFO, 9, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(block, 7), kCdStatusError | kCdStatusDone | CD_ERROR_SECTOR_NOT_FOUND);
    block = {CD_AUDIO_Q_CHANNEL, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(block, 7), kCdStatusError | kCdStatusDone | CD_ERROR_GENERAL_FAILURE);
    block = {77, 0};
    EXPECT_EQ(ioctl_input(block, 2), kCdStatusError | kCdStatusDone | CD_ERROR_UNKNOWN_COMMAND);
    EXPECT_EQ(send(header(99, 13)), kCdStatusError | kCdStatusDone | CD_ERROR_UNKNOWN_COMMAND);
    // The 13 bytes are the request header alone, with no room for a start and a count, so the
    // command that play() sends at full length is refused here for its length.
    EXPECT_EQ(send(header(CD_PLAY_AUDIO, 13)),
              kCdStatusError | kCdStatusDone | CD_ERROR_BAD_LENGTH);
    CdRequestHeader other_unit = header(CD_STOP_AUDIO, 13);
    other_unit.subunit = 1;
    EXPECT_EQ(send(other_unit), kCdStatusError | kCdStatusDone | CD_ERROR_UNKNOWN_UNIT);
    // The lead-out is at sector 300, so a start at 375 lies past the last track.
    EXPECT_EQ(play(375, 10), kCdStatusError | kCdStatusDone | CD_ERROR_SECTOR_NOT_FOUND);
    EXPECT_EQ(simple(CD_RESUME_AUDIO), kCdStatusError | kCdStatusDone | CD_ERROR_GENERAL_FAILURE);
    // A wrong drive number is refused by the interrupt call itself, in the carry flag and AX, so
    // the test looks at the registers and not at a status word.
    const CpuRegisters wrong = call(kMscdexDeviceRequest, 4, kRequestSegment);
    EXPECT_TRUE(wrong.carry);
    EXPECT_EQ(wrong.eax & 0xFFFF, kMscdexInvalidDrive);
}

TEST_F(CdDriveTest, StopPausesAPlayResumeGoesOnAndASecondStopForgetsIt) {
    call(kMscdexInstallationCheck);
    EXPECT_EQ(play(150, 150), kCdStatusDone | kCdStatusBusy);
    EXPECT_EQ(simple(CD_STOP_AUDIO), kCdStatusDone);
    EXPECT_TRUE(cd_drive_state().paused);
    EXPECT_EQ(simple(CD_RESUME_AUDIO), kCdStatusDone | kCdStatusBusy);
    EXPECT_EQ(simple(CD_STOP_AUDIO), kCdStatusDone);
    // The stop before this one paused the resumed play again. This one finds it already paused and
    // drops it, so the resume that follows has nothing to go on with and fails as it does when
    // nothing was played.
    EXPECT_EQ(simple(CD_STOP_AUDIO), kCdStatusDone);
    EXPECT_EQ(simple(CD_RESUME_AUDIO), kCdStatusError | kCdStatusDone | CD_ERROR_GENERAL_FAILURE);
}

TEST_F(CdDriveTest, APlayRunsOnIntoTheNextTrackAndStopsAtItsEnd) {
    call(kMscdexInstallationCheck);
    // From half way through track 2 for 0.8 s, in Red Book addressing.
    ASSERT_EQ(play(red_book_address(150 + 150 + 37), 60, 1) & kCdStatusError, 0);
    // The play starts at sector 187, which leaves 38 sectors of track 2: 38 * 8000 / 75 = 4053
    // frames. The 60 sectors asked for make 6400 frames. Frame 4100 is therefore in track 3, and
    // frame 7000 is past the end.
    const std::vector<int32_t> sound = pull(kRate);
    EXPECT_EQ(sound[2 * 100], 1000);
    EXPECT_EQ(sound[2 * 4100], -2000);  // half a second in: track 3
    EXPECT_EQ(sound[2 * 7000 + 1], 0);  // the time asked for is over
    EXPECT_FALSE(cd_drive_state().playing);
}

TEST_F(CdDriveTest, TheAudioChannelControlChoosesInputsAndVolumes) {
    call(kMscdexInstallationCheck);
    // After the code come four pairs, one for each output channel: the input it takes and its
    // volume. Output 0 takes input 1 at 255, the full volume; output 1 takes input 0 at 51, so
    // 1000 * 51 / 255 = 200. The last two outputs are silent.
    const uint8_t control[9] = {CD_AUDIO_CHANNEL_CONTROL, 1, 255, 0, 51, 2, 0, 3, 0};
    std::memcpy(linear_to_ptr(kTransferSegment * 16), control, sizeof control);
    CdIoctlRequest request{};
    request.header = header(CD_IOCTL_OUTPUT, sizeof request);
    request.transfer = uint32_t{kTransferSegment} << 16;
    request.transfer_length = 9;
    EXPECT_EQ(send(request), kCdStatusDone);
    play(150, 75);
    const std::vector<int32_t> sound = pull(10);
    EXPECT_EQ(sound[0], 1000);  // mono file: both inputs alike
    EXPECT_EQ(sound[1], 200);
    std::vector<uint8_t> info(9, 0);
    info[0] = CD_AUDIO_CHANNEL_INFO;
    ioctl_input(info, 9);
    // The pairs read back as they were set; only the first byte differs, being the code of the
    // query.
    EXPECT_EQ(info, (std::vector<uint8_t>{4, 1, 255, 0, 51, 2, 0, 3, 0}));
}

TEST_F(CdDriveTest, AnEmptyFolderIsADriveWithoutADiscAndNoFolderNoDrive) {
    remove_cd_drive();
    // The fixture's drive was installed with its tracks in place, so it is removed first and
    // installed again over the empty folder. The drive is then still counted, but requests that
    // need a disc are answered as not ready.
    std::filesystem::remove_all(dir_.host("cdaudio"));
    dir_.make_folder("cdaudio");
    install_cd_drive();
    EXPECT_EQ(call(kMscdexInstallationCheck).ebx & 0xFFFF, 1u);
    std::vector<uint8_t> disk = {CD_AUDIO_DISK_INFO, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ioctl_input(disk, 7), kCdStatusError | kCdStatusDone | CD_ERROR_NOT_READY);
    EXPECT_EQ(play(0, 10), kCdStatusError | kCdStatusDone | CD_ERROR_NOT_READY);
    std::filesystem::remove_all(dir_.host("cdaudio"));
    // Nothing is installed again after the folder goes, so the count of 0 shows that the folder is
    // looked at anew and not remembered from the check above.
    EXPECT_EQ(call(kMscdexInstallationCheck).ebx & 0xFFFF, 0u);
}

}  // namespace
