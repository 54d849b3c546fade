/*
 * Writes two built meshes into one section image, attaches the image again and checks both the
 * result and the refusal of damaged images. The image is a header with the slot table, then the
 * triangle arrays of the slots in order, then their point arrays. The fixture's image is shared as
 * a starting point, and tests that damage it work on copies. Attaching needs the bytes in the
 * linear address space, because the slots hold linear addresses.
 */
#include "nav/mesh_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "nav/funnel.h"
#include "nav/mesh_build.h"
#include "nav/mesh_walls.h"
#include "nav_test_support.h"
#include "platform/address_space.h"

namespace {

int32_t W(int32_t map_units) {
    return map_units * 256;
}

class MeshSection : public NavTest {
  protected:
    void SetUp() override {
        NavTest::SetUp();
        // Mesh 2 comes first so that mesh 1 is current when the wall is inserted.
        framed_mesh(2, 200);
        framed_mesh(1, 600);
        // This wall stands between the two ends used by the routing test, which forces a bend at
        // its upper end (2000, 3000).
        ASSERT_EQ(insert_wall_segment(2000, -3840, 2000, 3000, 0, 0), 1);
        // Selecting away and back stores the working copy in slot 1. Selecting the current mesh
        // alone would copy nothing, and the slot would lack the wall.
        triangulation_select(2);
        triangulation_select(1);
        prepare_mesh_edges();
        image.resize(mesh_section_size());
        ASSERT_EQ(write_mesh_section(image.data(), uint32_t(image.size())), image.size());
    }
    // The image placed in the address space, as the map loader leaves it.
    uint32_t place(const std::vector<uint8_t>& bytes) {
        const uint32_t at = reserve_linear(uint32_t(bytes.size()));
        std::memcpy(linear_to_ptr(at), bytes.data(), bytes.size());
        return at;
    }
    Triangulation& slot_in(std::vector<uint8_t>& bytes, int32_t i) {
        // The reference points into the vector's own bytes, so writing through it damages that
        // image directly. It holds only while the vector is not resized.
        return reinterpret_cast<MeshSectionHeader*>(bytes.data())->slots[i];
    }
    // Triangle t of slot 1 in an image (slot 0's array comes first).
    MeshTriangle& triangle_in(std::vector<uint8_t>& bytes, int32_t t) {
        // With 600 triangles of 16 bytes in slot 0, slot 1's triangles start at 248 + 9600 = 9848.
        const uint32_t at = sizeof(MeshSectionHeader) +
                            uint32_t(slot_in(bytes, 0).triangle_capacity) * sizeof(MeshTriangle);
        return reinterpret_cast<MeshTriangle*>(bytes.data() + at)[t];
    }
    std::vector<uint8_t> image;
};

TEST_F(MeshSection, SizeIsTheHeaderAndEveryArray) {
    // Working copy and slot 1: 600 triangles and 300 points; slot 2: 200 and 100; slot 3 none.
    EXPECT_EQ(image.size(), 248u + 2 * (600 * 16 + 300 * 8) + 200 * 16 + 100 * 8);
    const auto* h = reinterpret_cast<const MeshSectionHeader*>(image.data());
    EXPECT_EQ(h->current_triangulation, 1);
    // A stored slot carries no address; attaching fills it in from the place where the section
    // lies.
    EXPECT_EQ(h->slots[1].triangles, 0u);
    EXPECT_EQ(h->slots[2].point_capacity, 100);
}

TEST_F(MeshSection, LoadedMeshesRouteAsBuilt) {
    RoutePath before{};
    find_route_points(before, W(1000), W(2000), W(3000), W(2000));
    ASSERT_EQ(before.count, 2);
    // Forgets the built meshes, so the second route can only come from the attached section.
    current_triangulation = -1;
    clear_triangulations();
    const uint32_t at = place(image);
    ASSERT_EQ(attach_mesh_section(at, uint32_t(image.size())), int32_t(image.size()));
    EXPECT_EQ(triangulations[1].triangles, at + 248 + 600 * 16);
    // Points follow the triangles of all slots: 248 + 22400 + 4800 = 27448, which leaves exactly
    // slot 2's 800 bytes before the end.
    EXPECT_EQ(triangulations[2].points, at + 248 + 2 * 600 * 16 + 200 * 16 + 2 * 300 * 8);
    triangulation_select(1);
    RoutePath after{};
    find_route_points(after, W(1000), W(2000), W(3000), W(2000));
    ASSERT_EQ(after.count, 2);
    EXPECT_EQ(after.points[0].x, W(2000));
    // The route's z is the mesh's y, so this is the wall's upper end.
    EXPECT_EQ(after.points[0].z, W(3000));
    EXPECT_TRUE(mesh_is_consistent());
    triangulation_select(2);
    EXPECT_EQ(working_mesh().triangle_capacity, 200);
    EXPECT_TRUE(mesh_is_consistent());
}

TEST_F(MeshSection, MalformedSectionsAreRefusedAndChangeNothing) {
    using Corruption = std::function<void(std::vector<uint8_t>&)>;
    // Each entry spoils one thing in a fresh copy of a good image, so a refusal can be traced to
    // that entry.
    const std::vector<std::pair<const char*, Corruption>> cases = {
        {"current id", [](auto& b) { reinterpret_cast<int32_t*>(b.data())[0] = 10; }},
        {"capacity over the search arrays",
         [this](auto& b) { slot_in(b, 3).triangle_capacity = 8001; }},
        {"high-water above the top block",
         [this](auto& b) {
             slot_in(b, 1).next_new_triangle = slot_in(b, 1).top_triangle_base + 1;
         }},
        {"top block above the capacity",
         [this](auto& b) { slot_in(b, 2).top_point_base = slot_in(b, 2).point_capacity + 1; }},
        {"last hit outside", [this](auto& b) { slot_in(b, 1).last_found = 600; }},
        {"neighbour outside", [this](auto& b) { triangle_in(b, 3).neighbour[1] = 600; }},
        {"link outside", [this](auto& b) { triangle_in(b, 0).link = -2; }},
        {"corner outside", [this](auto& b) { triangle_in(b, 1).point[2] = 300; }},
        {"corner on a free point", [this](auto& b) { triangle_in(b, 1).point[2] = 299; }},
        {"free triangle with a corner outside",
         [this](auto& b) { triangle_in(b, 550).point[0] = 300; }},
        {"free triangle list in a loop",
         [this](auto& b) {
             slot_in(b, 1).free_triangle_head = 500;
             // The free list runs through neighbour[0], so a triangle that names itself would keep
             // a walk along the list going for ever.
             triangle_in(b, 500).neighbour[0] = 500;
         }},
        {"free list through a triangle in use",
         [this](auto& b) { slot_in(b, 1).free_triangle_head = 0; }},
        {"point beyond the coordinate limit",
         [](auto& b) {
             // Skips the header, all 1400 triangles and slot 0's points to reach slot 1's points.
             // The limit itself is already refused.
             const uint32_t at = 248 + 2 * 600 * 16 + 200 * 16 + 300 * 8;
             reinterpret_cast<MeshPoint*>(b.data() + at)[2].x = kMeshCoordinateLimit;
         }},
        {"negative capacity", [this](auto& b) { slot_in(b, 3).point_capacity = -1; }},
    };
    current_triangulation = 1;
    // A byte copy of the slot table, compared after each refusal to show that nothing was attached
    // in part.
    const std::vector<uint8_t> table_before(
        reinterpret_cast<const uint8_t*>(triangulations),
        reinterpret_cast<const uint8_t*>(triangulations) + sizeof triangulations);
    for (const auto& [name, corrupt] : cases) {
        std::vector<uint8_t> bad = image;
        corrupt(bad);
        EXPECT_EQ(check_mesh_section(bad.data(), uint32_t(bad.size())), -1) << name;
        EXPECT_EQ(attach_mesh_section(place(bad), uint32_t(bad.size())), -1) << name;
        EXPECT_EQ(std::memcmp(table_before.data(), triangulations, sizeof triangulations), 0)
            << name;
        EXPECT_EQ(current_triangulation, 1);
    }
    // One byte short, shorter than the header, and no data at all are refused. Surplus bytes are
    // accepted below, and the result is then the section's own size.
    EXPECT_EQ(check_mesh_section(image.data(), uint32_t(image.size()) - 1), -1);
    EXPECT_EQ(check_mesh_section(image.data(), 100), -1);
    EXPECT_EQ(check_mesh_section(nullptr, 1000), -1);
    EXPECT_EQ(attach_mesh_section(0x7FFFFF00u, uint32_t(image.size())), -1);
    EXPECT_EQ(check_mesh_section(image.data(), uint32_t(image.size()) + 10), int32_t(image.size()));
}

TEST_F(MeshSection, WritingNeedsRoomForTheWholeSection) {
    std::vector<uint8_t> small(image.size() - 1);
    // One byte too few must give 0, not a shortened section.
    EXPECT_EQ(write_mesh_section(small.data(), uint32_t(small.size())), 0u);
}

}  // namespace
