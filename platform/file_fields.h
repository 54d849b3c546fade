// Fields of a file or request image in memory, read and written byte by byte so that neither
// their alignment nor the machine's byte order matters. The caller has checked that the bytes
// are there.
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian, as the game's own files and the DOS requests lay them out.
inline uint16_t file_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t file_i16(const uint8_t* p) {
    return static_cast<int16_t>(file_u16(p));
}
inline uint32_t file_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void set_file_u16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void set_file_u32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}
// Big-endian, as the packed files' headers and the IFF chunks of XMIDI lay them out.
inline uint32_t file_big_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// An IFF or RIFF chunk starts with its four-letter name and its size.
inline constexpr uint32_t kChunkHeader = 8;
inline bool chunk_named(const uint8_t* chunk, const char* name) {
    return std::memcmp(chunk, name, 4) == 0;
}
