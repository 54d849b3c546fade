/*
 * Checks, installs and writes the stored form of the navigation meshes. Attaching runs the whole
 * check first, then copies the header's entries into the table and points them at the arrays
 * inside the map image, without copying those arrays. Writing goes through the table in the order
 * the check expects: header, all triangle arrays, all point arrays. Offsets follow from the
 * capacities alone, which is why the capacities are tested before anything behind the header is
 * read.
 */
#include "nav/mesh_section.h"

#include <cstring>

#include "platform/address_space.h"

namespace {

struct SlotArrays {
    const MeshTriangle* triangles;
    const MeshPoint* points;
};

bool within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

// Later ranges build on bounds tested above them: with a capacity of 100 and a top base of 90,
// next_new_triangle may be 0 to 90. The last three are indices where -1 means none, so a slot of
// capacity 0 accepts only -1 for them.
bool counts_are_sound(const Triangulation& s) {
    return within(s.triangle_capacity, 0, kMaxMeshTriangles) &&
           within(s.point_capacity, 0, kMaxMeshPoints) &&
           within(s.top_triangle_base, 0, s.triangle_capacity) &&
           within(s.next_new_triangle, 0, s.top_triangle_base) &&
           within(s.triangles_in_use, 0, s.triangle_capacity) &&
           within(s.top_point_base, 0, s.point_capacity) &&
           within(s.next_new_point, 0, s.top_point_base) &&
           within(s.points_in_use, 0, s.point_capacity) &&
           within(s.last_found, -1, s.triangle_capacity - 1) &&
           within(s.free_triangle_head, -1, s.triangle_capacity - 1) &&
           within(s.free_point_head, -1, s.point_capacity - 1);
}

// A free point is marked by its y alone. Its x is then the link to the next free point, not a
// coordinate, so the limits do not apply to it.
bool point_is_sound(const MeshPoint& p) {
    return p.y == kFreePointY || (p.x > -kMeshCoordinateLimit && p.x < kMeshCoordinateLimit &&
                                  p.y > -kMeshCoordinateLimit && p.y < kMeshCoordinateLimit);
}

bool triangle_is_sound(const MeshTriangle& t, const Triangulation& s, const MeshPoint* points) {
    for (int32_t i = 0; i < 3; ++i)
        if (!within(t.neighbour[i], -1, s.triangle_capacity - 1)) return false;
    if (!within(t.link, -1, s.triangle_capacity - 1)) return false;
    // A free triangle can still be reached through a damaged neighbour, so its corners too
    // must name points of the array.
    for (int32_t i = 0; i < 3; ++i)
        if (t.point[i] >= s.point_capacity) return false;
    if (t.kind == kTriangleFree) return true;
    for (int32_t i = 0; i < 3; ++i)
        if (points[t.point[i]].y == kFreePointY) return false;
    return true;
}

// Both free lists must end within as many steps as their arrays have entries.
bool free_lists_are_sound(const Triangulation& s, const SlotArrays& a) {
    // The count catches a loop: with capacity 3 and links 0, 1, 0, 1, the fourth step exceeds 3.
    // Free triangles are linked through neighbour[0], already range-checked by triangle_is_sound,
    // while a point's x is checked here before it is followed.
    int32_t steps = 0;
    for (int32_t t = s.free_triangle_head; t >= 0; t = a.triangles[t].neighbour[0])
        if (++steps > s.triangle_capacity || a.triangles[t].kind != kTriangleFree) return false;
    steps = 0;
    for (int32_t p = s.free_point_head; p >= 0; p = a.points[p].x) {
        if (++steps > s.point_capacity || a.points[p].y != kFreePointY) return false;
        if (!within(a.points[p].x, -1, s.point_capacity - 1)) return false;
    }
    return true;
}

bool slot_is_sound(const Triangulation& s, const SlotArrays& a) {
    for (int32_t p = 0; p < s.point_capacity; ++p)
        if (!point_is_sound(a.points[p])) return false;
    for (int32_t t = 0; t < s.triangle_capacity; ++t)
        if (!triangle_is_sound(a.triangles[t], s, a.points)) return false;
    // The lists go last because following them needs triangle links already known to lie inside
    // the array.
    return free_lists_are_sound(s, a);
}

// The cast would turn a negative capacity into a huge count, so check_mesh_section calls this only
// after counts_are_sound.
uint32_t triangle_bytes(const Triangulation& s) {
    return uint32_t(s.triangle_capacity) * sizeof(MeshTriangle);
}

uint32_t point_bytes(const Triangulation& s) {
    return uint32_t(s.point_capacity) * sizeof(MeshPoint);
}

}  // namespace

