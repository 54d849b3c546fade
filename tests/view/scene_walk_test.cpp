/*
 * Builds a small world by hand, runs draw_world on it and reads the outcome from the canvas and
 * from the globals a frame leaves behind. The fixture blanks the ground, takes over the overlay
 * hook and sets pitch and zoom before setup_camera. Tests that need something to see call
 * building(), which ties together a roof object, a thing record, the mapwho and optional wall
 * links. Keys, see-through colours and the back buffer are globals, so they are put back after
 * use. The sky test skips draw_world and calls draw_sky_points on a buffer of its own.
 */
#include "view/scene_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/draw_window.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "tests/view/view_world_fixture.h"
#include "view/building_drawing.h"
#include "view/mouse_picking.h"
#include "view/poly_mode.h"
#include "view/sky_points.h"

namespace {

// Written by the hook set in SetUp, whose lambda captures nothing and so needs a variable at
// namespace scope. -1 means the hook has not run in this test.
int32_t overlays_drawn_for = -1;

class SceneWalkTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        overlays_drawn_for = -1;
        view_hooks.draw_mission_overlays = [](int32_t agent) { overlays_drawn_for = agent; };
        camera_pitch = kCameraStartPitch;
        zoom = 64;
        setup_camera();
        // No ground, so that only the things show.
        for (MapCell* c = my_big_map; c < my_big_map + 128 * 128; ++c) c->cell_flags = 0x80;
    }
    void TearDown() override {
        key_table[KEY_J] = key_table[KEY_H] = 0;
        shift_state = 0;
        ViewWorldTest::TearDown();
    }

    // A building at cell (cx, cz) with one flat roof object of its own, of the given height
    // value; it also owns the first wall of the cells listed.
    static int16_t building(int32_t cx, int32_t cz, int32_t height,
                            std::vector<std::pair<int32_t, int32_t>> wall_cells = {}) {
        const uint16_t o = roof_object(cx * 256, cz * 256, 256, 40, POLY_TRANSLUCENT_FLAT, 3);
        WorldObject& w = objects[o];
        const int16_t t = allocate_thing();
        Thing* b = thing_at(t);
        b->type = THING_TYPE_BUILDING;
        b->subtype = 1;
        b->index = t;
        // A cell is 256 units wide and a thing's position carries 8 more bits of fraction: cell 64
        // gives 16384 units, stored as 4194304.
        b->x = (cx * 256) << 8;
        b->z = (cz * 256) << 8;
        b->first_command = static_cast<int16_t>(o);
        b->object_count = 1;
        set_record_field<int32_t>(b, 136, height);
        // The link must hold both ways: the building names its object through first_command, and
        // the object names the building as its owner.
        w.owner = t;
        link_thing_to_mapwho(t);
        for (auto [x, z] : wall_cells) {
            // Each link is a 6-byte record, so link 1 starts at byte 6: the wall number, a zero,
            // then the number of the building. The cell's col_vect_head is then overwritten to
            // point at it.
            const uint16_t link = next_link_++;
            auto* bytes = reinterpret_cast<uint8_t*>(col_vects_list) + link * 6;
            set_record_field<uint16_t>(bytes, 0, 1);
            set_record_field<uint16_t>(bytes, 2, 0);
            set_record_field<int16_t>(bytes, 4, t);
            map_cell(x, z).col_vect_head = static_cast<int16_t>(link);
        }
        return t;
    }
    static int entries_of(uint8_t kind) {
        int n = 0;
        // Counting starts at 1 because an empty draw list has a count of 1, not 0.
        for (uint16_t e = 1; e < draw_list_count; ++e) n += draw_list[e].kind == kind;
        return n;
    }

  private:
    // Runs on from test to test and is never set back, so a call to building() does not overwrite
    // the links of an earlier one.
    static inline uint16_t next_link_ = 1;
};

// The roof is drawn translucent, so that drawing it twice would show: once it is 2 x 3.
TEST_F(SceneWalkTest, ABuildingIsDrawnOnceHoweverManyCellsLeadToIt) {
    look_down_at(64 * 256 + 128, 64 * 256 + 128, 64);
    // The building can be reached from four cells: its own through the mapwho, and three
    // neighbours through their wall links.
    building(64, 64, 100, {{63, 64}, {64, 65}, {65, 64}});
    draw_world();
    EXPECT_EQ(canvas().at(32, 24), 6);
    EXPECT_EQ(canvas().at(2, 2), 0);
}

TEST_F(SceneWalkTest, TheWorldNotDrawnStillGetsItsOverlaysAndEmptyPools) {
    game_flags &= ~GAME_FLAG_WORLD_DRAWN;
    // The building is there to be missed: with the flag cleared, the canvas must stay blank
    // although there is something to draw.
    building(64, 64, 100);
    players[0].agents[0] = 17;
    draw_world();
    EXPECT_EQ(draw_list_count, 1);
    EXPECT_EQ(floor_tile_count, 1);
    EXPECT_EQ(overlays_drawn_for, 17);
    EXPECT_EQ(canvas().count_not(0), 0);
}

