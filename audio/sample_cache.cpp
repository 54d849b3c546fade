/*
 * Turns a sample id into a heap block holding that sample's bytes, reading the file only on a
 * miss. load_sample_bank_directory must succeed first: it fills the entries from the bank's table
 * and lays the heap out behind them in the same buffer. cache_sample then follows the entry's
 * block link or, when it is 0, makes room, reads the bytes and stores the new link. Links and heap
 * must agree, so an eviction also clears the entry of the sample that lost its block.
 */
#include "audio/sample_cache.h"

#include <cstring>

#include "audio/bank_files.h"
#include "audio/kit/kit_samples.h"
#include "audio/samples.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/start_up_settings.h"

int32_t sample_bank_file = kNoFile;
int32_t sample_entry_count = 0;
SampleEntry* sample_entries = nullptr;
SampleHeap* sample_heap = nullptr;

namespace {

// A request is given up after 50 failed allocations, each followed by an eviction.
constexpr int kEvictionTries = 50;

}  // namespace

void close_sample_cache() {
    if (sample_bank_file != kNoFile) close_file(sample_bank_file);
    sample_bank_file = kNoFile;
    sample_entry_count = 0;
    sample_entries = nullptr;
    sample_heap = nullptr;
}

namespace {

// Fills the entries from the table part's records; null, or why the table is damaged.
const char* read_entries(const BankFile& file, const BankEntry& part, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint8_t record[kBankRecordBytes];
        if (!read_bank_bytes(file, part.table_offset + static_cast<uint32_t>(i) * kBankRecordBytes,
                             record, sizeof record))
            return "its table part cannot be read";
        if (i == 0 && std::memcmp(record, "RNC", 3) == 0)
            return "its table part is packed, which the sample cache cannot read";
        uint32_t offset = 0, size = 0;
        // Record 0 is not decoded: its entry keeps size 0, and cache_sample refuses id 0, so
        // sample ids are record numbers from 1 up.
        if (i > 0) {
            if (const char* why = read_record_image(record, part.data_size, &offset, &size))
                return why;
        }
        // The record's offset counts from the data part, so a part at 5000 and an offset of 200
        // give file position 5200.
        sample_entries[i] = {part.data_offset + offset, size, 0};
    }
    return nullptr;
}

// The directory steps of the load; 0 with the file kept open on success.
int32_t index_bank(BankFile& file, uint8_t* buffer, int32_t size, uint16_t type) {
    const int type_index = sound_type_index(type);
    if (type_index < 0) return 0;
    uint32_t directory = 0;
    uint16_t counts[kSoundBankTypes];
    BankEntry part{};
    const char* why = read_bank_directory(file, &directory, counts);
    if (!why) why = read_bank_entry(file, directory, 0, type_index, &part);
    if (why) {
        report_bad_data_file(file.name, "%s", why);
        return 0;
    }
    if (part.table_offset == 0 || part.table_size == 0 || !part.present()) return 0;
    const int64_t count = part.table_size / kBankRecordBytes;
    // The heap needs space behind the table: 100 entries take 1200 bytes, so a buffer of 1200
    // bytes or less is refused.
    if (count * int64_t{sizeof(SampleEntry)} >= size) return 0;
    sample_entries = reinterpret_cast<SampleEntry*>(buffer);
    sample_entry_count = static_cast<int32_t>(count);
    if ((why = read_entries(file, part, sample_entry_count))) {
        report_bad_data_file(file.name, "%s", why);
        return 0;
    }
    const int32_t table_bytes = sample_entry_count * static_cast<int32_t>(sizeof(SampleEntry));
    // One node for each record is enough, because an entry links to one block at a time.
    sample_heap = init_sample_heap(buffer + table_bytes, size - table_bytes, sample_entry_count);
    return sample_heap ? 1 : 0;
}

// Allocation is tried before each eviction, so nothing is thrown out while a gap already fits.
// Null also when every block left is locked.
SampleBlock* room_for(int32_t size) {
    for (int tries = 0; tries < kEvictionTries; ++tries) {
        if (SampleBlock* block = alloc_sample_block(sample_heap, size)) return block;
        const int32_t evicted = evict_oldest_sample(sample_heap);
        if (evicted < 0) return nullptr;
        // The freed node may soon hold another sample, and a link left here would then lead to the
        // wrong sound.
        if (evicted < sample_entry_count) sample_entries[evicted].block = 0;
    }
    return nullptr;
}

}  // namespace

