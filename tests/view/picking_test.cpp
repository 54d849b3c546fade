// What lies under the pointer in a frame of the demo city: a person, a building's roof with
// the point on it, or only the ground; and picking changes nothing in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/mouse_pointer.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "tests/fixtures/demo_city.h"
#include "tests/view/city_view_fixture.h"
#include "view/camera_pointer.h"
#include "view/mouse_picking.h"

namespace {

// Over the first block, with a guard in front of it.
constexpr CityCamera kOverBlock{12800, 12800, 0, 0, kCameraStartPitch, 520, 24};

struct Box {
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

class PickingTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        use_screen(MODE_640_480_8);
        aim(kOverBlock);
        weather = WEATHER_NONE;
    }
    // The frame with the pointer at (x, y): what it picked.
    static void frame_with_pointer_at(int32_t x, int32_t y) {
        pointer_x = x;
        pointer_y = y;
        draw_frame();
    }
    // A frame drawn twice from the same seed: the second has the lights the first left.
    static std::vector<uint8_t> settled_frame() {
        local_random_seed = 99;
        draw_frame();
        local_random_seed = 99;
        return draw_frame();
    }
    // Where a person is drawn: the pixels that change when it is taken out of the frame.
    static Box drawn_at(Thing* person) {
        const std::vector<uint8_t> with = settled_frame();
        const uint8_t type = person->type;
        person->type = 0;
        const std::vector<uint8_t> without = settled_frame();
        person->type = type;
        Box box;
        for (int32_t y = 0; y < screen_height; ++y) {
            for (int32_t x = 0; x < screen_width; ++x) {
                if (with[y * screen_width + x] == without[y * screen_width + x]) continue;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                       std::max(box.y1, y)};
            }
        }
        return box;
    }
};

TEST_F(PickingTest, APersonUnderThePointerIsPicked) {
    // Looking at the first person who is not ours.
    Thing* guard = nullptr;
    for (int32_t i = 1; i < kThingRecords && guard == nullptr; ++i) {
        Thing* t = thing_at(i);
        if (t->type == THING_TYPE_PERSON && t->effective_group != player_group) guard = t;
    }
    ASSERT_NE(guard, nullptr);
    CityCamera at = kOverBlock;
    at.x = guard->x >> 8;
    at.z = guard->z >> 8;
    aim(at);
    const Box drawn = drawn_at(guard);
    ASSERT_FALSE(drawn.empty());
    frame_with_pointer_at((drawn.x0 + drawn.x1) / 2, (drawn.y0 + drawn.y1) / 2);
    ASSERT_EQ(local_pick_kind(), PICK_PERSON);
    const int16_t picked = local_pick_thing();
    ASSERT_TRUE(is_thing_index(picked));
    EXPECT_EQ(thing_at(picked)->type, THING_TYPE_PERSON);
    EXPECT_NE(thing_at(picked)->effective_group, player_group);
    EXPECT_EQ(picked, guard->index);
}

TEST_F(PickingTest, TheRoofUnderThePointerIsPickedWithThePointOnIt) {
    // The middle of the block's roof: cells 48 to 52 on both axes.
    frame_with_pointer_at(320, 135);
    ASSERT_EQ(local_pick_kind(), PICK_FACE);
    EXPECT_NE(local_pick_thing(), 0);
    EXPECT_GT(pointer_world_x, 48 * 256);
    EXPECT_LT(pointer_world_x, 52 * 256);
    EXPECT_GT(pointer_world_z, 48 * 256);
    EXPECT_LT(pointer_world_z, 52 * 256);
}

TEST_F(PickingTest, OverTheGroundNothingIsPickedAndThePointIsTheGroundsAndEachFrameStartsAfresh) {
    frame_with_pointer_at(320, 135);
    ASSERT_NE(local_pick_kind(), PICK_NOTHING);
    frame_with_pointer_at(80, 420);
    EXPECT_EQ(local_pick_kind(), PICK_NOTHING);
    EXPECT_EQ(local_pick_thing(), 0);
    // Left of and nearer than the block.
    EXPECT_LT(pointer_world_x, 48 * 256);
    EXPECT_LT(pointer_world_z, 48 * 256);
}

TEST_F(PickingTest, PickingChangesNothingInTheWorld) {
    const uint64_t before = world_digest();
    for (auto [x, y] : {std::pair{320, 135}, {80, 420}, {350, 335}}) frame_with_pointer_at(x, y);
    EXPECT_EQ(world_digest(), before);
}

}  // namespace
