/*
 * Runs a CD drive from protected mode by building requests in conventional memory and having the
 * DPMI host raise the multiplex interrupt in real mode. The play, stop, resume and IOCTL functions
 * fill in a request, send_request copies it to the header block, and call_mscdex passes that
 * block's segment on; the driver's status word is then read back from the same place. The memory
 * blocks are shared by all requests, so each one overwrites the last. Both DPMI blocks must be
 * allocated before a request can go out, and IOCTL output needs the scratch block too.
 */
#include "audio/cd_requests.h"

#include <cstring>

#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/interrupts.h"
#include "platform/mscdex.h"
#include "platform/multiplex.h"
#include "shell/memory_manager.h"

namespace {

constexpr uint16_t kHeaderParagraphs = 2;
constexpr uint16_t kTransferParagraphs = 256;
// IOCTL data in the transfer block must stay below this offset, the first 2048 of its 4096 bytes,
// because call_mscdex writes the register block here after the data is in place.
constexpr uint32_t kRegisterBlockOffset = 0x800;
constexpr uint32_t kScratchBytes = 16;

// The segment gives the linear address and goes into real-mode requests; the selector is what the
// host needs to free the block. Selector 0 means that no block is held.
struct DosBlock {
    uint16_t segment = 0;
    uint16_t selector = 0;
    uint32_t linear() const { return uint32_t{segment} * 16; }
};

DosBlock header_block, transfer_block;
void* scratch = nullptr;

const char* const kErrorTexts[16] = {"Write-protect violation",
                                     "Unknown unit",
                                     "Drive not ready",
                                     "Unknown command",
                                     "CRC error",
                                     "Bad drive request structure length",
                                     "Seek error",
                                     "Unknown media",
                                     "Sector not found",
                                     "Printer out of paper",
                                     "Write fault",
                                     "Read fault",
                                     "General failure",
                                     "Reserved",
                                     "Reserved",
                                     "Invalid disk change"};

uint16_t low_word(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}

// The host takes the size in BX and answers with the segment in AX and the selector in DX. On
// carry the block is left untouched.
bool allocate_block(uint16_t paragraphs, DosBlock* block) {
    CpuRegisters regs;
    regs.eax = kDpmiAllocate;
    regs.ebx = paragraphs;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return false;
    block->segment = low_word(regs.eax);
    block->selector = low_word(regs.edx);
    return true;
}

// Clearing the block after its release makes a second call do nothing.
void free_block(DosBlock* block) {
    if (block->selector == 0) return;
    CpuRegisters regs;
    regs.eax = kDpmiFree;
    regs.edx = block->selector;
    call_interrupt(kDpmiInterrupt, regs);
    *block = {};
}

// Segment in the high word, offset in the low one: linear 0x12345 becomes 0x12340005. This holds
// only below 1 MB, where the segment fits 16 bits.
uint32_t far_pointer(uint32_t linear) {
    return (linear >> 4) << 16 | (linear & 15);
}

// Writes the request at segment:0 of the header block, has the drive answer it and returns
// the answered status word.
uint16_t send_request(uint8_t drive, const void* request, uint8_t length) {
    uint8_t* header = linear_range_to_ptr(header_block.linear(), kHeaderParagraphs * 16u);
    if (!header || transfer_block.selector == 0) return kCdStatusError | CD_ERROR_GENERAL_FAILURE;
    // Clears all 32 bytes, so that no status or field of the previous request is left over. A
    // request may not be longer than that.
    std::memset(header, 0, kHeaderParagraphs * 16u);
    std::memcpy(header, request, length);
    call_mscdex(kMscdexDeviceRequest, 0, drive, header_block.segment);
    CdRequestHeader answered;
    std::memcpy(&answered, header, sizeof answered);
    return answered.status;
}

CdRequestHeader header_of(uint8_t command, uint8_t length) {
    CdRequestHeader header{};
    header.length = length;
    header.command = command;
    return header;
}

uint16_t send_ioctl(uint8_t drive, uint8_t command, uint32_t transfer, uint16_t length) {
    CdIoctlRequest request{};
    request.header = header_of(command, sizeof request);
    request.transfer = far_pointer(transfer);
    request.transfer_length = length;
    return send_request(drive, &request, sizeof request);
}

// Where a control block travels: the scratch block or the transfer block.
uint8_t* control_area(bool use_scratch, uint16_t length, uint32_t* linear) {
    *linear = use_scratch ? ptr_to_linear(scratch) : transfer_block.linear();
    // Only the scratch length is checked here; callers using the transfer block keep to its lower
    // half themselves.
    if (*linear == 0 || (use_scratch && length > kScratchBytes)) return nullptr;
    return linear_range_to_ptr(*linear, length);
}

}  // namespace

