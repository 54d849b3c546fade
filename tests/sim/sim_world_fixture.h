// A small world for the simulation's tests: the level arrays of an empty flat map, and
// builders that put objects, faces, walls and walk groups into the map's stores the way the
// map file brings them.
#pragma once

#include <initializer_list>

#include "shell/map_grid.h"
#include "sim/collision_vectors.h"
#include "sim/map_traces.h"
#include "sim/walk_faces.h"
#include "tests/shell/world_fixture.h"

class SimWorldTest : public WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An object with its origin at (x, z) map units; its points follow.
    uint16_t add_object(int16_t x, int16_t z);
    // A point of the last object, relative to its origin; y in face-height units.
    uint16_t add_point(int16_t x, int16_t y, int16_t z);
    // A triangle or a quad of the last object over its points; returns the face reference
    // (+ triangle, - quad).
    int32_t add_triangle(uint16_t a, uint16_t b, uint16_t c, uint8_t flags);
    int32_t add_quad(uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3, uint8_t flags);
    // The walk group of the face: the faces a person on it may step onto.
    void set_walk_group(int32_t face, std::initializer_list<int32_t> items);

    // A wall from (x1, z1) to (x2, z2) at height y of the face, entered into every cell it
    // passes as the collision code enters walls; returns the vector.
    uint16_t add_wall(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int16_t y, int16_t face,
                      int16_t owner);
    // A link of the vector pushed on the cell's list.
    uint16_t add_link(int32_t cx, int32_t cz, uint16_t vector, int16_t owner);
    // The spare vectors and links behind those in use become the free lists.
    void chain_free_walls(uint16_t spare_vectors, uint16_t spare_links);

    // A person of the kind standing at the map point (map units) on the ground, linked on its
    // cell: radius 80, facing 0, no speed.
    Thing* add_person(int32_t x, int32_t z, uint8_t kind = 4);

    // The vectors of a cell's list, from its head.
    std::vector<uint16_t> cell_vectors(int32_t cx, int32_t cz) const;
    // The members of a free list; empty when it runs into a loop.
    std::vector<uint16_t> free_vectors() const;
    std::vector<uint16_t> free_links() const;

    uint16_t next_vector_ = 1, next_link_ = 1;
    uint16_t next_header_ = 1, next_item_ = 1;
};
