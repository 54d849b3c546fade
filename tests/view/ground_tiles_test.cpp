/*
 * Renders single ground tiles straight onto the fixture's canvas and checks the pixels, without a
 * camera or a ground pass. Each test makes a record in the shared tile pool, changes the fields it
 * cares about, calls one of the two render functions and reads pixels back. Texture and shade
 * tables hold values that give away where they were read, so a pixel's number tells which column,
 * row or shade was used. Several tests count non-zero pixels without filling the canvas first, so
 * they rely on it starting at 0.
 */
#include "view/ground_tiles.h"

#include <gtest/gtest.h>

#include "tests/view/view_world_fixture.h"
#include "view/poly_mode.h"

namespace {

class GroundTileTest : public ViewWorldTest {
  protected:
    // A tile over the canvas, seen from above: A at the bottom left, B bottom right, D top
    // right, C top left; or seen from below (mirrored left to right).
    static uint16_t tile(uint8_t mode, uint16_t shade, bool from_below = false) {
        // Raising the count is what makes the record a made one; an index at or past the count is
        // not drawn.
        const uint16_t t = floor_tile_count++;
        FloorTile& f = floor_tiles[t];
        f = FloorTile{};
        // Swapping left and right reverses the winding of the corners while the tile covers the
        // same pixels.
        const int16_t left = from_below ? 60 : 2, right = from_below ? 2 : 60;
        const int16_t xs[4] = {left, right, right, left}, ys[4] = {46, 46, 2, 2};
        for (int k = 0; k < 4; ++k) {
            f.sx[k] = xs[k];
            f.sy[k] = ys[k];
            f.shade[k] = shade;
        }
        f.mode = mode;
        f.colour = 5;
        return t;
    }
};

TEST_F(GroundTileTest, TheModeFollowsTheShadingSwitchAndTheSkyMap) {
    use_plain_shades();
    struct Case {
        uint8_t mode;
        uint8_t shading;
        uint16_t map;
        uint8_t u;
        uint8_t pixel;
    } cases[] = {
        {POLY_TEXTURED_SHADED, 1, 1, 100, 100},  // lit texture, at row 32 unchanged
        {POLY_TEXTURED_SHADED, 0, 1, 100, 100},  // unshaded: the plain texture
        {POLY_TRANSLUCENT_LIT_TEXTURED_UNDER, 1, 1, 100, (2 * 1 + 100) & 255},
        {POLY_TRANSLUCENT_LIT_TEXTURED_UNDER, 0, 1, 100, (2 * 1 + 100) & 255},
        {POLY_TEXTURED_SHADED, 1, 11, 0, 1},  // the sky map: texel 0 lets the sky through
        {POLY_FLAT_SHADED, 1, 1, 0, 5},       // untextured: its colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.shading) << " " << c.map);
        // Filled with 1, not 0, so that what lies under shows in the result: the translucent cases
        // give 2 * 1 + 100 = 102, and the sky map's texel 0 leaves the 1.
        canvas().fill(1);
        distance_shading = c.shading;
        map_number = c.map;
        const uint16_t t = tile(c.mode, 0x4000);
        // All four corners share one texel, so the whole tile has one value and the pixel read at
        // the middle doesn't depend on interpolation.
        floor_tiles[t].texture = texture(0, {{{c.u, 0}, {c.u, 0}, {c.u, 0}, {c.u, 0}}});
        render_ground_tile(t);
        EXPECT_EQ(canvas().at(30, 24), c.pixel);
    }
}

TEST_F(GroundTileTest, ATileSeenFromBelowDrawsNothingNotEvenItsRim) {
    // Overlay 0 is a bare tile; 1 and 7 add rims with texels from 160 to 191, which would show on
    // the zero canvas.
    for (uint8_t overlay : {0, 1, 7}) {
        const uint16_t t = tile(POLY_FLAT, 0x4000, true);
        floor_tiles[t].overlay = overlay;
        render_ground_tile(t);
        render_ground_tile_flipped(t);
    }
    EXPECT_EQ(canvas().count_not(0), 0);
}

TEST_F(GroundTileTest, BothSplitsCoverTheWholeTile) {
    for (bool flipped : {false, true}) {
        canvas().fill(0);
        const uint16_t t = tile(POLY_FLAT, 0x4000);
        flipped ? render_ground_tile_flipped(t) : render_ground_tile(t);
        // The right and bottom edges are exclusive: 60 - 2 = 58 columns by 46 - 2 = 44 rows. A gap
        // along either diagonal would lower the count.
        EXPECT_EQ(canvas().count_not(0), 58 * 44) << flipped;
    }
}

// Each crater rim lays a square of the effects page over the tile, turned its own way.
TEST_F(GroundTileTest, RimsShowTheirSquareOfTheEffectsPageAtEachCorner) {
    use_plain_shades();
    constexpr int kCornerU[12][4] = {
        {160, 191, 191, 160}, {159, 128, 128, 159}, {223, 192, 192, 223}, {160, 160, 191, 191},
        {159, 128, 128, 159}, {223, 192, 192, 223}, {191, 160, 160, 191}, {128, 159, 159, 128},
        {192, 223, 223, 192}, {191, 191, 160, 160}, {128, 159, 159, 128}, {192, 223, 223, 192}};
    constexpr int kCornerV[12][4] = {{64, 64, 95, 95}, {64, 64, 95, 95}, {64, 64, 95, 95},
                                     {95, 64, 64, 95}, {95, 95, 64, 64}, {95, 95, 64, 64},
                                     {95, 95, 64, 64}, {95, 95, 64, 64}, {95, 95, 64, 64},
                                     {64, 95, 95, 64}, {64, 64, 95, 95}, {64, 64, 95, 95}};
    // Near corners A, B, D and C of the tile.
    constexpr int kNear[4][2] = {{4, 44}, {57, 44}, {57, 4}, {4, 4}};
    const std::vector<uint8_t> v_page = row_page();
    uint8_t* const u_page = texture_pages[4];
    for (bool reading_v : {false, true}) {
        // The same squares are drawn twice, first from a page whose texels give their column, then
        // from one whose texels give their row.
        texture_pages[4] = reading_v ? const_cast<uint8_t*>(v_page.data()) : u_page;
        for (uint8_t overlay = 1; overlay <= 12; ++overlay) {
            canvas().fill(0);
            const uint16_t t = tile(POLY_FLAT, 0x4000);
            floor_tiles[t].overlay = overlay;
            render_ground_tile(t);
            const auto& want = reading_v ? kCornerV[overlay - 1] : kCornerU[overlay - 1];
            for (int k = 0; k < 4; ++k) {
                // The points lie two or three pixels inside the corners. With 31 texels over 58
                // pixels, three pixels are about 1.6 texels, hence the tolerance of 3.
                EXPECT_NEAR(canvas().at(kNear[k][0], kNear[k][1]), want[k], 3)
                    << "overlay " << int(overlay) << " corner " << k << (reading_v ? " v" : " u");
            }
        }
    }
    // Must come before v_page is destroyed, or the global page table would point at freed memory.
    texture_pages[4] = u_page;
    for (uint8_t overlay : {13, 15}) {
        canvas().fill(0);
        const uint16_t t = tile(POLY_FLAT, 0x4000);
        // Colour 0 hides the tile itself against the canvas, so any pixel counted would come from
        // a rim.
        floor_tiles[t].colour = 0;
        floor_tiles[t].overlay = overlay;
        render_ground_tile(t);
        EXPECT_EQ(canvas().count_not(0), 0);
    }
}

TEST_F(GroundTileTest, ViewSevenDrawsAtTheSecondCornersRow) {
    view_mode = kViewModeOneShade;
    const uint16_t t = tile(POLY_TEXTURED_SHADED, 0x4000);
    // The other corners stay at 0x4000, row 32, so reading 16 at the middle shows that the second
    // corner alone sets the row. Plain shades are not used here, which lets the pixel give the
    // row.
    floor_tiles[t].shade[1] = 0x2000;  // row 16
    floor_tiles[t].texture = texture(0, {{{9, 0}, {9, 0}, {9, 0}, {9, 0}}});
    render_ground_tile(t);
    EXPECT_EQ(canvas().at(30, 24), 16);
}

TEST_F(GroundTileTest, TilesNotMadeThisFrameAreNotDrawn) {
    const uint16_t t = tile(POLY_FLAT, 0x4000);
    render_ground_tile(0);
    render_ground_tile(t + 1);
    // This record is made and faces the viewer, so only its texture number can keep it off the
    // canvas.
    floor_tiles[t].texture = 0xFFFFFF;
    floor_tiles[t].mode = POLY_TEXTURED_SHADED;
    render_ground_tile(t);
    EXPECT_EQ(canvas().count_not(0), 0);
}

}  // namespace
