/*
 * Walks the chunk with one position in the palette and one in the commands, copying from a
 * snapshot so that entries already rewritten do not feed later copies; a command cut short ends
 * the run.
 */
#include "audio/movie/movie_palette.h"

#include <algorithm>
#include <cstring>

#include "audio/movie/movie_record.h"

void apply_movie_palette(uint8_t* palette, const uint8_t* commands, const uint8_t* end) {
    uint8_t old[kMoviePaletteBytes];
    std::memcpy(old, palette, sizeof old);
    uint32_t entry = 0;
    const uint8_t* p = commands;
    while (entry < 256 && p < end) {
        const uint32_t command = *p++;
        if (command & 0x80) {
            entry += (command & 0x7F) + 1;
        } else if (command & 0x40) {
            if (p >= end) break;
            const uint32_t from = *p++;
            // Bytes 0x45 and 254 ask for 6 entries but copy 2.
            const uint32_t count = std::min({(command & 0x3F) + 1, 256 - entry, 256 - from});
            std::memcpy(palette + entry * 3, old + from * 3, count * 3);
            entry += count;
        } else {
            if (end - p < 2) break;
            palette[entry * 3] = static_cast<uint8_t>(command);
            palette[entry * 3 + 1] = p[0];
            palette[entry * 3 + 2] = p[1];
            p += 2;
            ++entry;
        }
    }
}
