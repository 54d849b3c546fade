// The bank files SOUND.DAT and MUSIC.DAT, read from their end: the last 4 bytes give the
// directory's offset; before them a size table holds, per type, the largest data part and
// the largest table part of any bank (SOUND.DAT 9 types, 72 bytes; MUSIC.DAT 4, 32 bytes). At
// the directory: a 16-bit bank count per type, then per bank one 16-byte entry per type
// (table part offset, data part offset or 0xFFFFFFFF when absent, table size, data size). A
// table part is 32-byte records, record 0 unused; bytes 18-21 of a record give its image's
// offset in the data part and bytes 26-29 its size.
//
// Every offset and size is checked against the file and the part it points into before use.
#pragma once

#include <cstdint>

inline constexpr int kSoundBankTypes = 9;
// The sound types of SOUND.DAT, best first: rate and sample size as a code (1644 is 44 kHz,
// 16-bit, stereo), in the order of the bank's size table.
inline constexpr uint16_t kSoundTypes[kSoundBankTypes] = {1644, 1640, 1622, 1620, 1611,
                                                          1610, 822,  811,  800};
inline constexpr int kMusicBankTypes = 4;
inline constexpr uint32_t kBankEntryBytes = 16;
inline constexpr uint32_t kBankRecordBytes = 32;
inline constexpr uint32_t kRecordImageOffset = 18;
inline constexpr uint32_t kRecordImageSize = 26;
inline constexpr uint32_t kBankTypeAbsent = 0xFFFFFFFF;

// Index 0 to 8 of a SoundType in SOUND.DAT (1644 first, 800 last), or -1.
int sound_type_index(uint16_t type);
// Index of a music bank letter, either case, in MUSIC.DAT's bank counts and entries ("g",
// "r", "f", "w") and in its size table ("f", "r", "g", "w"); -1 for other letters.
int music_entry_index(char letter);
int music_size_index(char letter);

struct BankEntry {
    uint32_t table_offset;
    uint32_t data_offset;
    uint32_t table_size;
    uint32_t data_size;
    bool present() const { return data_offset != kBankTypeAbsent; }
};

// An open bank file and what is known of it.
struct BankFile {
    const char* name;
    int32_t handle;
    uint32_t length;
    int type_count;
};

// Opens the file read-only and measures it; false when it does not open.
bool open_bank_file(const char* name, int type_count, BankFile* file);
void close_bank_file(BankFile* file);

// Each of these returns null on success, or why the file is damaged.
const char* read_bank_directory(const BankFile& file, uint32_t* directory, uint16_t* bank_counts);
// The entry of one type in one bank, with its parts checked against the file's length.
const char* read_bank_entry(const BankFile& file, uint32_t directory, int bank, int type,
                            BankEntry* entry);
// The size table's pair of one type: largest data part, largest table part.
const char* read_bank_sizes(const BankFile& file, int type, uint32_t* data_size,
                            uint32_t* table_size);
// A record's image (offset in the data part, size), checked to lie inside the data part.
const char* read_record_image(const uint8_t* record, uint32_t data_size, uint32_t* offset,
                              uint32_t* size);
// Reads exactly count bytes at offset; false when the file is shorter.
bool read_bank_bytes(const BankFile& file, uint32_t offset, void* into, uint32_t count);
