/*
 * Rebuilds a SoundFont bank that a caller passes in pieces through conventional memory, and gives
 * it to the synthesiser. AIL_call_driver passes each call to upload_step, which moves the single
 * shared upload record through begin, size, header, sample chunks and presets. The header step
 * works out where everything lies, and the later steps depend on those figures. Only the preset
 * step and the release touch the synthesiser, and both hold the kit lock while they do.
 */
#include "audio/kit/kit_awe32.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_internal.h"
#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/file_fields.h"
#include "platform/interrupts.h"

namespace {

constexpr uint16_t kFailed = 1;
constexpr uint16_t kNoFunction = 0xFFFF;
// 64 MB; this also bounds the sample and preset sizes, which must fit within the announced length.
constexpr uint32_t kLargestBank = 64u << 20;

// The last step completed. Sample chunks leave it at kHeaderTaken, so they can repeat until the
// presets arrive.
enum class Step { kIdle, kBegun, kSized, kHeaderTaken };

struct Upload {
    Step step = Step::kIdle;
    uint32_t length = 0;
    std::vector<uint8_t> header;  // the file's first bytes, up to the sample data
    uint32_t sdta_list_offset = 0;
    uint32_t sample_offset = 0, sample_bytes = 0, chunks = 0;
    uint32_t preset_offset = 0, preset_bytes = 0;
    std::vector<uint8_t> samples;
    uint16_t reply_segment = 0, reply_selector = 0;
    int32_t bank = -1;  // the synthesiser's id of the bank uploaded
};

Upload upload;

// The data block the parameter block at `segment` names, `bytes` long; null when either lies
// outside memory.
const uint8_t* parameter_data(uint16_t segment, uint32_t bytes) {
    const uint8_t* parameters = linear_range_to_ptr(uint32_t{segment} * 16, 4);
    if (!parameters) return nullptr;
    // Word 1, low byte first: bytes 34 12 (hex) give segment 0x1234, linear address 0x12340. Word
    // 0 is not looked at.
    const uint32_t data_segment = static_cast<uint32_t>(parameters[2] | parameters[3] << 8);
    return linear_range_to_ptr(data_segment * 16, bytes);
}

// Finds the sample data and the preset data from the file's first 512 bytes.
bool read_bank_header(const uint8_t* first) {
    if (!chunk_named(first, "RIFF") || !chunk_named(first + 8, "sfbk")) return false;
    // Offsets are 64-bit so that adding a list size taken from the file cannot wrap round.
    uint64_t at = 12;
    while (at + kChunkHeader + 4 <= kAwe32ChunkBytes) {
        const uint32_t size = file_u32(first + at + 4);
        if (!chunk_named(first + at, "LIST")) return false;
        if (!chunk_named(first + at + 8, "sdta")) {
            // Lists before the sample data are skipped, with a pad byte after an odd size: a list
            // at 12 of size 100 puts the next at 120.
            at += kChunkHeader + uint64_t{size} + (size & 1);
            continue;
        }
        const uint32_t samples_at = static_cast<uint32_t>(at) + kChunkHeader + 4;
        // The "smpl" chunk header must lie wholly within the 512 bytes, as the saved header runs
        // up to the first sample byte.
        if (samples_at + kChunkHeader > kAwe32ChunkBytes ||
            !chunk_named(first + samples_at, "smpl"))
            return false;
        upload.sdta_list_offset = static_cast<uint32_t>(at);
        upload.sample_offset = samples_at + kChunkHeader;
        upload.sample_bytes = file_u32(first + samples_at + 4);
        // The presets start where the sample list ends. With the list at 120 and size 1014, that
        // is 120 + 8 + 1014 = 1142; the samples start at 140, so 1001 bytes and a pad byte just
        // fit.
        const uint64_t presets = at + kChunkHeader + size + (size & 1);
        if (upload.sample_offset + uint64_t{upload.sample_bytes} > presets ||
            presets >= upload.length)
            return false;
        upload.preset_offset = static_cast<uint32_t>(presets);
        upload.preset_bytes = upload.length - upload.preset_offset;
        // Rounded up: 1001 bytes of samples take 2 chunks.
        upload.chunks = (upload.sample_bytes + kAwe32ChunkBytes - 1) / kAwe32ChunkBytes;
        upload.header.assign(first, first + upload.sample_offset);
        return true;
    }
    return false;
}

// Gets one 16-byte paragraph of conventional memory from DPMI, enough for the 14-byte reply. A
// nonzero selector means the block is already held, and later uploads use it again.
bool allocate_reply_block() {
    if (upload.reply_selector) return true;
    CpuRegisters regs;
    regs.eax = kDpmiAllocate;
    regs.ebx = 1;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return false;
    upload.reply_segment = static_cast<uint16_t>(regs.eax);
    upload.reply_selector = static_cast<uint16_t>(regs.edx);
    return true;
}

void free_reply_block() {
    if (!upload.reply_selector) return;
    CpuRegisters regs;
    regs.eax = kDpmiFree;
    // DPMI frees the block by its selector, not by its real-mode segment.
    regs.edx = upload.reply_selector;
    call_interrupt(kDpmiInterrupt, regs);
    upload.reply_selector = upload.reply_segment = 0;
}

uint16_t take_header(const KitDriverCall& in, KitDriverCall* out) {
    const uint8_t* first = parameter_data(in.dx, kAwe32ChunkBytes);
    if (upload.step != Step::kSized || !first || upload.length < kAwe32ChunkBytes ||
        !read_bank_header(first) || !allocate_reply_block())
        return kFailed;
    uint8_t* reply = linear_range_to_ptr(uint32_t{upload.reply_segment} * 16, kAwe32ReplyBytes);
    if (!reply) return kFailed;
    // The fields are packed without gaps, at offsets 0, 2, 6 and 10.
    set_file_u16(reply, upload.chunks);
    set_file_u32(reply + 2, upload.sample_offset);
    set_file_u32(reply + 6, upload.preset_offset);
    set_file_u32(reply + 10, upload.preset_bytes);
    out->dx = upload.reply_segment;
    out->si = 0;
    upload.samples.clear();
    upload.step = Step::kHeaderTaken;
    return 0;
}

uint16_t take_samples(const KitDriverCall& in) {
    const uint8_t* chunk = parameter_data(in.dx, kAwe32ChunkBytes);
    // Refuses chunks beyond the number announced in the reply.
    if (upload.step != Step::kHeaderTaken || !chunk ||
        upload.samples.size() >= uint64_t{upload.chunks} * kAwe32ChunkBytes)
        return kFailed;
    // Chunks are stored whole, so the last may bring bytes past the end of the samples;
    // assembled_bank leaves them out.
    upload.samples.insert(upload.samples.end(), chunk, chunk + kAwe32ChunkBytes);
    return 0;
}

// The whole bank again: the header, the sample data alone in its list, the preset data.
std::vector<uint8_t> assembled_bank(const uint8_t* presets) {
    std::vector<uint8_t> bank = upload.header;
    bank.insert(bank.end(), upload.samples.begin(), upload.samples.begin() + upload.sample_bytes);
    if (upload.sample_bytes & 1) bank.push_back(0);
    // Both sizes are written afresh because anything that followed "smpl" in the original list is
    // not carried over. For 1001 sample bytes the list size is 4 + 8 + 1001 + 1 = 1014.
    const uint32_t sdta_size = 4 + kChunkHeader + upload.sample_bytes + (upload.sample_bytes & 1);
    set_file_u32(bank.data() + upload.sdta_list_offset + 4, sdta_size);
    bank.insert(bank.end(), presets, presets + upload.preset_bytes);
    set_file_u32(bank.data() + 4, static_cast<uint32_t>(bank.size() - kChunkHeader));
    return bank;
}

uint16_t take_presets(const KitDriverCall& in) {
    const uint8_t* presets = parameter_data(in.dx, upload.preset_bytes);
    if (upload.step != Step::kHeaderTaken || !presets ||
        upload.samples.size() < upload.sample_bytes)
        return kFailed;
    const std::vector<uint8_t> bank = assembled_bank(presets);
    // From here the upload is over even if the synthesiser refuses the bank; another try must
    // start again from kAwe32Begin.
    upload.step = Step::kIdle;
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!kit.music.synth) return kFailed;
    // The earlier bank goes before the new one is added, so after a refusal neither is loaded and
    // the id is negative.
    if (upload.bank >= 0) kit.music.synth->remove_soundfont(upload.bank);
    std::string why;
    upload.bank = kit.music.synth->add_soundfont(bank.data(), bank.size(), &why);
    if (upload.bank < 0) kit_fail("the synthesiser refuses the SoundFont: %s", why.c_str());
    return upload.bank >= 0 ? 0 : kFailed;
}