int32_t load_sample_bank_directory(uint8_t* buffer, int32_t size, const char* file_name,
                                   uint16_t type) {
    close_sample_cache();
    if (!buffer || size <= 0) return 0;
    // alloc_sample_block takes a node with zero flags as free and init_sample_heap does not clear
    // the nodes, so old bytes in the buffer would pass for used blocks.
    std::memset(buffer, 0, static_cast<size_t>(size));
    BankFile file;
    if (!open_bank_file(file_name, kSoundBankTypes, &file)) return 0;
    if (index_bank(file, buffer, size, type) != 1) {
        // sample_bank_file is not set yet, so the handle is closed through file;
        // close_sample_cache then drops the pointers index_bank may have set.
        close_bank_file(&file);
        close_sample_cache();
        return 0;
    }
    sample_bank_file = file.handle;
    return 1;
}

SampleBlock* cached_block(int32_t id) {
    if (!sample_heap || id < 0 || id >= sample_entry_count) return nullptr;
    return sample_block_at(sample_heap, sample_entries[id].block);
}

SampleBlock* cache_sample(int16_t id) {
    if (!sample_heap || id <= 0 || id >= sample_entry_count) return nullptr;
    SampleEntry& entry = sample_entries[id];
    SampleBlock* block = sample_block_at(sample_heap, entry.block);
    if (!block && entry.size <= 0x7FFFFFFF) {
        block = room_for(static_cast<int32_t>(entry.size));
        if (block) {
            block->sample_id = static_cast<uint16_t>(id);
            // The seek takes a signed 32-bit position, so larger offsets are refused before the
            // cast. A short read counts as a failure too.
            if (entry.file_offset > 0x7FFFFFFF ||
                seek_file(sample_bank_file, static_cast<int32_t>(entry.file_offset), 0) < 0 ||
                read_file(sample_bank_file, sample_block_data(sample_heap, block), entry.size) !=
                    static_cast<int32_t>(entry.size)) {
                // A sample the file no longer holds stays out of the cache.
                free_sample_block(sample_heap, block);
                block = nullptr;
            }
        }
        // Stored after a failure as well: a null block gives link 0, and the next request tries
        // the file again.
        entry.block = sample_block_link(sample_heap, block);
    }
    if (block) touch_sample_block(sample_heap, block);
    return block;
}

void pin_playing_samples() {
    if (!(game_flags & GAME_FLAG_SOUND) || !sample_heap) return;
    constexpr uint16_t kHeld = SAMPLE_BLOCK_LOCKED | SAMPLE_BLOCK_PINNED;
    SampleBlock* nodes = sample_heap_nodes(sample_heap);
    // Every hold is dropped and then rebuilt from the channels, so a block whose sample ended by
    // itself becomes evictable here.
    for (int32_t i = 0; i < sample_heap->node_count; ++i) {
        if (nodes[i].flags & SAMPLE_BLOCK_USED) nodes[i].flags &= static_cast<uint16_t>(~kHeld);
    }
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (!c->handle || !(c->flags & SAMPLE_CHANNEL_FROM_CACHE)) continue;
        if (AIL_sample_status(c->handle) == KIT_SAMPLE_PLAYING) {
            if (SampleBlock* block = cached_block(c->sample_id)) block->flags |= kHeld;
        } else {
            c->flags &= static_cast<uint8_t>(~SAMPLE_CHANNEL_FROM_CACHE);
        }
    }
    // This has to follow the pinning above, or it could move bytes that a channel is still
    // playing.
    compact_sample_heap_step(sample_heap);
}

void release_cached_samples() {
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (!c->handle || !(c->flags & SAMPLE_CHANNEL_FROM_CACHE)) continue;
        AIL_end_sample(c->handle);
        c->flags &= static_cast<uint8_t>(~SAMPLE_CHANNEL_FROM_CACHE);
    }
}