TEST_F(SceneWalkTest, TheViewDirectionsFollowTheYaw) {
    game_flags &= ~GAME_FLAG_WORLD_DRAWN;
    struct Case {
        int32_t yaw;
        // The expected values fit rounding to the nearest sector of a 2048-step circle. With 8
        // directions a sector is 256 wide, so 127 still gives 0 and 128 gives 1; with 16 it is 128
        // wide, so 127 already gives 1. 2000 is close enough to the full circle to come round to 0
        // in all three.
        uint8_t d8, d12, d16;
    } cases[] = {{0, 0, 0, 0}, {127, 0, 1, 1}, {128, 1, 1, 1}, {1024, 4, 6, 8}, {2000, 0, 0, 0}};
    for (const Case& c : cases) {
        camera_angle = c.yaw * 32;
        draw_world();
        EXPECT_EQ(view_direction8, c.d8) << c.yaw;
        EXPECT_EQ(view_direction12, c.d12) << c.yaw;
        EXPECT_EQ(view_direction16, c.d16) << c.yaw;
    }
}

TEST_F(SceneWalkTest, TheFrameStartsWithNothingPicked) {
    // A leftover pick from an earlier frame; the frame must clear both the thing and the kind.
    set_local_pick(42, PICK_PERSON);
    draw_world();
    EXPECT_EQ(local_pick_thing(), 0);
    EXPECT_EQ(local_pick_kind(), PICK_NOTHING);
}

TEST_F(SceneWalkTest, CtrlWithJOrHStepsTheSeeThroughColoursOncePerPress) {
    game_flags &= ~GAME_FLAG_WORLD_DRAWN;
    see_through_colour = 100;
    see_through_outline_colour = 50;
    shift_state = SHIFT_STATE_CTRL | SHIFT_STATE_SHIFT;
    key_table[KEY_J] = 1;
    draw_world();
    // The key is not set again between the two frames, so the second must not step the colour
    // further. Shift selects the direction: with it 100 becomes 101, and without it the outline
    // colour below goes from 50 to 49.
    draw_world();
    EXPECT_EQ(see_through_colour, 101);
    shift_state = SHIFT_STATE_CTRL;
    key_table[KEY_H] = 1;
    draw_world();
    EXPECT_EQ(see_through_outline_colour, 49);
    shift_state = 0;
    key_table[KEY_J] = 1;
    draw_world();
    EXPECT_EQ(see_through_colour, 101);  // without Ctrl nothing
    // TearDown resets only the keys and the shift state, so the colours are put back here.
    see_through_colour = kSeeThroughColour;
    see_through_outline_colour = kSeeThroughOutlineColour;
}

TEST_F(SceneWalkTest, TallBuildingsNearerThanTheAreaStillShow) {
    // At yaw 0 the walk reaches 24 rows towards the viewer, to smaller z.
    const int32_t cx = 64, cz = 64 - kStartViewCells / 2 - 10;
    const ViewArea area = visible_area();
    // Makes sure the building lies outside the ordinary area; otherwise it would be drawn whatever
    // its height and the loop would prove nothing.
    ASSERT_FALSE(area.inside(cx * 256, cz * 256));
    // The two heights sit on either side of the limit, which is exclusive: 1400 stays hidden and
    // 1401 shows.
    for (int32_t height : {1400, 1401}) {
        // Each pass starts from empty pools and an empty mapwho, so that number 1 in the check
        // below is the building just made and no cell still leads to the previous one.
        next_object = next_object_point = next_object_face4 = 1;
        reset_thing_pools();
        for (MapCell* c = my_big_map; c < my_big_map + 128 * 128; ++c) c->mapwho_head = 0;
        building(cx, cz, height);
        draw_world();
        EXPECT_EQ(building_drawn_this_frame(1), height > 1400) << height;
    }
}

TEST_F(SceneWalkTest, TheSkyLeavesTheWorldsRandomSeedAsItWas) {
    std::vector<uint8_t> screen(320 * 200, 0);
    uint8_t* const saved_buffer = back_buffer;
    back_buffer = screen.data();
    screen_width = buffer_width = 320;
    screen_height = buffer_height = 200;
    set_draw_window(0, 0, 320, 200);
    random_seed = 12345;
    draw_sky_points();
    EXPECT_EQ(random_seed, 12345u);
    int stars = 0;
    for (uint8_t p : screen) stars += p != 0;
    // An even spread would put about 1223 * 64000 / 640000 = 122 on this screen, so 50 leaves
    // ample room for chance and overlap.
    EXPECT_GT(stars, 50);  // of 1223, spread over 800 x 800 pixels round the centre
    std::vector<uint8_t> again(screen);
    std::fill(screen.begin(), screen.end(), 0);
    draw_sky_points();
    EXPECT_EQ(screen, again);  // the same field every frame of the same turn
    // The screen vector dies with this test, so the global must not go on pointing into it.
    back_buffer = saved_buffer;
}

}  // namespace
