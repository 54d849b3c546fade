// Whole-file loading, with files packed by the RNC method-1 packer unpacked in place.
#pragma once

#include <cstdint>
// A packed file's header: its tag, sizes, checksums and leeway.
inline constexpr uint32_t kHeaderSize = 18;

// Loads the whole file into buffer, which holds capacity bytes; a file (or unpacked data plus
// the packer's leeway) that would not fit is refused. Returns the bytes now in the buffer, or
// -1.
int32_t load_file(const char* name, void* buffer, uint32_t capacity);
// The unpacked length of a packed file, else the file's length; -1 when there is no such file,
// or when what is there cannot be loaded as one: packed_length_failure() then says why (a
// folder in its place, a packed header giving a length its packed data cannot unpack to), and
// is null when the file is simply not there.
int32_t packed_file_length(const char* name);
const char* packed_length_failure();
// Writes the whole buffer as the file, safely (see safe_write.h): the byte count, or -1 with
// the old file kept.
int32_t save_file(const char* name, const void* buffer, uint32_t length);
// Unpacks one packed block from source into destination (which may be the same address),
// whose room is destination_capacity bytes. Returns 0 when the source is not packed, the
// unpacked length, or a negative value when the block is damaged or would not fit.
int32_t unpack_rnc(const uint8_t* source, uint32_t source_size, uint8_t* destination,
                   uint32_t destination_capacity);
// Why unpack_rnc refused a block, from its negative result ("its packed data is cut short").
const char* unpack_failure_text(int32_t result);
// Why the last load_file that returned -1 failed, for a message that names the file.
const char* load_file_failure();
