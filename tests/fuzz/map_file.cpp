// Map files for the map loader: a refused image leaves the world alone, and an accepted one is
// loaded in place, its scenery and buildings made and its references relinked, without
// reading or writing outside the main buffer and the pools. An input whose first byte is odd
// patches the demo city's map (its next two bytes say where to cut it, then offset and xor
// byte triples follow), so that damaged but acceptable maps are reached quickly; any other
// input is taken whole as the image.
#include <cstdint>
#include <cstring>
#include <vector>

#include "nav/mesh.h"
#include "platform/address_space.h"
#include "shell/game/map_loader.h"
#include "shell/services/level_arrays.h"
#include "shell/services/memory_manager.h"
#include "shell/services/thing_pools.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fuzz/city_map_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CityMapMachine setup;
    if (!setup.ready) return 0;
    const fixtures::Bytes image = size > 0 && (data[0] & 1)
                                      ? patched_city_map(setup.city, data, size)
                                      : fixtures::Bytes(data, data + size);
    reset_thing_pools();
    if (load_map_image(image.data(), image.size()) == 1) {
        set_building_heights();
        fold_page5_textures();
    }
    return 0;
}
