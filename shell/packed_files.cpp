// Whole-file loading and saving, with packed files unpacked in place.
#include "shell/packed_files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/file_fields.h"
#include "shell/error_log.h"
#include "shell/file_services.h"
#include "shell/safe_write.h"

namespace {

bool has_signature(const uint8_t* p, int32_t length) {
    return length >= 4 && p[0] == 'R' && p[1] == 'N' && p[2] == 'C' && p[3] == 1;
}

// The most a packed stream unpacks to for each of its bytes: a back reference copies at most
// 32769 bytes for 17 bits of codes, the densest of the stream's parts.
constexpr uint64_t kMostUnpackedPerByte = 8 * 32769 / 17 + 1;
// A stream that unpacks to nothing is its two leading bits, in one word at most.
constexpr uint32_t kEmptyStreamBytes = 2;

const char* last_failure = "";

int32_t failed(const char* why) {
    last_failure = why;
    return -1;
}

char length_failure_text[128];
const char* length_failure = nullptr;

int32_t unusable(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t unusable(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(length_failure_text, sizeof length_failure_text, format, arguments);
    va_end(arguments);
    length_failure = length_failure_text;
    return -1;
}

// The unpacked length a packed header gives, when `stored` bytes of file can unpack to it. The
// stream may end in half a word, which is read whole.
int32_t header_length(uint32_t unpacked, int32_t stored) {
    const uint32_t packed = stored > static_cast<int32_t>(kHeaderSize)
                                ? static_cast<uint32_t>(stored) - kHeaderSize
                                : 0;
    if (unpacked > INT32_MAX || unpacked > (uint64_t{packed} + 1) * kMostUnpackedPerByte)
        return unusable(
            "its packed header gives %u bytes, more than its %u packed bytes can unpack to",
            unpacked, packed);
    if (unpacked == 0 && packed > kEmptyStreamBytes)
        return unusable("its packed header gives 0 bytes, though it holds %u packed bytes", packed);
    return static_cast<int32_t>(unpacked);
}

}  // namespace

const char* load_file_failure() {
    return last_failure;
}

const char* packed_length_failure() {
    return length_failure;
}

int32_t packed_file_length(const char* name) {
    length_failure = nullptr;
    int32_t handle = open_game_file(name, 2);
    if (handle < 0) {
        length_failure = why_game_file_unopened(name);
        return -1;
    }
    uint8_t header[8];
    const int32_t n = read_file(handle, header, sizeof header);
    const int32_t stored = seek_file(handle, 0, 2);
    close_file(handle);
    if (n < 0 || stored < 0) return unusable("it cannot be read");
    // A header cut short is not a packed file's; loading it then finds the damage.
    if (has_signature(header, n) && n == 8) return header_length(file_big_u32(header + 4), stored);
    return stored;
}

int32_t load_file(const char* name, void* buffer, uint32_t capacity) {
    if (packed_file_length(name) < 0) {
        const char* why = packed_length_failure();
        return failed(why ? why : "it is missing");
    }
    if (!buffer && capacity) return failed("there is no room to load it into");
    int32_t handle = open_game_file(name, 2);
    if (handle < 0) return failed("it is missing");
    // The whole file is read, which for a packed file may be more than its unpacked length.
    int32_t stored = seek_file(handle, 0, 2);
    if (stored < 0 || seek_file(handle, 0, 0) != 0) {
        close_file(handle);
        return failed("it cannot be read");
    }
    if (static_cast<uint32_t>(stored) > capacity) {
        close_file(handle);
        return failed("it is larger than the room it goes into");
    }
    auto bytes = static_cast<uint8_t*>(buffer);
    int32_t n = read_file(handle, bytes, static_cast<uint32_t>(stored));
    close_file(handle);
    if (n != stored) return failed("it cannot be read whole");
    if (!has_signature(bytes, n)) return n;
    if (n >= static_cast<int32_t>(kHeaderSize) &&
        uint64_t{file_big_u32(bytes + 4)} + bytes[16] > capacity) {
        return failed("it unpacks to more than the room it goes into");
    }
    int32_t unpacked = unpack_rnc(bytes, static_cast<uint32_t>(n), bytes, capacity);
    if (unpacked < 0) {
        log_error("ERROR decompressing %s\n", name);
        return failed(unpack_failure_text(unpacked));
    }
    return unpacked;
}

int32_t save_file(const char* name, const void* buffer, uint32_t length) {
    return write_file_safely(name, buffer, length);
}
