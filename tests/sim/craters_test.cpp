// Craters: the textures level start adds, the cells and heights a crater digs, and the fill
// and rim codes round it.
#include <gtest/gtest.h>

#include <utility>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/world_objects.h"
#include "sim/craters.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// Levels the whole map to height 100 and asks for the crater textures, so that each test can read
// the effect of a crater straight from the cells through the three helpers.
class CraterTest : public EffectWorldTest {
  protected:
    // The base set-up has to come first: it leaves the texture table with next_texture at 2, and
    // the crater records are appended from there.
    void SetUp() override {
        EffectWorldTest::SetUp();
        setup_crater_textures();
        for (int32_t cz = 0; cz < kMapCells; ++cz)
            for (int32_t cx = 0; cx < kMapCells; ++cx) map_cell(cx, cz).corner_height = 100;
    }

    // True for a cell the fill took as well as for one that was dug, since both carry the crater
    // texture. The mask drops the bits of the field that are not part of the index.
    static bool crater(int32_t cx, int32_t cz) {
        return (map_cell(cx, cz).texture & kTextureIndexMask) == crater_texture;
    }
    // The rim code sits in the bits of column from kRimCodeShift up, and 0 there means no rim.
    static int rim(int32_t cx, int32_t cz) { return map_cell(cx, cz).column >> kRimCodeShift; }
    static int lowered(int32_t cx, int32_t cz) { return 100 - map_cell(cx, cz).corner_height; }
};

TEST_F(CraterTest, LevelStartAddsThirtyThreeTexturesInGroupsOfQuarterTurns) {
    EXPECT_EQ(crater_texture, 2);
    EXPECT_EQ(next_texture, 2 + kCraterTextureRecords);
    const QuadTexture& first = textures[crater_texture];
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(first.corners[0].u, 32);
    EXPECT_EQ(first.corners[2].v, 127);
    // Record 2 of the first group is record 1 turned by one place.
    const QuadTexture& one = textures[crater_texture + 1];
    const QuadTexture& two = textures[crater_texture + 2];
    EXPECT_EQ(one.page, 2);
    for (int k = 0; k < 4; ++k) {
        // The remainder closes the circle: corner 3 of the second record must equal corner 0 of
        // the first.
        EXPECT_EQ(two.corners[k].u, one.corners[(k + 1) % 4].u);
        EXPECT_EQ(two.corners[k].v, one.corners[(k + 1) % 4].v);
    }
}

TEST_F(CraterTest, TexturesWithoutRoomForThemAllGetNoCraterTexture) {
    // Ten free records are too few for the set. SetUp has already made crater_texture 2, so the 0
    // expected below shows that a failed call also clears the old index.
    next_texture = static_cast<uint16_t>(level_array_capacity(LEVEL_ARRAY_TEXTURES) - 10);
    const uint16_t before = next_texture;
    setup_crater_textures();
    EXPECT_EQ(crater_texture, 0);
    EXPECT_EQ(next_texture, before);
    // Without crater textures deform_ground must give up before its first draw. An unchanged seed
    // proves that, where unchanged ground alone would not.
    const uint32_t seed = random_seed;
    deform_ground(40, 40, 3);
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(map_cell(40, 40).corner_height, 100);
}

TEST_F(CraterTest, ASizeZeroCraterDigsOneCellAndGivesItsNeighboursRimCodes) {
    // The low bits hold 7 and the rim bits hold 3. Digging must clear the rim bits alone, which
    // leaves exactly 7.
    map_cell(40, 40).column = 7 | (3 << kRimCodeShift);  // an old rim code goes
    deform_ground(40, 40, 0);
    EXPECT_TRUE(crater(40, 40));
    EXPECT_EQ(map_cell(40, 40).column, 7);
    EXPECT_GE(lowered(40, 40), 0);
    EXPECT_LE(lowered(40, 40), 3);
    // Each code depends on which side of the dug cell the neighbour lies: the cell above, (40,
    // 39), gets 1 and the one below, (40, 41), gets 7. Neighbours change their code but not their
    // height.
    const struct {
        int dx, dz, code;
    } rims[] = {{0, -1, 1},   {0, 1, 7},  {-1, 0, 10}, {1, 0, 4},
                {-1, -1, 11}, {1, -1, 2}, {-1, 1, 8},  {1, 1, 5}};
    for (const auto& r : rims) {
        EXPECT_EQ(rim(40 + r.dx, 40 + r.dz), r.code) << r.dx << " " << r.dz;
        EXPECT_EQ(lowered(40 + r.dx, 40 + r.dz), 0);
    }
    // The rim is one cell wide, so a cell two steps from the centre keeps code 0.
    EXPECT_EQ(rim(38, 40), 0);
}

