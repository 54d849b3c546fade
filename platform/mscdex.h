// MSCDEX, the DOS CD-ROM extensions, through the multiplex interrupt 2Fh (platform/cd_drive.h
// answers it): AX = 1500h installation check (BX the number of CD drives, 0 = none; CX the
// first one's drive number, 0 = A:), 150Ch version (BX), 1510h device request (CX the drive
// number; ES:BX the request header in conventional memory, real-mode segment and offset).
// A request header is the DOS device-driver format; the drive answers in its status word.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kMscdexInstallationCheck = 0x1500;
inline constexpr uint16_t kMscdexVersion = 0x150C;
inline constexpr uint16_t kMscdexDeviceRequest = 0x1510;
inline constexpr uint16_t kMscdexInvalidDrive = 0x000F;  // AX with carry

enum CdCommand : uint8_t {
    CD_IOCTL_INPUT = 3,
    CD_IOCTL_OUTPUT = 12,
    CD_SEEK = 131,
    CD_PLAY_AUDIO = 132,
    CD_STOP_AUDIO = 133,
    CD_RESUME_AUDIO = 136,
};

// Status word: bit 15 error (the low byte then holds its code), bit 9 busy (audio is
// playing), bit 8 done.
inline constexpr uint16_t kCdStatusError = 0x8000;
inline constexpr uint16_t kCdStatusBusy = 0x0200;
inline constexpr uint16_t kCdStatusDone = 0x0100;

enum CdError : uint8_t {
    CD_ERROR_UNKNOWN_UNIT = 1,
    CD_ERROR_NOT_READY = 2,
    CD_ERROR_UNKNOWN_COMMAND = 3,
    CD_ERROR_BAD_LENGTH = 5,
    CD_ERROR_SECTOR_NOT_FOUND = 8,
    CD_ERROR_GENERAL_FAILURE = 12,
};

// IOCTL control blocks: the first byte is the code. Input blocks and their lengths:
//   1 head location (6): [1] addressing mode, [2-5] location
//   4 audio channel info (9): input channel and volume of outputs 0 to 3
//   6 device status (5): [1-4] status bits
//   10 audio disk info (7): [1] lowest track, [2] highest track, [3-6] lead-out (Red Book)
//   11 audio track info (7): [1] track asked for, [2-5] its start (Red Book), [6] control
//      byte, bit 6 set for a data track
//   12 audio Q-channel info (11): [1] control and ADR, [2] track, [3] index, [4-6] minute,
//      second and frame in the track, [7] 0, [8-10] minute, second and frame on the disc
//   15 audio status info (11): [1-2] bit 0 paused, [3-6] where a resume starts, [7-10] where
//      the play ends (HSG)
// Output block: 3 audio channel control (9), laid out as code 4.
enum CdControl : uint8_t {
    CD_HEAD_LOCATION = 1,
    CD_AUDIO_CHANNEL_INFO = 4,
    CD_DEVICE_STATUS = 6,
    CD_AUDIO_DISK_INFO = 10,
    CD_AUDIO_TRACK_INFO = 11,
    CD_AUDIO_Q_CHANNEL = 12,
    CD_AUDIO_STATUS = 15,
    CD_AUDIO_CHANNEL_CONTROL = 3,
};
inline constexpr uint8_t kCdDataTrackControl = 0x40;

#pragma pack(push, 1)
struct CdRequestHeader {
    uint8_t length;
    uint8_t subunit;
    uint8_t command;  // CdCommand
    uint16_t status;
    uint8_t reserved[8];
};
struct CdIoctlRequest {
    CdRequestHeader header;
    uint8_t media;
    uint32_t transfer;  // far pointer: offset in the low word, segment in the high word
    uint16_t transfer_length;
    uint16_t start_sector;
    uint32_t volume_id;
};
struct CdSeekRequest {
    CdRequestHeader header;
    uint8_t addressing;  // 0 HSG, 1 Red Book
    uint32_t transfer;
    uint16_t sector_count;
    uint32_t start_sector;
};
struct CdPlayRequest {
    CdRequestHeader header;
    uint8_t addressing;
    uint32_t start_sector;
    uint32_t sector_count;
};
#pragma pack(pop)
static_assert(sizeof(CdRequestHeader) == 13 && offsetof(CdRequestHeader, status) == 3);
static_assert(sizeof(CdIoctlRequest) == 26 && offsetof(CdIoctlRequest, transfer) == 14 &&
              offsetof(CdIoctlRequest, transfer_length) == 18 &&
              offsetof(CdIoctlRequest, start_sector) == 20 &&
              offsetof(CdIoctlRequest, volume_id) == 22);
static_assert(sizeof(CdSeekRequest) == 24 && offsetof(CdSeekRequest, sector_count) == 18 &&
              offsetof(CdSeekRequest, start_sector) == 20);
static_assert(sizeof(CdPlayRequest) == 22 && offsetof(CdPlayRequest, start_sector) == 14 &&
              offsetof(CdPlayRequest, sector_count) == 18);
inline constexpr uint8_t kCdShortRequestLength = sizeof(CdRequestHeader);  // STOP, RESUME

// Addresses count frames, 75 a second. A Red Book address packs frame (low byte), second
// and minute; an HSG sector counts from the start of the first track, which lies two
// seconds into the disc.
inline constexpr uint32_t kCdFramesPerSecond = 75;
inline constexpr uint32_t kCdFramesPerMinute = 60 * kCdFramesPerSecond;
inline constexpr uint32_t kCdLeadInFrames = 2 * kCdFramesPerSecond;

inline uint32_t red_book_frames(uint32_t address) {
    return (address >> 16 & 0xFF) * kCdFramesPerMinute +
           (address >> 8 & 0xFF) * kCdFramesPerSecond + (address & 0xFF);
}
inline uint32_t red_book_address(uint32_t frames) {
    return (frames / kCdFramesPerMinute) << 16 |
           (frames % kCdFramesPerMinute / kCdFramesPerSecond) << 8 | frames % kCdFramesPerSecond;
}
