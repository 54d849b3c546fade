/*
 * Reads the directory, entries and sizes of a bank file, giving a reason in text when a part is
 * damaged. A caller opens the file, reads the directory for its offset and bank counts, then
 * passes that offset back for each entry; the size table needs only the open file. The caller
 * keeps the BankFile and must close it.
 */
#include "audio/bank_files.h"

#include <cctype>

#include "shell/data_file_loading.h"
#include "shell/file_services.h"

namespace {

constexpr char kMusicEntryOrder[] = "grfw";
constexpr char kMusicSizeOrder[] = "frgw";

// The cast keeps a negative char from reaching tolower, where it would be undefined. The two
// orders differ: 'F' is 2 among the entries but 0 in the size table, so the indexes must not be
// swapped.
int letter_index(const char* order, char letter) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (int i = 0; order[i]; ++i) {
        if (order[i] == lower) return i;
    }
    return -1;
}

uint32_t size_table_bytes(const BankFile& file) {
    return 8u * static_cast<uint32_t>(file.type_count);
}

// The sum is made in 64 bits so that an offset near 0xFFFFFFFF cannot wrap round and pass; a part
// ending exactly at the end of the file is accepted.
bool inside(const BankFile& file, uint32_t offset, uint32_t size) {
    return uint64_t{offset} + size <= file.length;
}

}  // namespace

int sound_type_index(uint16_t type) {
    for (int i = 0; i < kSoundBankTypes; ++i) {
        if (kSoundTypes[i] == type) return i;
    }
    return -1;
}

int music_entry_index(char letter) {
    return letter_index(kMusicEntryOrder, letter);
}

int music_size_index(char letter) {
    return letter_index(kMusicSizeOrder, letter);
}

bool open_bank_file(const char* name, int type_count, BankFile* file) {
    *file = {name, kNoFile, 0, type_count};
    file->handle = open_game_file(name, kOpenRead);
    if (file->handle == kNoFile) return false;
    const int32_t length = seek_file(file->handle, 0, kSeekEnd);
    // A failed seek counts as an empty file: opening still succeeds, and the directory and size
    // readers then report it as too short.
    file->length = length > 0 ? static_cast<uint32_t>(length) : 0;
    return true;
}

void close_bank_file(BankFile* file) {
    if (file->handle != kNoFile) close_file(file->handle);
    file->handle = kNoFile;
}

bool read_bank_bytes(const BankFile& file, uint32_t offset, void* into, uint32_t count) {
    // seek_file is given a signed 32-bit offset, hence the second limit.
    if (!inside(file, offset, count) || offset > 0x7FFFFFFF) return false;
    if (seek_file(file.handle, static_cast<int32_t>(offset), kSeekStart) < 0) return false;
    return read_file(file.handle, into, count) == static_cast<int32_t>(count);
}

const char* read_bank_directory(const BankFile& file, uint32_t* directory, uint16_t* bank_counts) {
    const uint32_t tail = 4 + size_table_bytes(file);
    if (file.length < tail) return "it is too short for a bank file";
    uint8_t offset[4];
    if (!read_bank_bytes(file, file.length - 4, offset, 4)) return "it cannot be read";
    *directory = file_u32(offset);
    const uint32_t count_bytes = 2u * static_cast<uint32_t>(file.type_count);
    // Room for nine counts, so type_count must not exceed kSoundBankTypes.
    uint8_t counts[2 * kSoundBankTypes];
    if (!read_bank_bytes(file, *directory, counts, count_bytes))
        return "its directory lies outside the file";
    for (int i = 0; i < file.type_count; ++i) bank_counts[i] = file_u16(counts + 2 * i);
    return nullptr;
}

const char* read_bank_entry(const BankFile& file, uint32_t directory, int bank, int type,
                            BankEntry* entry) {
    // For SOUND.DAT with its directory at 1000, bank 2 and type 3 lie at 1000 + 18 + (2 * 9 + 3) *
    // 16 = 1354. The bank is not compared with the bank counts here, so the caller must keep to
    // them.
    const uint64_t at =
        uint64_t{directory} + 2u * static_cast<uint32_t>(file.type_count) +
        (uint64_t{static_cast<uint32_t>(bank)} * file.type_count + type) * kBankEntryBytes;
    uint8_t bytes[kBankEntryBytes];
    if (at > 0xFFFFFFFF || !read_bank_bytes(file, static_cast<uint32_t>(at), bytes, sizeof bytes))
        return "its bank directory lies outside the file";
    *entry = {file_u32(bytes), file_u32(bytes + 4), file_u32(bytes + 8), file_u32(bytes + 12)};
    // An absent type is a success too, with its other fields unchecked, so test present() before
    // using them.
    if (!entry->present()) return nullptr;
    if (!inside(file, entry->table_offset, entry->table_size))
        return "a table part lies outside the file";
    if (!inside(file, entry->data_offset, entry->data_size))
        return "a data part lies outside the file";
    return nullptr;
}

const char* read_bank_sizes(const BankFile& file, int type, uint32_t* data_size,
                            uint32_t* table_size) {
    const uint32_t tail = 4 + size_table_bytes(file);
    if (file.length < tail) return "it is too short for a bank file";
    uint8_t pair[8];
    // The type counts in size-table order. In a 1000-byte SOUND.DAT the tail is 76 bytes, so type
    // 2 is read at 924 + 16 = 940.
    if (!read_bank_bytes(file, file.length - tail + 8u * static_cast<uint32_t>(type), pair, 8))
        return "it cannot be read";
    *data_size = file_u32(pair);
    *table_size = file_u32(pair + 4);
    return nullptr;
}

const char* read_record_image(const uint8_t* record, uint32_t data_size, uint32_t* offset,
                              uint32_t* size) {
    *offset = file_u32(record + kRecordImageOffset);
    *size = file_u32(record + kRecordImageSize);
    if (uint64_t{*offset} + *size > data_size) return "an entry lies outside its data part";
    return nullptr;
}
