// Whole-file loading and saving, with packed files unpacked in place.
#include "shell/services/packed_files.h"

#include <cstring>

#include "shell/services/error_log.h"
#include "shell/services/file_services.h"
#include "shell/services/safe_write.h"

namespace {

constexpr uint32_t kHeaderSize = 18;

// Built byte by byte, so the machine's own byte order does not matter: 00 01 02 03 gives 66051.
uint32_t big_endian_u32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The length is tested first, so that a shorter buffer is never read past its end.
bool has_signature(const uint8_t* p, int32_t length) {
    return length >= 4 && p[0] == 'R' && p[1] == 'N' && p[2] == 'C' && p[3] == 1;
}

// Only the pointer is kept, so a reason must be a text that outlives the call. A successful load
// does not clear it: it is meaningful only after a load returned -1.
const char* last_failure = "";

int32_t failed(const char* why) {
    last_failure = why;
    return -1;
}

}  // namespace

const char* load_file_failure() {
    return last_failure;
}

// The length the data has once loaded: bytes 4 to 7 of the header for a packed file, the size on
// disk for any other.
int32_t packed_file_length(const char* name) {
    int32_t handle = open_game_file(name, 2);
    if (handle < 0) return -1;
    uint8_t header[8];
    int32_t n = read_file(handle, header, sizeof header);
    close_file(handle);
    if (n < 0) return -1;
    // A header cut short is not a packed file's; loading it then finds the damage.
    if (has_signature(header, n) && n == 8) {
        uint32_t unpacked = big_endian_u32(header + 4);
        // A larger length would turn negative in the signed result, so it counts as a failure.
        return unpacked > INT32_MAX ? -1 : static_cast<int32_t>(unpacked);
    }
    return file_length(name);
}

// Reads the stored bytes to the start of buffer and unpacks them over themselves, so capacity must
// cover both the stored and the unpacked form. Returns the length of the final data, or -1 with
// the reason kept for load_file_failure.
int32_t load_file(const char* name, void* buffer, uint32_t capacity) {
    if (packed_file_length(name) < 0) return failed("it is missing or cannot be read");
    if (!buffer && capacity) return failed("there is no room to load it into");
    int32_t handle = open_game_file(name, 2);
    if (handle < 0) return failed("it is missing or cannot be read");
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
    // Byte 16 is looked at only when the whole header was read. The sum is taken in 64 bits so
    // that it cannot wrap: an unpacked length of 1000 with 8 in byte 16 needs a capacity of 1008.
    if (n >= static_cast<int32_t>(kHeaderSize) &&
        uint64_t{big_endian_u32(bytes + 4)} + bytes[16] > capacity) {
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
