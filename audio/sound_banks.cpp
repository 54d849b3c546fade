/*
 * Keeps one bank of samples and one of music tracks in memory, each as a data buffer and a table
 * buffer. The alloc functions come first: they store the file path and size the buffers from the
 * file's size table, and the loaders then open that same path and fill them. The records are
 * checked against the data part at load, so a bank is taken whole or refused. The image functions
 * hand out pointers into the data buffer, which the next load overwrites and the free functions
 * release, so playback is stopped before a load.
 */
#include "audio/sound_banks.h"

#include <cstdio>
#include <cstring>

#include "audio/audio_log.h"
#include "audio/audio_state.h"
#include "audio/bank_files.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_startup.h"
#include "audio/music_tracks.h"
#include "audio/samples.h"
#include "shell/data_file_loading.h"
#include "shell/memory_manager.h"
#include "shell/packed_files.h"

namespace {

// Counted into data_room and table_room, so a part may outgrow its size table entry by this much:
// an entry of 1000 gives a buffer of 1256 bytes, and read_part refuses only what exceeds 1256.
constexpr uint32_t kBufferLeeway = 256;
constexpr uint32_t kLargestPart = 16u << 20;
constexpr int kBankPathSize = 160;

// A bank read whole: the data part, and the table part whose records give each image's
// offset in it (kept as offsets, checked at load).
struct WholeBank {
    uint8_t* data = nullptr;
    uint8_t* table = nullptr;
    uint32_t data_room = 0;
    uint32_t table_room = 0;
    uint32_t data_size = 0;
    uint32_t table_size = 0;
    int32_t count = 0;  // records after the first
    // Set by size_and_allocate and reused by read_bank; free_bank leaves it alone.
    char path[kBankPathSize] = {};
};

WholeBank sound_bank;
WholeBank music_bank;
uint8_t loaded_sound_bank = kNoSoundBank;

void free_bank(WholeBank& bank) {
    if (bank.data) free_memory(bank.data);
    if (bank.table) free_memory(bank.table);
    bank.data = bank.table = nullptr;
    bank.data_room = bank.table_room = bank.data_size = bank.table_size = 0;
    bank.count = 0;
}

// read_record_image returns null when the record is good and a reason when not, hence the refusal
// on a non-null result. Record 0 is not an image, so numbers start at 1.
const uint8_t* image_of(const WholeBank& bank, int32_t number, uint32_t* size) {
    if (!bank.data || number < 1 || number > bank.count) return nullptr;
    const uint8_t* record = bank.table + static_cast<uint32_t>(number) * kBankRecordBytes;
    uint32_t offset = 0;
    if (read_record_image(record, bank.data_size, &offset, size)) return nullptr;
    return bank.data + offset;
}

// Reads one part into its buffer, unpacking it when packed; null or why it is refused.
const char* read_part(const BankFile& file, uint32_t offset, uint32_t stored, uint8_t* room,
                      uint32_t room_size, uint32_t* size) {
    if (stored > room_size) return "a part is larger than the size table says";
    if (!read_bank_bytes(file, offset, room, stored)) return "a part cannot be read";
    *size = stored;
    // Fewer than 8 bytes cannot be a packed part, so they are kept as they are, with the stored
    // size.
    if (stored < 8 || std::memcmp(room, "RNC", 3) != 0) return nullptr;
    // Source and destination are the same buffer, so a packed part needs no second one; room_size
    // bounds the output.
    const int32_t unpacked = unpack_rnc(room, stored, room, room_size);
    if (unpacked <= 0) return "a packed part is damaged or larger than the size table says";
    *size = static_cast<uint32_t>(unpacked);
    return nullptr;
}

// Reads both parts of the entry and checks every record; null or why the bank is refused.
const char* read_whole_bank(const BankFile& file, const BankEntry& entry, WholeBank& bank) {
    // Clears the full room, not just the new size, so no bytes of a longer previous bank stay
    // behind a shorter one.
    std::memset(bank.data, 0, bank.data_room);
    std::memset(bank.table, 0, bank.table_room);
    const char* why = read_part(file, entry.data_offset, entry.data_size, bank.data, bank.data_room,
                                &bank.data_size);
    if (!why)
        why = read_part(file, entry.table_offset, entry.table_size, bank.table, bank.table_room,
                        &bank.table_size);
    if (why) return why;
    // The division drops an incomplete last record. Five whole records give a count of 4, since
    // record 0 is not counted; an empty table gives 0 instead of -1.
    const int32_t records = static_cast<int32_t>(bank.table_size / kBankRecordBytes);
    bank.count = records > 0 ? records - 1 : 0;
    for (int32_t n = 1; n <= bank.count; ++n) {
        uint32_t offset = 0, size = 0;
        why = read_record_image(bank.table + static_cast<uint32_t>(n) * kBankRecordBytes,
                                bank.data_size, &offset, &size);
        if (why) {
            // A single bad record empties the bank for image_of, so a caller cannot reach the good
            // ones beside it.
            bank.count = 0;
            return why;
        }
    }
    return nullptr;
}

// Allocates the two buffers of a bank from its size-table pair: 1, or 0 out of memory.
int32_t allocate_bank(WholeBank& bank, uint32_t data_size, uint32_t table_size, bool log) {
    free_bank(bank);
    if (data_size > kLargestPart || table_size > kLargestPart) return 0;
    bank.data = static_cast<uint8_t*>(allocate_memory(data_size + kBufferLeeway));
    if (bank.data && log) audio_log("  Sound Data size = %d  ", data_size + kBufferLeeway);
    bank.table = static_cast<uint8_t*>(allocate_memory(table_size + kBufferLeeway));
    if (!bank.data || !bank.table) {
        free_bank(bank);
        return 0;
    }
    bank.data_room = data_size + kBufferLeeway;
    bank.table_room = table_size + kBufferLeeway;
    return 1;
}

// Reads the size-table pair of the type and allocates the bank's buffers.
int32_t size_and_allocate(WholeBank& bank, const char* file_name, int type_count, int size_index,
                          bool log) {
    std::snprintf(bank.path, sizeof bank.path, "%s/%s", audio_data_folder, file_name);
    BankFile file;
    if (!open_bank_file(bank.path, type_count, &file)) return -1;
    uint32_t data_size = 0, table_size = 0;
    const char* why =
        size_index < 0 ? nullptr : read_bank_sizes(file, size_index, &data_size, &table_size);
    close_bank_file(&file);
    if (why) {
        report_bad_data_file(bank.path, "%s", why);
        return -1;
    }
    // A negative index skipped the size read and left both sizes 0, so an unknown type and an
    // absent one end alike, with no report.
    if (size_index < 0 || data_size == 0 || table_size == 0) return -2;
    // Sizes no bank can have come from a damaged file, not from a want of memory.
    if (data_size > kLargestPart || table_size > kLargestPart) {
        report_bad_data_file(bank.path, "it gives sizes of %u and %u bytes, more than any bank",
                             data_size, table_size);
        return -1;
    }
    return allocate_bank(bank, data_size, table_size, log);
}

// kCannotAllocate is wider than its name: it also stands for a damaged or absent entry, missing
// buffers and a part that failed to read.
enum class BankLoad { kLoaded, kNoFile, kBankNotFound, kCannotAllocate };

// The entry of the type in the bank, checked against the file (kLoaded: there to be read); a
// damaged file is reported.
BankLoad find_entry(const BankFile& file, int bank, int type, BankEntry* entry) {
    uint32_t directory = 0;
    uint16_t counts[kSoundBankTypes] = {};
    const char* damaged = type < 0 ? nullptr : read_bank_directory(file, &directory, counts);
    if (damaged) report_bad_data_file(file.name, "%s", damaged);
    // Banks count from 0: with counts[type] at 3, bank 2 passes (3 > 3 is false) and bank 3 is not
    // found. The type test comes first because it guards the index.
    if (type < 0 || damaged || bank + 1 > counts[type]) return BankLoad::kBankNotFound;
    damaged = read_bank_entry(file, directory, bank, type, entry);
    if (damaged) report_bad_data_file(file.name, "%s", damaged);
    return damaged || !entry->present() ? BankLoad::kCannotAllocate : BankLoad::kLoaded;
}

// Both loaders: bank n's part of the type read into the buffers. `reading`
// is cleared while the parts are read (and stays so when that fails).
BankLoad read_bank(WholeBank& room, int type_count, int bank, int type, uint8_t* reading) {
    BankFile file;
    if (!open_bank_file(room.path, type_count, &file)) return BankLoad::kNoFile;
    BankEntry entry{};
    BankLoad result = find_entry(file, bank, type, &entry);
    if (result == BankLoad::kLoaded && (!room.data || !room.table))
        result = BankLoad::kCannotAllocate;
    if (result == BankLoad::kLoaded) {
        // Cleared only once the entry is good and both buffers exist, so a bank that is not found
        // leaves the flag and the loaded data as they were.
        if (reading) *reading = 0;
        if (const char* damaged = read_whole_bank(file, entry, room)) {
            report_bad_data_file(file.name, "%s", damaged);
            result = BankLoad::kCannotAllocate;
        }
    }
    close_bank_file(&file);
    return result;
}

// The first reason that applies is the one logged. After a failed read SoundAble is 0, so further
// loads are refused here until other code sets it again.
const char* sound_bank_refusal(uint8_t bank) {
    if (!digital_ready) return "Sound not installed";
    if (!SoundAble) return "SoundAble = 0";
    if (LoadSounds_disabled) return "LoadSounds disabled";
    if (bank == loaded_sound_bank) return "already loaded";
    return nullptr;
}

}  // namespace

