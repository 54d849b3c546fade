// Feeds arbitrary prototype files to the loader, then builds every prototype it accepted into
// the world 3D store.
#include <cstdint>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "shell/prototype_objects.h"
#include "shell/surface_normals.h"
#include "shell/world_objects.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

bool lay_out_once() {
    // The buffer is static because the level arrays are laid out inside it and every later input
    // uses them, long after this call has returned.
    static std::vector<uint8_t> buffer(kDefaultMemoryPoolSize);
    fixtures::require_set_up(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                                  static_cast<uint32_t>(buffer.size()), 0) == 1,
                             "the level arrays could not be laid out");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = lay_out_once();
    (void)ready;
    // Each input starts the store again from record 1, so nothing built for an earlier input takes
    // up room. Number 0 stays free to mean "no object", which the check after create_world_object
    // relies on.
    next_object = next_object_point = next_object_face = next_object_face4 = 1;
    next_texture = next_face_texture = next_normal = 1;
    next_anim_tmap = 1;
    prim_object_count = 0;
    if (read_prototype_objects(data, size) != 1) return 0;
    // At most eight prototypes are built, however many were accepted; p = 3 passes 300, 50 and -3.
    for (int32_t p = 0; p < prim_object_count && p < 8; ++p) {
        uint16_t object = create_world_object(static_cast<uint16_t>(p * 100), 50, -p, 0);
        if (object != 0) {
            compute_vertex_normals(object);
            object_radius(object);
            object_top(object);
        }
    }
    return 0;
}
