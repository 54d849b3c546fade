/*
 * Checks that the world digest reacts to a change in the mesh arrays and in the route store's path
 * count once both are registered, and that restoring a snapshot brings the digest back.
 */
#include "nav/nav_world_state.h"

#include <gtest/gtest.h>

#include "nav/mesh.h"
#include "nav/mesh_build.h"
#include "nav/route_store.h"
#include "nav_test_support.h"
#include "platform/address_space.h"
#include "shell/world_state.h"

namespace {

class NavWorldState : public NavTest {};

TEST_F(NavWorldState, MeshArraysAndRouteStoreAreInTheDigest) {
    framed_mesh(1, 200);
    register_nav_world_state();
    const uint64_t before = world_digest();

    // A blocked triangle changes only the mesh array, which the digest must see.
    WorldSnapshot snapshot = take_world_snapshot();
    // The slot holds a linear address; adding one element's size skips triangle 0.
    MeshTriangle* first = reinterpret_cast<MeshTriangle*>(
        linear_to_ptr(triangulations[1].triangles) + sizeof(MeshTriangle));
    first->kind ^= kKindImpassable;
    EXPECT_NE(world_digest(), before);
    restore_world_snapshot(snapshot);
    EXPECT_EQ(world_digest(), before);

    ++path_count;
    EXPECT_NE(world_digest(), before);
    // Resetting the registration must leave the count itself alone.
    reset_world_state();
    EXPECT_EQ(path_count, 1);
}

}  // namespace
