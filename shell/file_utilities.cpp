// Byte comparison, text search in an open file, and file copying.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "shell/file_services.h"
#include "shell/safe_write.h"

namespace {

// Compares bytes, finds text in an open file and copies whole files. The search reads the file
// piece by piece into the caller's buffer, runs compare_bytes at each offset and carries a short
// tail over to the next piece. The copy goes through the file library for reading and
// write_file_safely for writing.
constexpr uint32_t kMinimumSearchBuffer = 256;
constexpr size_t kLongestSearchText = 128;

// Taking an unsigned byte keeps the argument in the range toupper accepts.
uint8_t upper(uint8_t c) {
    return static_cast<uint8_t>(std::toupper(c));
}

// First offset in [0, filled - n] where the pattern matches, or -1.
int64_t search_buffer(const uint8_t* work, uint32_t filled, const std::string& pattern,
                      int32_t ignore_case) {
    if (pattern.size() > filled) return -1;
    for (uint32_t i = 0; i + pattern.size() <= filled; ++i) {
        if (compare_bytes(work + i, pattern.data(), static_cast<uint32_t>(pattern.size()),
                          ignore_case)) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Returns 1 for equal and 0 for different, the reverse of memcmp's sense. Without ignore_case a
// zero byte common to both ends the comparison early; with it, all count bytes are compared.
int32_t compare_bytes(const void* a, const void* b, uint32_t count, int32_t ignore_case) {
    auto x = static_cast<const uint8_t*>(a);
    auto y = static_cast<const uint8_t*>(b);
    for (uint32_t i = 0; i < count; ++i) {
        if (ignore_case) {
            if (upper(x[i]) != upper(y[i])) return 0;
        } else {
            if (x[i] != y[i]) return 0;
            if (x[i] == 0) return 1;  // a string end common to both
        }
    }
    return 1;
}

// Searches from the current position and returns the file offset of the text, -1 on a file error,
// -2 when not found, -3 for an unusable buffer and -4 for unusable text. Flag 1 ignores case; flag
// 2 wants a newline just before the text.
int32_t find_text_in_file(int32_t handle, const char* text, uint8_t* work, uint32_t work_size,
                          uint32_t flags) {
    if (work_size < kMinimumSearchBuffer || !work) return -3;
    if (!text || std::strlen(text) > kLongestSearchText) return -4;
    int32_t start = tell_file(handle);
    if (start < 0) return -1;
    std::string pattern = (flags & 2) ? std::string("\n") + text : std::string(text);
    int32_t ignore_case = flags & 1;
    int64_t base = start;  // file offset of work[0]
    int64_t found = -2;
    int32_t n = read_file(handle, work, work_size);
    if (n < 0) found = -1;
    uint32_t filled = n < 0 ? 0 : static_cast<uint32_t>(n);
    while (found == -2) {
        int64_t at = search_buffer(work, filled, pattern, ignore_case);
        if (at >= 0) {
            // The match began at the added newline, so the offset moves one on to the text itself.
            found = base + at + ((flags & 2) ? 1 : 0);
            break;
        }
        if (filled < work_size || pattern.empty()) break;  // the last read came up short
        // A match may straddle two reads, so the last pattern.size() - 1 bytes are kept. For 7
        // characters in a 256-byte buffer, 6 bytes move to the front, base grows by 250 and up to
        // 250 new bytes follow.
        uint32_t keep = static_cast<uint32_t>(pattern.size() - 1);
        std::memmove(work, work + filled - keep, keep);
        base += filled - keep;
        n = read_file(handle, work + keep, work_size - keep);
        if (n < 0) {
            found = -1;
            break;
        }
        filled = keep + static_cast<uint32_t>(n);
        if (n == 0) break;
    }
    // The caller gets its file position back whether or not the text was found.
    if (seek_file(handle, start, 0) != start) return -1;
    return found > INT32_MAX ? -1 : static_cast<int32_t>(found);
}

int32_t copy_file(const char* source, const char* destination) {
    int32_t length = file_length(source);
    if (length < 0) return -1;
    int32_t in = open_game_file(source, 2);
    if (in < 0) return -1;
    // Read whole first: the copy is written safely, so an old destination survives a failure.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    bool read = read_file(in, bytes.data(), static_cast<uint32_t>(length)) == length;
    close_file(in);
    if (!read) return -1;
    return write_file_safely(destination, bytes.data(), static_cast<uint32_t>(length)) == length
               ? 1
               : -1;
}