TEST_F(CraterTest, EachSizeLowersItsCellsByItsDepthsPlusAtMostThree) {
    // The depth is the fixed part of the lowering and a random 0 to 3 comes on top. The centre of
    // a size 3 crater has depth 6, so its height ends between 91 and 94.
    const struct {
        int size, dx, dz, depth;
    } cells[] = {{1, 0, 0, 2},  {2, 0, 0, 4}, {2, 0, -1, 2}, {2, 1, 0, 2}, {3, 0, 0, 6},
                 {3, -1, 0, 4}, {3, 1, 1, 2}, {3, -2, 0, 0}, {3, 0, 2, 0}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.dx << " " << c.dz);
        // All the craters share one centre, so the ground is renewed before each case; otherwise
        // the depths of earlier craters would add up. The box is wide enough to hold the largest
        // crater and its rim.
        for (int32_t cz = 30; cz < 50; ++cz)
            for (int32_t cx = 30; cx < 50; ++cx) {
                map_cell(cx, cz) = MapCell{};
                map_cell(cx, cz).texture = 1;
                map_cell(cx, cz).corner_height = 100;
            }
        deform_ground(40, 40, c.size);
        EXPECT_TRUE(crater(40 + c.dx, 40 + c.dz));
        EXPECT_GE(lowered(40 + c.dx, 40 + c.dz), c.depth);
        EXPECT_LE(lowered(40 + c.dx, 40 + c.dz), c.depth + 3);
    }
}

TEST_F(CraterTest, TheChanceCellsDrawFirstAndAreDugOnOddDrawsOnly) {
    // Saved so that the test can draw the same numbers again after the crater has used them.
    const uint32_t seed = random_seed;
    deform_ground(40, 40, 1);
    // Replay the draws: the centre's, then for each side its chance and, when odd, its depth.
    random_seed = seed;
    game_random();
    // The order of the sides is part of what is tested: in another order the replay would pair
    // draws with the wrong cells.
    const int sides[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& s : sides) {
        const bool odd = game_random() & 1;
        // This draw is the depth of a dug side. Its value is not needed, but leaving it out would
        // shift the draws of the sides after it. A side left undug touches the centre alone, too
        // few crater sides for the fill to take it.
        if (odd) game_random();
        EXPECT_EQ(crater(40 + s[0], 40 + s[1]), odd);
    }
}

TEST_F(CraterTest, ACraterInTheMapCornerDigsOnlyCellsOnTheMap) {
    // Half of this crater has negative coordinates, which must be skipped and not used as cell
    // indices. On the map it reaches two cells from the centre, so (2, 0) is dug and (3, 0) is
    // not.
    deform_ground(0, 0, 3);
    EXPECT_TRUE(crater(0, 0));
    EXPECT_TRUE(crater(1, 0));
    EXPECT_TRUE(crater(2, 0));
    EXPECT_TRUE(crater(1, 1));
    EXPECT_FALSE(crater(3, 0));
    EXPECT_FALSE(crater(3, 3));
}

TEST_F(CraterTest, AWaterCellKeepsItsTextureAndHeightAndGetsNoRim) {
    // The texture and the water mark use the same coordinates, which is what makes this index
    // count as water.
    const uint16_t water = add_texture(96, 64);
    make_water(96, 64);
    // This cell is directly beside the centre, well within a size 3 crater, so only the water rule
    // can spare it.
    map_cell(41, 40).texture = water;
    deform_ground(40, 40, 3);
    EXPECT_EQ(map_cell(41, 40).texture, water);
    EXPECT_EQ(map_cell(41, 40).corner_height, 100);
    EXPECT_EQ(rim(41, 40), 0);
    EXPECT_TRUE(crater(40, 40));
}

