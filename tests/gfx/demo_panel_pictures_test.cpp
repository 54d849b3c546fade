// The demo's pictures of the mission's panel bank that a player reads over the view and on
// the agent panel: the target marker, which must leave the one aimed at in sight, and the
// weapons' icons, which must tell the weapons apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gfx/sprite_draw.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/gfx/drawing_harness.h"

namespace {

constexpr int32_t kPeopleRecords = 107;

class DemoPanelPicturesTest : public DrawingTest {};

// The four corners are laid about the target's point as the view lays them: top left, top
// right, bottom right and bottom left, each meeting the point `spread` pixels off it. Only the
// frame's outer edge is drawn, a few pixels deep: all within it is left to the one aimed at.
TEST_F(DemoPanelPicturesTest, TheTargetMarkerFramesThePersonAndLeavesThemInSight) {
    constexpr int32_t kTopLeft = 78, kTopRight = 79, kBottomLeft = 80, kBottomRight = 81;
    for (const int32_t size : {12, 24}) {
        SCOPED_TRACE(size);
        const SpriteBank bank = load_bank(fixtures::demo_people_bank(size, kPeopleRecords));
        make_buffer(200, 200);
        const int32_t cx = 100, cy = 100, spread = 2;
        constexpr int32_t kEdge = 4;  // the depth of the drawn edge
        const int32_t w = bank.first[kTopLeft].width, h = bank.first[kTopLeft].height;
        draw_sprite(cx - spread - w, cy - spread - h, &bank.first[kTopLeft]);
        draw_sprite(cx + spread, cy - spread - h, &bank.first[kTopRight]);
        draw_sprite(cx + spread, cy + spread, &bank.first[kBottomRight]);
        draw_sprite(cx - spread - bank.first[kBottomLeft].width, cy + spread,
                    &bank.first[kBottomLeft]);
        int32_t covered = 0, drawn = 0;
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                if (pixel(x, y) == kBackground) continue;
                ++drawn;
                if (std::abs(x - cx) < w + spread - kEdge && std::abs(y - cy) < h + spread - kEdge)
                    ++covered;
            }
        }
        EXPECT_EQ(covered, 0);
        EXPECT_GT(drawn, 4 * w);
    }
}

// The shapes (where an icon differs from its own ground) of the icons of a pistol, a rifle, a
// grenade, a gas can, a mine, a first-aid kit and a device differ one from another.
TEST_F(DemoPanelPicturesTest, TheWeaponIconsTellTheWeaponsApart) {
    constexpr int32_t kPistol = 16, kGrenade = 21, kFirstAid = 22, kFlamer = 23, kMine = 25,
                      kSleepGas = 30, kPersuader = 15;
    for (const int32_t size : {12, 24}) {
        SCOPED_TRACE(size);
        std::set<std::vector<bool>> shapes;
        for (int32_t record :
             {kPistol, kGrenade, kFirstAid, kFlamer, kMine, kSleepGas, kPersuader}) {
            const SpritePicture icon =
                fixtures::demo_weapon_icon(record, size, fixtures::IconGround::kDark);
            ASSERT_EQ(icon.width, size);
            ASSERT_EQ(icon.height, size);
            const int16_t ground = icon.pixels[static_cast<size_t>(size + 1)];
            std::vector<bool> shape;
            // The middle, away from the frame's edge.
            for (int32_t y = 2; y < size - 2; ++y)
                for (int32_t x = 2; x < size - 2; ++x)
                    shape.push_back(icon.pixels[static_cast<size_t>(y * size + x)] != ground);
            EXPECT_TRUE(shapes.insert(shape).second) << "record " << record;
        }
    }
}

// The side of the largest solid square of the shape's cells.
int32_t largest_solid_square(const std::vector<bool>& shape, int32_t size) {
    auto solid = [&](int32_t x0, int32_t y0, int32_t side) {
        for (int32_t y = y0; y < y0 + side; ++y)
            for (int32_t x = x0; x < x0 + side; ++x)
                if (!shape[static_cast<size_t>(y * size + x)]) return false;
        return true;
    };
    int32_t best = 0;
    for (int32_t y0 = 0; y0 < size; ++y0)
        for (int32_t x0 = 0; x0 < size; ++x0)
            while (x0 + best < size && y0 + best < size && solid(x0, y0, best + 1)) ++best;
    return best;
}

// The equipment screen draws the chosen weapon's line, icon and all, in one colour, so the
// icon is then its shape alone: no icon's shape is a plain square block, the largest solid
// square in it holding at most three quarters of what it draws.
TEST_F(DemoPanelPicturesTest, NoWeaponIconIsAPlainBlockInOneColour) {
    constexpr int32_t kSize = 24;
    for (int32_t record = fixtures::kDemoFirstWeaponIcon; record <= fixtures::kDemoLastWeaponIcon;
         ++record) {
        SCOPED_TRACE(record);
        const SpritePicture icon =
            fixtures::demo_weapon_icon(record, kSize, fixtures::IconGround::kClear);
        ASSERT_EQ(icon.width, kSize);
        const int16_t clear = icon.pixels[0];
        std::vector<bool> shape;
        int32_t drawn = 0;
        for (int16_t p : icon.pixels) {
            shape.push_back(p != clear);
            drawn += p != clear;
        }
        ASSERT_GT(drawn, 0);
        const int32_t side = largest_solid_square(shape, kSize);
        EXPECT_LE(side * side * 4, drawn * 3) << side << " of " << drawn;
    }
}

}  // namespace
