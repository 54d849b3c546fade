// The developer display over the demo city: golden frames of what it draws for a scripted
// guard shown with its state, route and script panel and the collision cells around the
// camera, in both screen sizes; the W key picking and dropping the thing shown; Shift alone hiding
// the person.
#include <gtest/gtest.h>

#include <cstring>

#include "game/host_services.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/sprite_banks.h"
#include "mission_ui/developer_views.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "tests/fixtures/demo_scripts.h"
#include "tests/view/city_view_fixture.h"
#include "view/camera_pointer.h"

namespace {

// The flag that lets the nearest-thing search find a thing; the demo's level leaves it clear.

class DeveloperViewFramesTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        for_each_used_thing([&](Thing* t, int32_t) {
            if (t->type == THING_TYPE_PERSON && t->serial == 1000 + fixtures::kDemoSentry)
                sentry_ = t;
            return sentry_ == nullptr;
        });
        ASSERT_NE(sentry_, nullptr);
        ASSERT_NE(sentry_->first_command, 0);
        sentry_->flags |= kFlagFindable;
        debug_display = 1;
        level_running = 1;
        debug_selected_thing = 0;
        command_list_scroll = command_list_count = 0;
        std::memset(key_table, 0, sizeof key_table);
    }
    void TearDown() override {
        debug_display = 0;
        debug_selected_thing = 0;
        command_list_scroll = command_list_count = 0;
        std::memset(key_table, 0, sizeof key_table);
        pointer_x = pointer_y = 0;
        CityViewTest::TearDown();
    }

    // A frame over the sentry with the pointer at the middle of the view.
    std::vector<uint8_t> frame_over_sentry(uint16_t mode) {
        use_screen(mode);
        // The people's sprites of the screen size, as the game's switch of size loads them.
        EXPECT_EQ(mode == MODE_320_200_8 ? load_person_sprites_low() : load_person_sprites_high(),
                  SPRITE_BANK_READY);
        CityCamera c{sentry_->x >> 8,
                     sentry_->z >> 8,
                     0,
                     0,
                     kCameraStartPitch,
                     static_cast<int16_t>(mode == MODE_320_200_8 ? 130 : 520),
                     24};
        aim(c);
        draw_flags = 0;
        pointer_x = screen_width / 2;
        pointer_y = screen_height / 3;
        game_turn = 20;
        return draw_frame();
    }
    // Pixels of the colour in the rows of the state lines.
    static int32_t state_line_pixels() {
        int32_t n = 0;
        for (int32_t y = 30; y < 36; ++y)
            for (int32_t x = 30; x < 330; ++x)
                n += back_buffer[y * screen_width + x] == colour_white;
        return n;
    }
    Thing* sentry_ = nullptr;
};

