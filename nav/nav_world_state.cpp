#include "nav/nav_world_state.h"

#include <cstdio>
#include <span>

#include "nav/mesh.h"
#include "nav/road_world_state.h"
#include "nav/route_store.h"
#include "platform/address_space.h"
#include "shell/world_state.h"

namespace {

// A slot's arrays live in the address space at the linear addresses its record holds; they
// are found anew at every use, since a map load gives the slots new arrays.
template <typename Record>
std::span<uint8_t> slot_array(int32_t slot, uint32_t Triangulation::*array,
                              int32_t Triangulation::*capacity) {
    const Triangulation& t = triangulations[slot];
    if (t.*array == 0 || t.*capacity <= 0) return {};
    const size_t bytes = static_cast<size_t>(t.*capacity) * sizeof(Record);
    uint8_t* start = linear_range_to_ptr(t.*array, bytes);
    return start ? std::span<uint8_t>(start, bytes) : std::span<uint8_t>();
}

void register_mesh_arrays() {
    char name[40];
    for (int32_t slot = 0; slot < kTriangulationSlots; ++slot) {
        std::snprintf(name, sizeof name, "mesh_triangles_%d", slot);
        register_world_block(name, [slot] {
            return slot_array<MeshTriangle>(slot, &Triangulation::triangles,
                                            &Triangulation::triangle_capacity);
        });
        std::snprintf(name, sizeof name, "mesh_points_%d", slot);
        register_world_block(name, [slot] {
            return slot_array<MeshPoint>(slot, &Triangulation::points,
                                         &Triangulation::point_capacity);
        });
    }
}

}  // namespace

void register_nav_world_state() {
    // A map's meshes fill the first slots; the others keep what an earlier game built there.
    register_world_variable("triangulations", triangulations, sizeof triangulations, nullptr,
                            LevelStart::kLeavesSome);
    register_world_variable("current_triangulation", &current_triangulation,
                            sizeof current_triangulation);
    register_mesh_arrays();
    register_world_variable("routes", routes, sizeof routes,
                            [](std::span<uint8_t>) { init_route_store(); });
    register_world_variable("route_free_head", &route_free_head, sizeof route_free_head,
                            [](std::span<uint8_t>) { init_route_store(); });
    register_world_variable("path_count", &path_count, sizeof path_count,
                            [](std::span<uint8_t>) { init_route_store(); });
    register_road_world_state();
}
