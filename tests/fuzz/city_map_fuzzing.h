// What the map fuzz targets share: a machine with the level arrays laid out and the demo
// city's map image (a failed set-up stops the target), and their way to damage that map a little:
// the input's next two bytes after the first say where to cut the image (in 16-byte steps, 0 = keep
// it whole), then offset and xor byte triples follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/address_space.h"
#include "shell/data_file_loading.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/fuzz_inputs.h"

struct CityMapMachine {
    fixtures::Bytes city;
    CityMapMachine() {
        // Every damaged map would be named: thousands of lines a second.
        show_data_file_reports(false);
        init_address_space(32u * 1024 * 1024);
        city = fixtures::map_file(fixtures::demo_city_map());
        auto* buffer = static_cast<uint8_t*>(allocate_memory(kDefaultMemoryPoolSize));
        fixtures::require_set_up(
            buffer != nullptr &&
                lay_out_level_arrays(memory_arena_table, buffer, kDefaultMemoryPoolSize, 0) == 1,
            "the level arrays could not be laid out");
    }
};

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
