/*
 * Sends a bank file to the music driver through blocks of DOS memory and keeps those blocks until
 * the bank is released. load_soundfont opens and measures the file, then upload_bank makes the
 * driver calls in a fixed order: begin, size, header, samples, presets. A nonzero answer ends the
 * sequence. The driver's reply to the header decides where the later data is read from and how
 * much of it there is. Loading, release and reset share the three blocks and the loaded flag.
 */
#include "audio/soundfont.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "audio/audio_state.h"
#include "audio/kit/kit_awe32.h"
#include "audio/kit/kit_drivers.h"
#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/file_fields.h"
#include "platform/interrupts.h"
#include "shell/file_services.h"

namespace {

constexpr char kDefaultBank[] = "Tarnwick";
constexpr int kBankNameRoom = 12;  // 11 characters
constexpr uint32_t kParameterBytes = 4;
constexpr uint16_t kWithSize = 2, kWithData = 1, kReleaseAll = 1;

// The segment is for the driver, the selector for freeing. A zero selector means no block is held.
struct DosBlock {
    uint16_t segment = 0;
    uint16_t selector = 0;
};

// Where the header reply places the data: offsets count from the start of the file, and chunks
// counts pieces of kAwe32ChunkBytes.
struct BankLayout {
    uint16_t chunks;
    uint32_t sample_offset, preset_offset, preset_bytes;
};

bool loaded = false;
char bank_name[kBankNameRoom] = "Tarnwick";
DosBlock parameters, transfer, presets;

CpuRegisters dpmi(uint16_t function, uint32_t bx = 0, uint32_t dx = 0) {
    CpuRegisters regs;
    regs.eax = function;
    regs.ebx = bx;
    regs.edx = dx;
    call_interrupt(kDpmiInterrupt, regs);
    return regs;
}

// A selector's linear base, or 0.
uint32_t base_of(uint16_t selector) {
    const CpuRegisters regs = dpmi(kDpmiBase, selector);
    // The base comes back in two halves: CX 0x0002 and DX 0x3450 give 0x23450, which allocate_dos
    // turns into segment 0x2345.
    return regs.carry ? 0 : (regs.ecx & 0xFFFF) << 16 | (regs.edx & 0xFFFF);
}

// A block of conventional memory, its segment the one the driver is told: its base / 16.
bool allocate_dos(uint32_t bytes, DosBlock* block) {
    // DPMI counts in 16-byte paragraphs, so the size is rounded up: 4 bytes take 1 paragraph.
    const CpuRegisters regs = dpmi(kDpmiAllocate, (bytes + 15) / 16);
    if (regs.carry) return false;
    block->selector = static_cast<uint16_t>(regs.edx);
    block->segment = static_cast<uint16_t>(base_of(block->selector) / 16);
    return true;
}

void free_dos(DosBlock* block) {
    if (block->selector) dpmi(kDpmiFree, 0, block->selector);
    *block = DosBlock{};
}

uint8_t* bytes_of(const DosBlock& block, uint32_t count) {
    return linear_range_to_ptr(uint32_t{block.segment} * 16, count);
}

bool uses_awe32() {
    return music_ready && MusicAble && strcasecmp(music_driver_name, kAwe32Driver) == 0 &&
           (music_bank_letter == 'w' || music_bank_letter == 'W');
}

// Sub-function `function` of the driver's upload, with DX as given: its AX.
uint16_t call_upload(uint16_t function, uint16_t dx, KitDriverCall* answer = nullptr) {
    KitDriverCall in{};
    in.cx = function;
    in.dx = dx;
    KitDriverCall out{};
    AIL_call_driver(music_driver, kAwe32Function, &in, &out);
    if (answer) *answer = out;
    return out.ax;
}

// The parameter block names a count or flag and the segment of the data.
uint16_t with_data(uint16_t word_0, const DosBlock& data) {
    // Both words go in low byte first, so segment 0x2345 is stored as 45 23. The result is the
    // parameter block's own segment, ready to be passed as DX.
    uint8_t* block = bytes_of(parameters, kParameterBytes);
    block[0] = static_cast<uint8_t>(word_0);
    block[1] = static_cast<uint8_t>(word_0 >> 8);
    block[2] = static_cast<uint8_t>(data.segment);
    block[3] = static_cast<uint8_t>(data.segment >> 8);
    return parameters.segment;
}

// The record the driver answered at DX:SI, read through a selector of its segment.
bool read_layout(const KitDriverCall& answer, BankLayout* layout) {
    if (answer.dx == 0 && answer.si == 0) return false;
    const CpuRegisters regs = dpmi(kDpmiSegmentToDescriptor, answer.dx);
    if (regs.carry) return false;
    // The fields after the first word are not aligned to four bytes, so they are assembled from
    // bytes.
    const uint8_t* record =
        linear_range_to_ptr(base_of(static_cast<uint16_t>(regs.eax)) + answer.si, kAwe32ReplyBytes);
    if (!record) return false;
    layout->chunks = static_cast<uint16_t>(record[0] | record[1] << 8);
    layout->sample_offset = file_u32(record + 2);
    layout->preset_offset = file_u32(record + 6);
    layout->preset_bytes = file_u32(record + 10);
    return true;
}

bool read_exactly(int32_t file, uint32_t offset, uint8_t* into, uint32_t count) {
    // An offset above INT32_MAX would turn negative in the cast, so it is refused first. A short
    // read also counts as failure.
    return offset <= INT32_MAX && seek_file(file, static_cast<int32_t>(offset), 0) >= 0 &&
           read_file(file, into, count) == static_cast<int32_t>(count);
}

// False when the upload stops.
bool upload_bank(int32_t file, uint32_t length) {
    // Failure returns leave the blocks allocated; load_soundfont frees them.
    if (!allocate_dos(kAwe32ChunkBytes, &transfer)) return false;
    if (call_upload(kAwe32Begin, 0) != 0) return false;
    if (!parameters.selector && !allocate_dos(kParameterBytes, &parameters)) return false;
    uint8_t* chunk = bytes_of(transfer, kAwe32ChunkBytes);
    // Four zero bytes, then the file length low byte first: 70000 becomes 70 11 01 00 in hex.
    std::memset(chunk, 0, 8);
    for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    if (call_upload(kAwe32Size, with_data(kWithSize, transfer)) != 0) return false;
    read_file(file, chunk, kAwe32ChunkBytes);
    KitDriverCall answer{};
    BankLayout layout{};
    if (call_upload(kAwe32Header, with_data(kWithData, transfer), &answer) != 0 ||
        !read_layout(answer, &layout))
        return false;
    if (layout.sample_offset > INT32_MAX ||
        seek_file(file, static_cast<int32_t>(layout.sample_offset), 0) < 0)
        return false;
    for (uint32_t n = 0; n < layout.chunks; ++n) {
        // Pieces follow one another from the sample offset without further seeks. A short piece is
        // accepted, but reaching the end before the count is met fails the upload.
        if (read_file(file, chunk, kAwe32ChunkBytes) <= 0 ||
            call_upload(kAwe32Samples, with_data(kWithData, transfer)) != 0)
            return false;
    }
    if (!allocate_dos(layout.preset_bytes, &presets)) return false;
    uint8_t* preset_data = bytes_of(presets, layout.preset_bytes);
    return preset_data &&
           read_exactly(file, layout.preset_offset, preset_data, layout.preset_bytes) &&
           call_upload(kAwe32Presets, with_data(kWithData, presets)) == 0;
}

}  // namespace