int32_t alloc_sound_bank_buffers(uint16_t type) {
    return size_and_allocate(sound_bank, "SOUND.DAT", kSoundBankTypes, sound_type_index(type),
                             true);
}

int32_t alloc_music_bank_buffers() {
    return size_and_allocate(music_bank, "MUSIC.DAT", kMusicBankTypes,
                             music_size_index(music_bank_letter), false);
}

void free_sound_bank_buffers() {
    free_bank(sound_bank);
    // Without this a later load of the same number would be refused as already loaded although its
    // data is gone.
    loaded_sound_bank = kNoSoundBank;
}

void free_music_bank_buffers() {
    free_bank(music_bank);
}

int32_t load_sound_bank(uint8_t bank) {
    audio_log("TW42 - load sound bank %d", bank);
    if (const char* why = sound_bank_refusal(bank)) {
        audio_log("TW47 - load sound bank - failed - %s", why);
        return 1;
    }
    // Comes before the read because samples may still be playing out of the buffers that read_bank
    // is about to overwrite.
    stop_all_samples();
    switch (
        read_bank(sound_bank, kSoundBankTypes, bank, sound_type_index(sound_type), &SoundAble)) {
        case BankLoad::kNoFile:
            audio_log("TW46 - load sound bank - failed - no sound.dat");
            return 1;
        case BankLoad::kBankNotFound:
            audio_log("TW43 - load sound bank - failed - bank not found");
            return 1;
        case BankLoad::kCannotAllocate:
            audio_log("TW44 - load sound bank - failed - cannot allocate");
            return 1;
        case BankLoad::kLoaded:
            break;
    }
    // Restores the flag that read_bank cleared. The bank number is stored only now, so only a
    // complete load is recorded.
    SoundAble = 1;
    loaded_sound_bank = bank;
    audio_log("TW45 - load sound bank - passed");
    return 0;
}