TEST_F(DeveloperViewFramesTest, GoldenFramesOfTheSentryInBothModes) {
    struct Case {
        const char* name;
        uint16_t mode;
        uint64_t hash;
    };
    const Case cases[] = {
        {"developer-640", MODE_640_480_8, 0xe1291b953493cda},
        {"developer-320", MODE_320_200_8, 0x4f75e6311054b22f},
    };
    for (const Case& c : cases) {
        debug_selected_thing = sentry_->index;
        const std::vector<uint8_t> shown = frame_over_sentry(c.mode);
        // The golden holds the display alone, drawn again on an empty screen through the same
        // camera and pointer, so that it does not follow changes of the city's drawing.
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        draw_developer_views();
        const std::vector<uint8_t> display(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
        const uint64_t h = frame_hash(display);
        if (h != c.hash) {
            const std::string file = write_picture(c.name, shown);
            write_picture(std::string(c.name) + "-alone", display);
            ADD_FAILURE() << c.name << ": hash 0x" << std::hex << h << ", picture " << file;
        }
    }
}

TEST_F(DeveloperViewFramesTest, WPicksTheNearestThingShiftWDropsItShiftAloneHidesIt) {
    frame_over_sentry(MODE_640_480_8);
    pointer_world_x = (sentry_->x >> 8) + 40;
    pointer_world_z = sentry_->z >> 8;
    // Without a pick the nearest thing is shown.
    std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    draw_person_debug_view();
    EXPECT_GT(state_line_pixels(), 0);
    key_table[KEY_W] = 1;
    draw_person_debug_view();
    EXPECT_EQ(debug_selected_thing, sentry_->index);
    EXPECT_EQ(key_table[KEY_W], 0);
    // The pick stays when the pointer moves away from everything.
    pointer_world_x = 200;
    pointer_world_z = 200;
    std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    draw_person_debug_view();
    EXPECT_GT(state_line_pixels(), 0);
    // Shift alone hides the person; W with Shift drops the pick.
    shift_state = SHIFT_STATE_SHIFT;
    std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    draw_person_debug_view();
    EXPECT_EQ(state_line_pixels(), 0);
    key_table[KEY_W] = 1;
    draw_person_debug_view();
    EXPECT_EQ(debug_selected_thing, 0);
    shift_state = 0;
    std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    draw_person_debug_view();
    EXPECT_EQ(state_line_pixels(), 0);  // nothing near the pointer, nothing picked
    // A picked SimpleThing is never shown.
    debug_selected_thing = -3;
    draw_person_debug_view();
    EXPECT_EQ(state_line_pixels(), 0);
}

TEST_F(DeveloperViewFramesTest, TheDisplayDrawsNothingIntoTheWorld) {
    // Drawing it is station-local: the world's random numbers and records are left as they
    // were, whatever it shows.
    debug_selected_thing = sentry_->index;
    frame_over_sentry(MODE_640_480_8);
    const uint32_t seed = random_seed;
    const size_t bytes = kThingRecords * sizeof(Thing);
    const std::vector<uint8_t> before(things, things + bytes);
    shift_state = SHIFT_STATE_SHIFT | SHIFT_STATE_CTRL;  // group lines too, the person shown
    for (int frame = 0; frame < 3; ++frame) draw_developer_views();
    shift_state = 0;
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(std::memcmp(before.data(), things, bytes), 0);
}

TEST_F(DeveloperViewFramesTest, EachKindOfCommandMarksWhatItRefersTo) {
    frame_over_sentry(MODE_640_480_8);
    ASSERT_LT(command_count, kCommandCapacity);
    const auto c = static_cast<uint16_t>(command_count++);
    struct Case {
        uint8_t opcode;
        uint8_t shift;
        int32_t marks;
        int32_t colour;  // an interface colour number the marks draw in; -1 none drawn
    };
    const Case cases[] = {
        {2, 0, 1, 2},  // a line to the point, in red
        {3, 0, 1, 1},  // a line to the person, in white
        {4, 0, 1, 2},   {7, 0, 1, 5},
        {10, 0, 1, 4},  {5, 1, 1, 1},  // lines to the group's members, while Shift is held
        {5, 0, 1, -1},                 // and not without it
        {40, 0, 0, -1},                // no marks at all
    };
    const uint8_t colours[] = {colour_black, colour_white, colour_red,
                               colour_green, colour_blue,  colour_yellow};
    for (const Case& k : cases) {
        commands[c] = Command{};
        commands[c].opcode = k.opcode;
        commands[c].target = k.opcode == 5 ? sentry_->home_group : sentry_->index;
        commands[c].x = static_cast<int16_t>(sentry_->x >> 8);
        commands[c].z = static_cast<int16_t>(sentry_->z >> 8);
        commands[c].y = static_cast<int16_t>(sentry_->y >> 8);
        shift_state = k.shift;
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        EXPECT_EQ(draw_command_marks(100, 100, c, sentry_->index), k.marks) << int{k.opcode};
        int32_t drawn = 0, in_colour = 0;
        for (int32_t i = 0; i < screen_width * screen_height; ++i) {
            drawn += back_buffer[i] != 0;
            if (k.colour >= 0) in_colour += back_buffer[i] == colours[k.colour];
        }
        if (k.colour < 0) {
            EXPECT_EQ(drawn, 0) << int{k.opcode};
        } else {
            EXPECT_GT(in_colour, 20) << int{k.opcode};
        }
    }
    shift_state = 0;
    --command_count;
}

}  // namespace
