// Map files for the map loader: a refused image leaves the world alone, and an accepted one is
// loaded in place, its scenery and buildings made and its references relinked, without
// reading or writing outside the main buffer and the pools. Any input is a map image as it
// stands (a whole map file is a valid input) unless its first byte is 0xFF, which no map file
// starts with in this game: then it patches the demo city's map (its faces name the triangles
// of its navigation meshes, so the meshes stay), so that damaged but acceptable maps are reached
// quickly: the next two bytes say where to cut it, in 16-byte steps, then offset and xor byte
// quadruples follow. The patches are made in place and undone, so that nothing of the map is copied
// but by the loader itself.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/map_loader.h"
#include "nav/mesh.h"
#include "shell/data_file_loading.h"
#include "shell/thing_pools.h"
#include "tests/fuzz/city_map_fuzzing.h"

namespace {

constexpr uint8_t kPatchMarker = 0xFF;

struct Setup : CityMapMachine {
    Setup() {
        // Every patched input starts from it.
        reset_thing_pools();
        fixtures::require_set_up(load_map_image(city.data(), city.size()) == 1,
                                 "the demo city's map was refused");
        show_data_file_reports(false);
    }
};

void load(const uint8_t* image, size_t size) {
    reset_thing_pools();
    if (load_map_image(image, size) == 1) {
        set_building_heights();
        fold_page5_textures();
    }
}

// Flips the bytes the input names (a second call undoes it) and returns the size to load.
size_t patch(fixtures::Bytes& image, const uint8_t* data, size_t size) {
    for (size_t at = 3; at + 4 <= size; at += 4) {
        const uint32_t offset = data[at] | data[at + 1] << 8 | data[at + 2] << 16;
        image[offset % image.size()] ^= data[at + 3];
    }
    const size_t keep = size >= 3 ? (size_t{data[1]} | size_t{data[2]} << 8) * 16 : 0;
    return keep != 0 && keep < image.size() ? keep : image.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size > 0 && data[0] == kPatchMarker) {
        const size_t length = patch(setup.city, data, size);
        load(setup.city.data(), length);
        patch(setup.city, data, size);
    } else {
        // Exactly the bytes given, so that a read past them is caught.
        const std::vector<uint8_t> image(data, data + size);
        load(image.data(), image.size());
    }
    return 0;
}