TEST_F(CraterTest, TheFillTakesACellWithThreeCraterSidesButNotOneWithTwo) {
    for (bool third : {false, true}) {
        SCOPED_TRACE(third);
        // Restoring the textures is enough here, because the fill's result is read from the
        // texture alone.
        for (int32_t cz = 30; cz < 50; ++cz)
            for (int32_t cx = 30; cx < 50; ++cx) map_cell(cx, cz).texture = 1;
        map_cell(39, 40).texture = crater_texture;
        map_cell(41, 40).texture = crater_texture;
        // With the left and right cells alone (40, 40) has two crater sides and stays land; the
        // cell above makes three and it is filled. The new crater at (41, 41) touches it by a
        // corner, which does not count.
        if (third) map_cell(40, 39).texture = crater_texture;
        // A crater of size 0 on a diagonal neighbour tidies a box that holds the cell.
        deform_ground(41, 41, 0);
        EXPECT_EQ(crater(40, 40), third);
    }
}

// Two cells with three crater sides each, one before the dug cell in the fill's order and
// one after it; the land texture's index is sixteen past the water's, so that the two are
// told apart by the whole index and not by a part of it.
TEST_F(CraterTest, TheFillAndTheRimPassOverWaterCellsAmongOtherTextures) {
    const uint16_t water = add_texture(96, 64);
    make_water(96, 64);
    while (next_texture < water + 16) add_texture(0, 0);
    // The loop stops with next_texture at water + 16, so the two indices agree in their low four
    // bits.
    const uint16_t land = add_texture(0, 0);
    const struct {
        uint16_t first, last;
    } cases[] = {{water, land}, {land, water}, {water, water}, {land, land}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.last);
        for (int32_t cz = 30; cz < 50; ++cz)
            for (int32_t cx = 30; cx < 50; ++cx) {
                map_cell(cx, cz) = MapCell{};
                map_cell(cx, cz).texture = land;
                map_cell(cx, cz).corner_height = 100;
            }
        // The first three cells surround (39, 39) and the last three surround (41, 41), each on
        // three sides. The dug cell (40, 40) meets both by a corner only.
        for (const auto& [cx, cz] :
             {std::pair{38, 39}, {39, 38}, {39, 40}, {41, 40}, {42, 41}, {41, 42}})
            map_cell(cx, cz).texture = crater_texture;
        map_cell(39, 39).texture = c.first;
        map_cell(41, 41).texture = c.last;
        deform_ground(40, 40, 0);
        EXPECT_TRUE(crater(40, 40));
        EXPECT_EQ(crater(39, 39), c.first == land);
        EXPECT_EQ(crater(41, 41), c.last == land);
        for (const auto& [cx, cz] : {std::pair{39, 39}, {41, 41}}) {
            // A filled cell was land and has been checked above, so what remains here is water,
            // which must keep both its texture and an empty rim.
            if (crater(cx, cz)) continue;
            EXPECT_EQ(map_cell(cx, cz).texture, water);
            EXPECT_EQ(rim(cx, cz), 0);
        }
        // Land beside the crater with fewer than three crater sides gets a rim, not the fill.
        EXPECT_FALSE(crater(40, 39));
        // Even when (39, 39) is filled, this cell has just two crater sides, that one and the dug
        // cell.
        EXPECT_NE(rim(40, 39), 0);
        EXPECT_FALSE(crater(40, 41));
        EXPECT_NE(rim(40, 41), 0);
    }
}

TEST_F(CraterTest, WaterTilesAreFoundByTheLowestCornerOfTheTexture) {
    make_water(64, 32);
    const struct {
        // The point (70, 40) lies inside the tile that starts at (64, 32) and counts as water,
        // while (96, 32) and (64, 0) belong to neighbouring tiles.
        uint8_t u, v;
        bool water;
    } cases[] = {{64, 32, true}, {70, 40, true}, {96, 32, false}, {64, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(is_water_tile(add_texture(c.u, c.v)) != 0, c.water);
    EXPECT_EQ(is_water_tile(0), 0);
    EXPECT_EQ(is_water_tile(60000), 0);
}

TEST_F(CraterTest, TheSkyMapAndUnknownSizesDigNothing) {
    // The size is valid here, so the map number alone must stop the crater. The next two calls
    // turn this round, with an ordinary map and sizes beyond either end of 0 to 3.
    map_number = 11;
    deform_ground(40, 40, 2);
    map_number = 1;
    deform_ground(40, 40, 4);
    deform_ground(40, 40, -1);
    EXPECT_FALSE(crater(40, 40));
}

}  // namespace