bool allocate_cd_request_blocks() {
    if (allocate_block(kHeaderParagraphs, &header_block) &&
        allocate_block(kTransferParagraphs, &transfer_block))
        return true;
    // Either block may be missing at this point; free_block passes over one that was never
    // allocated.
    free_cd_request_blocks();
    return false;
}

bool allocate_cd_scratch_block() {
    scratch = allocate_dos_memory(kScratchBytes);
    return scratch != nullptr;
}

void free_cd_request_blocks() {
    if (scratch) free_memory(scratch);
    scratch = nullptr;
    free_block(&transfer_block);
    free_block(&header_block);
}

MscdexAnswer call_mscdex(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t es) {
    const uint32_t block_linear = transfer_block.linear() + kRegisterBlockOffset;
    uint8_t* place = transfer_block.selector
                         ? linear_range_to_ptr(block_linear, sizeof(RealModeRegisters))
                         : nullptr;
    if (!place) return {ax, bx, cx, true};
    RealModeRegisters block{};
    block.eax = ax;
    block.ebx = bx;
    block.ecx = cx;
    block.es = es;
    std::memcpy(place, &block, sizeof block);
    CpuRegisters regs;
    regs.eax = kDpmiSimulate;
    regs.ebx = kMultiplexInterrupt;
    // No stack words are to be copied to the real-mode side.
    regs.ecx = 0;
    regs.edi = block_linear;
    call_interrupt(kDpmiInterrupt, regs);
    std::memcpy(&block, place, sizeof block);
    // Carry is set either by the host, when it could not make the call, or by the real-mode
    // handler, in bit 0 of the flags it returned.
    return {low_word(block.eax), low_word(block.ebx), low_word(block.ecx),
            regs.carry || (block.flags & 1) != 0};
}

uint16_t cd_ioctl_input(uint8_t drive, uint8_t* block, uint16_t length, bool use_scratch) {
    uint32_t linear = 0;
    uint8_t* area = control_area(use_scratch, length, &linear);
    if (!area) return kCdStatusError | CD_ERROR_GENERAL_FAILURE;
    std::memcpy(area, block, length);
    const uint16_t status = send_ioctl(drive, CD_IOCTL_INPUT, linear, length);
    // The area is copied back whatever the status says, so the caller has to look at the status
    // before using the block.
    std::memcpy(block, area, length);
    return status;
}

// This goes through the scratch block, so a control block of more than 16 bytes is refused with
// "general failure".
uint16_t cd_ioctl_output(uint8_t drive, const uint8_t* block, uint16_t length) {
    uint32_t linear = 0;
    uint8_t* area = control_area(true, length, &linear);
    if (!area) return kCdStatusError | CD_ERROR_GENERAL_FAILURE;
    std::memcpy(area, block, length);
    return send_ioctl(drive, CD_IOCTL_OUTPUT, linear, length);
}

uint16_t cd_play_audio(uint8_t drive, uint32_t start_sector, uint32_t sector_count) {
    CdPlayRequest request{};
    request.header = header_of(CD_PLAY_AUDIO, sizeof request);
    request.start_sector = start_sector;
    request.sector_count = sector_count;
    return send_request(drive, &request, sizeof request);
}

uint16_t cd_stop_audio(uint8_t drive) {
    const CdRequestHeader request = header_of(CD_STOP_AUDIO, sizeof request);
    return send_request(drive, &request, sizeof request);
}

uint16_t cd_resume_audio(uint8_t drive) {
    const CdRequestHeader request = header_of(CD_RESUME_AUDIO, sizeof request);
    return send_request(drive, &request, sizeof request);
}

// 0x8002 gives entry 2, "Drive not ready". A status without an error also gives a text, that of
// code 0, so test the error bit first.
const char* cd_error_text(uint16_t status) {
    return kErrorTexts[status & 0x0F];
}
