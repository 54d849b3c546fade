// The fuzz targets' way to damage the demo city's map a little: the input's next two bytes
// after the first say where to cut the image (in 16-byte steps, 0 = keep it whole), then
// offset and xor byte triples follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fixtures/data_file_bytes.h"

inline fixtures::Bytes patched_city_map(const fixtures::Bytes& base, const uint8_t* data,
                                        size_t size) {
    fixtures::Bytes image = base;
    if (size >= 3) {
        const size_t keep = (size_t{data[1]} | size_t{data[2]} << 8) * 16;
        if (keep != 0 && keep < image.size()) image.resize(keep);
    }
    for (size_t at = 3; at + 4 <= size && !image.empty(); at += 4) {
        const uint32_t offset = data[at] | data[at + 1] << 8 | data[at + 2] << 16;
        image[offset % image.size()] ^= data[at + 3];
    }
    return image;
}