// Works at any step and succeeds even with no bank loaded. The lock is held only for the
// synthesiser call, not while the reply block is freed.
uint16_t release_bank() {
    {
        std::lock_guard<std::mutex> hold(kit_lock());
        if (upload.bank >= 0 && kit.music.synth) kit.music.synth->remove_soundfont(upload.bank);
    }
    upload.bank = -1;
    upload.step = Step::kIdle;
    free_reply_block();
    return 0;
}

uint16_t upload_step(const KitDriverCall& in, KitDriverCall* out) {
    switch (in.cx) {
        case kAwe32Begin:
            // Accepted at any step, so it also restarts an unfinished upload. The bank already in
            // the synthesiser stays until new presets replace it.
            upload.step = Step::kBegun;
            return 0;
        case kAwe32Size: {
            const uint8_t* size = parameter_data(in.dx, 8);
            // The first 32-bit value must be 0; the second is the file length.
            if (upload.step != Step::kBegun || !size || file_u32(size) != 0 ||
                file_u32(size + 4) > kLargestBank)
                return kFailed;
            upload.length = file_u32(size + 4);
            upload.step = Step::kSized;
            return 0;
        }
        case kAwe32Header:
            return take_header(in, out);
        case kAwe32Samples:
            return take_samples(in);
        case kAwe32Presets:
            return take_presets(in);
        case kAwe32Release:
            return in.dx == 1 ? release_bank() : kFailed;
        default:
            return kFailed;
    }
}

}  // namespace

void kit_reset_awe32() {
    // Must come before the record is cleared, or the selector needed to free the block would be
    // lost.
    free_reply_block();
    upload = Upload{};
}

int32_t AIL_call_driver(KitMusicDriver* driver, int32_t function, const KitDriverCall* in,
                        KitDriverCall* out) {
    kit_pump();
    // The answer starts as a copy of the input, so registers a step leaves alone come back
    // unchanged. Being a local copy, it also lets `in` and `out` be the same block.
    KitDriverCall answer = in ? *in : KitDriverCall{};
    const bool answers = driver == &kit.music && kit.music.installed && kit.music.awe32 &&
                         function == kAwe32Function;
    answer.ax = answers ? upload_step(in ? *in : KitDriverCall{}, &answer) : kNoFunction;
    if (out) *out = answer;
    // 1 means only that the driver knows the function; whether the step succeeded is in AX.
    return answers ? 1 : 0;
}
