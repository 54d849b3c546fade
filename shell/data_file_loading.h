// Whole-file reads for the small data files, with the checks every loader of outside input
// shares: a file is read whole into memory of its own first, so that a damaged one is refused
// before anything the game holds is touched.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_fields.h"
// Room behind a packed file's bytes for unpacking it in place.
inline constexpr uint32_t kUnpackMargin = 256;

// File records are used in place as packed structs.
static_assert(std::endian::native == std::endian::little);

enum class DataFileResult { kLoaded, kMissing, kRefused };

// Reads the whole file, unpacked when packed, into `bytes`. A missing file is reported only
// by the result; a file longer than `most` bytes, one that cannot be read or unpacked, and a
// folder in the file's place are refused with a message.
DataFileResult read_data_file(const char* name, uint32_t most, std::vector<uint8_t>& bytes);
// The same for a file the game cannot do without: a missing one is named too ("it is
// missing"), so that missing and damaged data are reported alike.
DataFileResult read_needed_data_file(const char* name, uint32_t most, std::vector<uint8_t>& bytes);

// Prints "ERROR: File <name>: <why>." on the console, for data files that are refused.
void report_bad_data_file(const char* name, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Files read again and again in play (films, archives, a mission's palette) are spoken of once:
// true the first time it is asked about the file (the file itself, whatever case or separator
// its name is given in), false after.
bool first_word_on_file(const char* name);
// Every file may be spoken of again (a test that starts the game's files afresh).
void forget_words_on_files();
// report_bad_data_file, the first time the file is spoken of only.
void report_bad_data_file_once(const char* name, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Whether those messages are shown (the default). Fuzz targets, which feed the loaders
// thousands of damaged files a second, turn them off.
void show_data_file_reports(bool shown);

// Where a whole-file check writes why it refused a file: the caller's buffer, or none.
class RefusalText {
  public:
    RefusalText(char* why, size_t why_size) : why_(why), why_size_(why_size) {}
    // Writes the reason (cut to the buffer) and returns false, for the check to return.
    bool fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  private:
    char* why_;
    size_t why_size_;
};
