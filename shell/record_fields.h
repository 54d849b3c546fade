// Reading and writing a field of a record image by its byte offset, for the records whose
// fields other parts of the game name and lay out, and for the places where a record's bytes
// serve another purpose on some kinds of object (a building's or vehicle's Thing).
#pragma once

#include <cstddef>
#include <cstring>

template <class T>
T record_field(const void* record, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

template <class T>
void set_record_field(void* record, size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}
