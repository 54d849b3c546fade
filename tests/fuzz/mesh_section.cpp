// Mesh sections as a map file carries them: refused or loaded, and a loaded one answers
// point queries and route requests without reading outside its arrays. An input whose
// first byte is odd patches a well-formed section built here (offset, xor byte pairs), so
// that damaged but acceptable meshes are reached quickly; any other input is taken whole.
#include <cstdint>
#include <cstring>
#include <vector>

#include "nav/funnel.h"
#include "nav/mesh.h"
#include "nav/mesh_build.h"
#include "nav/mesh_locate.h"
#include "nav/mesh_section.h"
#include "nav/mesh_walls.h"
#include "platform/address_space.h"
#include "shell/memory_manager.h"
#include "tests/fixtures/fuzz_inputs.h"

namespace {

constexpr uint32_t kImageRoom = 2 * 1024 * 1024;
uint32_t image_at = 0;

std::vector<uint8_t> well_formed_section() {
    start_mesh(2, 200);
    start_mesh(1, 800);
    insert_wall_segment(2000, 1000, 2000, 6000, 0, 0);
    insert_wall_segment(1000, 3000, 5000, 3000, 0, 1);
    insert_rectangle(8000, 8000, 12000, 9000, 6);
    triangulation_select(2);
    triangulation_select(1);
    prepare_mesh_edges();
    std::vector<uint8_t> image(mesh_section_size());
    write_mesh_section(image.data(), uint32_t(image.size()));
    return image;
}

const std::vector<uint8_t>& base_image() {
    static const std::vector<uint8_t> image = [] {
        init_address_space(8 * 1024 * 1024);
        void* room = allocate_memory(kImageRoom);
        fixtures::require_set_up(room != nullptr, "no room for the section");
        image_at = ptr_to_linear(room);
        std::vector<uint8_t> section = well_formed_section();
        // Every patched input starts from it.
        std::memcpy(linear_to_ptr(image_at), section.data(), section.size());
        current_triangulation = -1;
        clear_triangulations();
        fixtures::require_set_up(
            attach_mesh_section(image_at, static_cast<uint32_t>(section.size())) >= 0,
            "the section built here is refused");
        return section;
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t>& base = base_image();
    if (size == 0 || size > kImageRoom) return 0;
    uint8_t* image = linear_to_ptr(image_at);
    uint32_t length = uint32_t(size - 1);
    if (data[0] & 1) {
        length = uint32_t(base.size());
        std::memcpy(image, base.data(), length);
        for (size_t i = 1; i + 5 <= size; i += 5) {
            uint32_t offset;
            std::memcpy(&offset, data + i, 4);
            image[offset % length] ^= data[i + 4];
        }
    } else {
        std::memcpy(image, data + 1, length);
    }
    current_triangulation = -1;
    clear_triangulations();
    if (attach_mesh_section(image_at, length) < 0) return 0;
    for (int32_t id = 1; id <= 3; ++id) {
        triangulation_select(id);
        for (int32_t q = 0; q < 4; ++q) find_triangle(q * 2100000, 8000000 - q * 1900000);
        RoutePath path{};
        find_route_points(path, 300000, 400000, 3000000, 2300000);
        find_offroad_route(path, 7000000, 6500000, 300000, 400000);
        find_flying_route(path, 5000, 3000000, 8300000, 100);
    }
    return 0;
}
