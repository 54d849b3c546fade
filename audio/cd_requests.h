// Requests to MSCDEX (platform/mscdex.h) as CD audio makes them: the multiplex calls go
// through the DPMI host's "simulate real-mode interrupt" (0300h) with a real-mode register
// block, and device requests are written into conventional memory at segment:0, where the
// real-mode driver can read them. Two blocks of conventional memory from DPMI 0100h hold the
// request header (2 paragraphs) and the IOCTL transfer data (256 paragraphs; the register
// block sits in its second half); a 16-byte block of the memory manager takes the 9-byte
// audio channel blocks.
#pragma once

#include <cstdint>

// False when the blocks cannot be had (any already had are given back).
bool allocate_cd_request_blocks();
bool allocate_cd_scratch_block();
void free_cd_request_blocks();  // both blocks and the scratch block

struct MscdexAnswer {
    uint16_t ax, bx, cx;
    bool carry;
};
// A multiplex call with the registers given; carry also when the blocks are missing.
MscdexAnswer call_mscdex(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t es);

// Device requests to the drive; each returns the status word of the answered header (0x8000
// with "general failure" when there are no blocks to build it in). An input control block
// (code first) of `length` bytes goes out from `block` and its answer comes back into it;
// `scratch` sends it from the scratch block instead of the transfer block.
uint16_t cd_ioctl_input(uint8_t drive, uint8_t* block, uint16_t length, bool scratch);
uint16_t cd_ioctl_output(uint8_t drive, const uint8_t* block, uint16_t length);
uint16_t cd_play_audio(uint8_t drive, uint32_t start_sector, uint32_t sector_count);
uint16_t cd_stop_audio(uint8_t drive);
uint16_t cd_resume_audio(uint8_t drive);

// The text of a failed status word's error code (its low four bits).
const char* cd_error_text(uint16_t status);
