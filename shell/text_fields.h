// Names and texts kept in fixed-size fields of records, files and packets.
#pragma once

#include <cstddef>
#include <cstring>

// Copies text into a field of size bytes: cut to leave room for the terminator, the rest of
// the field zeroed (records and packets carry every byte). A null text leaves the field empty.
inline void copy_text(char* field, const char* text, size_t size) {
    if (size == 0) return;
    std::memset(field, 0, size);
    if (text != nullptr) std::memcpy(field, text, strnlen(text, size - 1));
}