int32_t check_mesh_section(const uint8_t* bytes, uint32_t available) {
    if (!bytes || available < sizeof(MeshSectionHeader)) return -1;
    MeshSectionHeader h;
    std::memcpy(&h, bytes, sizeof h);
    if (!within(h.current_triangulation, -1, kTriangulationSlots - 1)) return -1;
    // The sum is kept in 64 bits so that it cannot wrap and slip under available. That comparison
    // must hold before the arrays are read.
    uint64_t size = sizeof h;
    for (const Triangulation& s : h.slots) {
        if (!counts_are_sound(s)) return -1;
        size += triangle_bytes(s) + uint64_t(point_bytes(s));
    }
    if (size > available) return -1;
    uint32_t triangles_at = sizeof h;
    uint32_t points_at = triangles_at;
    for (const Triangulation& s : h.slots) points_at += triangle_bytes(s);
    for (const Triangulation& s : h.slots) {
        const SlotArrays a = {reinterpret_cast<const MeshTriangle*>(bytes + triangles_at),
                              reinterpret_cast<const MeshPoint*>(bytes + points_at)};
        if (!slot_is_sound(s, a)) return -1;
        triangles_at += triangle_bytes(s);
        points_at += point_bytes(s);
    }
    return static_cast<int32_t>(size);
}

int32_t attach_mesh_section(uint32_t linear, uint32_t available) {
    const uint8_t* bytes = linear_range_to_ptr(linear, available);
    const int32_t size = check_mesh_section(bytes, available);
    if (size < 0) return -1;
    MeshSectionHeader h;
    std::memcpy(&h, bytes, sizeof h);
    current_triangulation = h.current_triangulation;
    triangulations_initialised = h.triangulations_initialised;
    uint32_t triangles_at = linear + sizeof h;
    uint32_t points_at = triangles_at;
    for (const Triangulation& s : h.slots) points_at += triangle_bytes(s);
    for (int32_t i = 0; i < kMeshSectionSlots; ++i) {
        Triangulation s = h.slots[i];
        // The stored array words are replaced by linear addresses within the image, so the image
        // must stay in place while these meshes are in use.
        s.triangles = triangles_at;
        s.points = points_at;
        triangles_at += triangle_bytes(s);
        points_at += point_bytes(s);
        triangulations[i] = s;
    }
    // Comes after the loop so that the table already holds the new array addresses.
    refresh_working_arrays();
    return size;
}

uint32_t mesh_section_size() {
    uint32_t size = sizeof(MeshSectionHeader);
    for (int32_t i = 0; i < kMeshSectionSlots; ++i)
        size += triangle_bytes(triangulations[i]) + point_bytes(triangulations[i]);
    return size;
}

uint32_t write_mesh_section(uint8_t* out, uint32_t room) {
    const uint32_t size = mesh_section_size();
    if (!out || room < size) return 0;
    MeshSectionHeader h;
    h.current_triangulation = current_triangulation;
    h.triangulations_initialised = triangulations_initialised;
    for (int32_t i = 0; i < kMeshSectionSlots; ++i) {
        h.slots[i] = triangulations[i];
        // The addresses hold only for the present memory layout; attach_mesh_section works them
        // out afresh.
        h.slots[i].triangles = 0;
        h.slots[i].points = 0;
    }
    std::memcpy(out, &h, sizeof h);
    uint8_t* at = out + sizeof h;
    for (int32_t i = 0; i < kMeshSectionSlots; ++i) {
        const Triangulation& s = triangulations[i];
        const uint8_t* from = linear_range_to_ptr(s.triangles, triangle_bytes(s));
        // An array that cannot be reached is written as zeros of the same length, so the arrays
        // behind it keep their offsets.
        if (from)
            std::memcpy(at, from, triangle_bytes(s));
        else
            std::memset(at, 0, triangle_bytes(s));
        at += triangle_bytes(s);
    }
    for (int32_t i = 0; i < kMeshSectionSlots; ++i) {
        const Triangulation& s = triangulations[i];
        const uint8_t* from = linear_range_to_ptr(s.points, point_bytes(s));
        if (from)
            std::memcpy(at, from, point_bytes(s));
        else
            std::memset(at, 0, point_bytes(s));
        at += point_bytes(s);
    }
    return size;
}