// Unlike the sound loader this has no test for the bank already loaded: asking for the same bank
// reads it again.
int32_t load_music_bank(uint16_t bank) {
    audio_log("TW48 - load music bank %d", bank);
    const char* refusal = !music_ready         ? "music not installed"
                          : !MusicAble         ? "MusicAble = 0"
                          : LoadMusic_disabled ? "LoadMusic Disabled = 0"
                                               : nullptr;
    if (refusal) {
        audio_log("TW53 - load music bank - failed - %s", refusal);
        return 1;
    }
    stop_music_track();
    switch (read_bank(music_bank, kMusicBankTypes, bank, music_entry_index(music_bank_letter),
                      nullptr)) {
        case BankLoad::kNoFile:
            audio_log("TW52 - load music bank - failed - no music.dat");
            return 1;
        case BankLoad::kBankNotFound:
            audio_log("TW49 - load music bank - failed - bank not found");
            return 1;
        case BankLoad::kCannotAllocate:
            audio_log("TW50 - load music bank - failed - cannot allocate");
            return 1;
        case BankLoad::kLoaded:
            break;
    }
    // Tries each track on the one shared music_sequence. A track the kit refuses is reported but
    // does not fail the load.
    for (int32_t track = 1; track <= music_bank.count; ++track) {
        uint32_t size = 0;
        const uint8_t* image = image_of(music_bank, track, &size);
        if (!AIL_init_sequence(music_sequence, image, size, 0))
            report_bad_data_file(music_bank.path, "track %d: %s", track, AIL_last_error());
    }
    MusicAble = 1;
    audio_log("TW51 - load music bank - passed");
    return 0;
}

int32_t get_bank_sample_count() {
    return sound_bank.count;
}

const uint8_t* whole_bank_sample(int32_t number, uint32_t* size) {
    return image_of(sound_bank, number, size);
}

int32_t get_music_track_count() {
    return music_bank.count;
}

const uint8_t* music_track_image(int32_t track, uint32_t* size) {
    return image_of(music_bank, track, size);
}