void load_soundfont(const char* name) {
    if (soundfont_preloaded) {
        loaded = true;
        return;
    }
    if (!uses_awe32()) return;
    // The old bank goes first, because upload_bank overwrites the transfer and presets records
    // without freeing what they held.
    if (loaded) release_soundfont();
    std::snprintf(bank_name, sizeof bank_name, "%s", name);
    char path[kAudioPathSize + kBankNameRoom + 8];
    std::snprintf(path, sizeof path, "%s/%s.sbk", audio_data_folder, bank_name);
    const int32_t file = open_game_file(path, kOpenRead);
    if (file == kNoFile) return;
    const int32_t length = seek_file(file, 0, 2);
    // Measuring left the position at the end, and the header is read from the current position,
    // hence the rewind.
    loaded = length > 0 && seek_file(file, 0, 0) == 0 &&
             upload_bank(file, static_cast<uint32_t>(length));
    close_file(file);
    if (loaded) return;
    // A failed upload leaves nothing behind.
    free_dos(&parameters);
    free_dos(&transfer);
    free_dos(&presets);
}

void release_soundfont() {
    // Needs the music driver still up: once uses_awe32 is false, nothing is freed and loaded keeps
    // its value.
    if (soundfont_preloaded || !uses_awe32()) return;
    free_dos(&parameters);
    call_upload(kAwe32Release, kReleaseAll);
    free_dos(&transfer);
    free_dos(&presets);
    loaded = false;
}

bool soundfont_loaded() {
    return loaded;
}

void reset_soundfont() {
    loaded = false;
    std::snprintf(bank_name, sizeof bank_name, "%s", kDefaultBank);
    // Forgets the blocks without freeing them, so a loaded bank has to be released beforehand.
    parameters = transfer = presets = DosBlock{};
}
