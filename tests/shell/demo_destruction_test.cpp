// The demo city's things to destroy, on the map as the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "game/map_loader.h"
#include "level_world_fixture.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/building_collapse.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/scenery_destruction.h"
#include "tests/fixtures/demo_city.h"

namespace {

using namespace fixtures;

// The city must be written to the folder before change_map can load it, and a failed ASSERT here
// keeps the test body from running, since each test needs the loaded map. The pools are set up
// after the load, and the tests count things by type from that state.
class DemoDestructionTest : public LevelWorldTest {
  protected:
    void SetUp() override {
        LevelWorldTest::SetUp();
        ASSERT_TRUE(write_demo_city(dir.path()));
        ASSERT_EQ(change_map(kDemoCityMap), 1);
        init_explosion_pools();
        init_debris_pool();
        init_fire_pool();
        set_effect_detail(0);
        setup_crater_textures();
    }

    // Returns a copy of the indices, so a caller may destroy or update things, and so add new
    // ones, while walking the result.
    static std::vector<int16_t> simple_things_of(uint8_t type) {
        std::vector<int16_t> found;
        for (int16_t s : used_simple_things())
            if (simple_thing_at(s)->type == type) found.push_back(s);
        return found;
    }

    // The scenery sprites of the number on the cell.
    static std::vector<int16_t> sprites(uint16_t number, int32_t cx, int32_t cz) {
        std::vector<int16_t> found;
        for (int16_t s : simple_things_of(THING_TYPE_SCENERY)) {
            const SimpleThing& t = *simple_thing_at(s);
            // Positions are fixed point with the cell in the high 16 bits: an x of 66 * 65536 +
            // 32768 gives 66.
            if (t.anim_base == number && (t.x >> 16) == cx && (t.z >> 16) == cz) found.push_back(s);
        }
        return found;
    }
};

TEST_F(DemoDestructionTest, TheFuelStoreBurnsTheTreesOfItsCellAndNotTheOneBeside) {
    const std::vector<int16_t> store = sprites(1001, 66, 56);
    ASSERT_EQ(store.size(), 1u);
    const std::vector<int16_t> trees = sprites(1034, 66, 56);
    const std::vector<int16_t> beside = sprites(1034, 67, 57);
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(beside.size(), 1u);
    destroy_scenery(store[0]);
    const std::vector<int16_t> fires = simple_things_of(THING_TYPE_FLAME);
    EXPECT_EQ(fires.size(), 2u);
    // The list was taken before the updates, so the two flames get one turn each and flames added
    // meanwhile get none; the count then rises from 2 to 4.
    for (int16_t fire : fires) update_fire(simple_thing_at(fire));
    for (int16_t tree : trees) EXPECT_TRUE(simple_thing_at(tree)->flags & THING_FLAG_DESTROYED);
    EXPECT_FALSE(simple_thing_at(beside[0])->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(simple_things_of(THING_TYPE_FLAME).size(), 4u);
}

TEST_F(DemoDestructionTest, TheStreetOfLampsSignsAndAWindowShatters) {
    const struct {
        uint16_t number;
        int32_t cx;
    } street[] = {{1002, 45}, {1004, 48}, {1002, 51}, {1038, 54}, {1002, 57}, {1005, 60}};
    for (const auto& s : street) {
        const std::vector<int16_t> found = sprites(s.number, s.cx, 40);
        // One match makes found[0] valid, and shows that destroying the earlier pieces left this
        // one standing.
        ASSERT_EQ(found.size(), 1u) << s.cx;
        destroy_scenery(found[0]);
    }
    // Three lamps and two signs burst into fireballs; the window is gone, shards instead.
    EXPECT_EQ(simple_things_of(THING_TYPE_EXPLOSION).size(), 5u);
    EXPECT_EQ(simple_things_of(THING_TYPE_EFFECT_SPRITE).size(), 1u);
    EXPECT_TRUE(sprites(1005, 60, 40).empty());
    EXPECT_EQ(sprites(1052, 45, 40).size(), 1u);
}

TEST_F(DemoDestructionTest, TheBlockBesideTheBarrelFallsAndItsDebrisSettles) {
    ASSERT_EQ(sprites(1027, 55, 46).size(), 1u);
    // Zero means that no building was found on the cell, which the ASSERT below catches before the
    // index is used.
    int16_t block = 0;
    for (int16_t b : used_things(THING_TYPE_BUILDING))
        if ((thing_at(b)->x >> 16) == 56 && (thing_at(b)->z >> 16) == 44) block = b;
    ASSERT_NE(block, 0);
    // Shifting by 8 rather than 16 keeps eight bits of the place inside the cell: cell 56 gives
    // 14336 to 14591.
    collapse_building(thing_at(block)->x >> 8, 0, thing_at(block)->z >> 8, block);
    EXPECT_EQ(thing_at(block)->type, THING_TYPE_RUIN);
    EXPECT_EQ(map_cell(57, 45).column, 0);
    int pieces = 0;
    // Record 0 is passed over, and a record counts as in use while its life is not zero.
    for (int i = 1; i < kDebrisRecords; ++i) pieces += debris[i].life != 0;
    EXPECT_EQ(pieces, 5);
    // The cap of 200 turns makes debris that never settles fail the check below instead of hanging
    // the test.
    for (int turn = 0; turn < 200 && debris_idle == 0; ++turn) update_debris();
    EXPECT_EQ(debris_idle, 1);
}

// The texels a texture record samples: its page and the square round its corners.
struct TexelSquare {
    // The bounds are inclusive, in texels of the page.
    int page, u0, v0, u1, v1;
    template <class Corners>
    static TexelSquare of(int page, const Corners& corners) {
        // Starts inside out, so the first corner sets both ends: corners with u of 32 and 63 give
        // u0 = 32 and u1 = 63. This relies on coordinates within 0 to 255.
        TexelSquare s{page, 255, 255, 0, 0};
        for (const auto& c : corners) {
            s.u0 = std::min<int>(s.u0, c.u), s.v0 = std::min<int>(s.v0, c.v);
            s.u1 = std::max<int>(s.u1, c.u), s.v1 = std::max<int>(s.v1, c.v);
        }
        return s;
    }
    // Since the bounds are inclusive, 0..31 and 32..63 stay apart while 0..32 and 32..63 overlap.
    // Squares on different pages never do.
    bool overlaps(const TexelSquare& o) const {
        return page == o.page && u0 <= o.u1 && o.u0 <= u1 && v0 <= o.v1 && o.v0 <= v1;
    }
};

// The block's faces crumble as they fall, and in small explosions they are gone; what lies
// where the block stood is ground: its crater shows burnt earth, never a picture of a face.
TEST_F(DemoDestructionTest, TheFallenBlockLeavesNoFaceOnTheGround) {
    int16_t block = 0;
    for (int16_t b : used_things(THING_TYPE_BUILDING))
        if ((thing_at(b)->x >> 16) == 56 && (thing_at(b)->z >> 16) == 44) block = b;
    ASSERT_NE(block, 0);
    collapse_building(thing_at(block)->x >> 8, 0, thing_at(block)->z >> 8, block);
    // Gives the smallest corner height among the live pieces, or INT32_MAX when there are none, so
    // a fall shows as a smaller number. The life test in the inner condition skips the corners of
    // unused records.
    const auto lowest_corner = [] {
        int32_t lowest = INT32_MAX;
        for (int i = 1; i < kDebrisRecords; ++i)
            for (int k = 0; k < 4 && debris[i].life != 0; ++k)
                lowest = std::min<int32_t>(lowest, debris[i].corners[k][1]);
        return lowest;
    };
    const int32_t at_first = lowest_corner();
    ASSERT_NE(at_first, INT32_MAX);
    update_debris();
    update_debris();
    EXPECT_LT(lowest_corner(), at_first);
    // Counted after the first two turns, so the comparison below sees only explosions added while
    // the pieces finish falling.
    const size_t explosions_before = simple_things_of(THING_TYPE_EXPLOSION).size();
    for (int turn = 0; turn < 200 && debris_idle == 0; ++turn) update_debris();
    EXPECT_EQ(debris_idle, 1);
    EXPECT_GT(simple_things_of(THING_TYPE_EXPLOSION).size(), explosions_before);

    std::vector<TexelSquare> faces;
    // Gathers the faces of the objects on the whole map, not just the block's. Record 0 is
    // skipped, as are faces without an object and animated ones.
    for (uint16_t q = 1; q < next_object_face4; ++q) {
        const ObjectFace4& f = object_faces4[q];
        if (f.object == 0 || (f.flags & kObjectFaceAnimated)) continue;
        faces.push_back(TexelSquare::of(textures[f.texture].page, textures[f.texture].corners));
    }
    // These faces take their texels from a table of their own, face_textures, where number 0 is
    // passed over.
    for (uint16_t t = 1; t < next_object_face; ++t) {
        const ObjectFace& f = object_faces[t];
        if (f.object == 0 || f.texture == 0) continue;
        const FaceTexture& ft = face_textures[f.texture];
        faces.push_back(TexelSquare::of(ft.page, ft.corners));
    }
    // With no faces gathered, the overlap checks below would pass without testing anything.
    ASSERT_FALSE(faces.empty());
    int crater_cells = 0;
    // Covers six cells each way from the block's cell 56, 44.
    for (int32_t cz = 38; cz <= 50; ++cz) {
        for (int32_t cx = 50; cx <= 62; ++cx) {
            // The low 14 bits hold the texture number, so 0x4005 would give 5.
            const uint16_t texture = map_cell(cx, cz).texture & 0x3FFF;
            if (texture != crater_texture) continue;
            ++crater_cells;
            const TexelSquare ground =
                TexelSquare::of(textures[texture].page, textures[texture].corners);
            for (const TexelSquare& face : faces)
                EXPECT_FALSE(ground.overlaps(face))
                    << "cell " << cx << ", " << cz << " shows the texels (" << face.u0 << ", "
                    << face.v0 << ") of a face on page " << face.page;
        }
    }
    // Shows that the overlap checks ran for at least one cell.
    EXPECT_GT(crater_cells, 0);
}

TEST_F(DemoDestructionTest, TheOldCratersLieLowerWithTheirRims) {
    const MapCell& crater = map_cell(18, 62);
    EXPECT_EQ(crater.corner_height, -6);
    // The top four bits of the column word tell the rim pieces apart: 1 on the cell beside the
    // crater in z, 5 on the one diagonal to it.
    EXPECT_EQ(map_cell(18, 61).column >> 12, 1);
    EXPECT_EQ(map_cell(19, 63).column >> 12, 5);
    EXPECT_NE(crater.texture, map_cell(18, 61).texture);
}

}  // namespace
