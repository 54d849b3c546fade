/*
 * Checks screen modes, drawing and the yes-or-no question by reading pixels and globals back from
 * a simulated screen. A test sets a mode with setup_screen_mode, draws or asks, then looks at the
 * buffer through pixel(). confirm_critical_action waits for an answer, so a key press or quit
 * request has to be scheduled on the test host before it is called. The key table, quit_game and
 * the host's quit request outlive a test, so the fixture clears them both before and after.
 */
#include "game/screen_setup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/draw_primitives.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "tests/gfx/screen_machine.h"
#include "view/raster_target.h"

namespace {

class ScreenSetupTest : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        screen_mode = MODE_320_200_8;
        quit_game = 0;
        host_clear_quit_request();
        key_table[KEY_Y] = key_table[KEY_N] = 0;
    }
    void TearDown() override {
        key_table[KEY_Y] = key_table[KEY_N] = 0;
        quit_game = 0;
        host_clear_quit_request();
        ScreenMachine::TearDown();
    }
    // Rows are buffer_width bytes apart, read at the time of the call: with a width of 320,
    // pixel(50, 25) is byte 25 * 320 + 50 = 8050.
    uint8_t pixel(int32_t x, int32_t y) const { return buffer_[y * buffer_width + x]; }
    TestHost& test_host() { return static_cast<TestHost&>(host()); }
};

struct ModeCase {
    uint16_t asked;
    uint16_t width, height, mode;
};

TEST_F(ScreenSetupTest, EachModeSetsItsSizeThePointerAndTheRasteriser) {
    // Modes 7 and 0 fall back to 320 x 200, and screen_mode then holds 1, the mode really set, not
    // the number asked for.
    const ModeCase cases[] = {
        {1, 320, 200, 1}, {13, 640, 480, 13}, {7, 320, 200, 1}, {0, 320, 200, 1}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.asked);
        setup_screen_mode(c.asked);
        EXPECT_EQ(setup_width, c.width);
        EXPECT_EQ(setup_height, c.height);
        EXPECT_EQ(screen_width, c.width);
        EXPECT_EQ(screen_height, c.height);
        EXPECT_EQ(screen_mode, c.mode);
        EXPECT_EQ(flip_pending, 1);
        EXPECT_EQ(poly_screen, back_buffer);
        EXPECT_EQ(poly_screen_stride, c.width);
        EXPECT_EQ(poly_screen_width, c.width);
        EXPECT_EQ(poly_screen_height, c.height);
    }
}

TEST_F(ScreenSetupTest, WithoutABackBufferNoFlipIsWaitedFor) {
    back_buffer = nullptr;
    setup_screen_mode(13);
    EXPECT_EQ(flip_pending, 0);
    EXPECT_EQ(screen_mode, MODE_640_480_8);
}

TEST_F(ScreenSetupTest, AModeTheBackBufferCannotHoldEndsTheProgram) {
    // The call ends the process, so EXPECT_EXIT runs it in a child and matches the message as a
    // regular expression, hence the escaped brackets and stop. At one byte a pixel this mode needs
    // 480000 bytes, against 307200 for 640 x 480.
    EXPECT_EXIT(setup_screen_mode(16), ::testing::ExitedWithCode(1),
                "ERROR: Screen mode 16 \\(800 x 600\\) could not be set\\.");
}

TEST_F(ScreenSetupTest, OutlinesAreHalvedInLowResolution) {
    setup_screen_mode(1);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    // Coordinates are given on the 640 x 480 scale: 100, 50, 40, 20 becomes 50, 25, 20, 10, so the
    // far corner lies at (70, 35).
    draw_rectangle_outline(100, 50, 40, 20, 9);
    for (auto [x, y] : {std::pair{50, 25}, {70, 25}, {70, 35}, {50, 35}, {60, 25}, {50, 30}})
        EXPECT_EQ(pixel(x, y), 9) << x << "," << y;
    EXPECT_EQ(pixel(60, 30), 0);
    EXPECT_EQ(pixel(100, 50), 0);

    setup_screen_mode(13);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    draw_rectangle_outline(100, 50, 40, 20, 9);
    // Unhalved, the far corner is (100 + 40, 50 + 20): the outline includes x + width and y +
    // height, one pixel beyond a filled box of that size.
    for (auto [x, y] : {std::pair{100, 50}, {140, 50}, {140, 70}, {100, 70}})
        EXPECT_EQ(pixel(x, y), 9) << x << "," << y;
    EXPECT_EQ(pixel(50, 25), 0);
}

TEST_F(ScreenSetupTest, FramedBoxesHaveALighterTopAndLeftEdge) {
    setup_screen_mode(13);
    struct Style {
        int32_t style;
        uint8_t box, edge;
    };
    for (const Style& s : {Style{0, 16, 14}, Style{3, 14, 12}}) {
        SCOPED_TRACE(s.style);
        // Although the outline flag is set beforehand, the pixel inside the box must come out
        // filled.
        draw_flags = DRAW_OUTLINE;
        draw_framed_box(10, 20, 30, 8, s.style);
        EXPECT_EQ(pixel(20, 24), s.box);
        // The box covers x 10 to 39 and y 20 to 27. The lighter edge stops one pixel short at each
        // end, at x 38 and y 26, so the corners (39, 20) and (10, 27) keep the box colour.
        EXPECT_EQ(pixel(10, 20), s.edge);
        EXPECT_EQ(pixel(38, 20), s.edge);
        EXPECT_EQ(pixel(39, 20), s.box);
        EXPECT_EQ(pixel(10, 26), s.edge);
        EXPECT_EQ(pixel(10, 27), s.box);
        EXPECT_EQ(pixel(39, 27), s.box);
    }
}

TEST_F(ScreenSetupTest, PointsOnTheEdgesAreOutsideTheRectangle) {
    struct Case {
        int16_t x, y, left, top, width, height;
        int32_t inside;
    };
    // Both bounds are strict: left 10 and width 5 take x from 11 to 14, four columns, and a
    // rectangle of size zero holds no point.
    const Case cases[] = {
        {10, 10, 10, 0, 5, 20, 0}, {11, 10, 10, 0, 5, 20, 1},     {14, 10, 10, 0, 5, 20, 1},
        {15, 10, 10, 0, 5, 20, 0}, {12, 0, 10, 0, 5, 20, 0},      {12, 19, 10, 0, 5, 20, 1},
        {12, 20, 10, 0, 5, 20, 0}, {-5, -5, -10, -10, 10, 10, 1}, {0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(point_in_rectangle(c.x, c.y, c.left, c.top, c.width, c.height), c.inside)
            << c.x << "," << c.y;
    }
}

TEST_F(ScreenSetupTest, TheConfirmationBoxWaitsForYesOrNo) {
    setup_screen_mode(13);
    struct Case {
        const char* what;
        bool yes, no;
        int32_t answer;
    };
    for (const Case& c : {Case{"N", false, true, 0}, Case{"Y", true, false, 1},
                          Case{"Y and N together", true, true, 1}}) {
        SCOPED_TRACE(c.what);
        key_table[KEY_Y] = key_table[KEY_N] = 1;  // held before the question: not an answer
        // The press arrives 500 microseconds into the wait. Y wins when both are down, so in the N
        // case a held Y that still counted would give 1 instead of 0.
        test_host().at(clock_microseconds() + 500, [c] {
            if (c.yes) key_table[KEY_Y] = 1;
            if (c.no) key_table[KEY_N] = 1;
        });
        EXPECT_EQ(confirm_critical_action(), c.answer);
        // The key that answered is taken out of the table, so the same press is not read again
        // afterwards.
        EXPECT_EQ(key_table[c.answer ? KEY_Y : KEY_N], 0);
        EXPECT_EQ(quit_game, 0);
        key_table[KEY_Y] = key_table[KEY_N] = 0;
    }
    EXPECT_EQ(pixel(300, 240), 16);  // the box was drawn
}

// The question is read inside its black box, in white, at both resolutions.
TEST_F(ScreenSetupTest, TheQuestionLiesInsideItsBoxInWhite) {
    const uint8_t saved_white = colour_white;
    // Distinct from the cleared buffer's 0 and the box's 16, so a pixel of value 1 can only be
    // text.
    colour_white = 1;
    struct Case {
        uint16_t mode;
        int32_t width, height, box_x, box_y, box_width, box_height;
    };
    // The box is centred: (640 - 240) / 2 = 200 and (480 - 60) / 2 = 210. The low mode halves each
    // of its figures.
    for (const Case& c :
         {Case{13, 640, 480, 200, 210, 240, 60}, Case{1, 320, 200, 100, 85, 120, 30}}) {
        SCOPED_TRACE(c.width);
        setup_screen_mode(c.mode);
        std::fill(buffer_.begin(), buffer_.begin() + c.width * c.height, uint8_t{0});
        test_host().at(clock_microseconds() + 500, [] { key_table[KEY_N] = 1; });
        EXPECT_EQ(confirm_critical_action(), 0);
        int inside = 0, outside = 0, elsewhere = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                // Nothing at all is drawn beside the box.
                elsewhere += pixel(x, y) != 0 && (x < c.box_x || x >= c.box_x + c.box_width ||
                                                  y < c.box_y || y >= c.box_y + c.box_height);
                if (pixel(x, y) != colour_white) continue;
                // The box's outermost pixels do not count as inside: in mode 13 text may use x 201
                // to 438 and y 211 to 268.
                const bool in = x > c.box_x && x < c.box_x + c.box_width - 1 && y > c.box_y &&
                                y < c.box_y + c.box_height - 1;
                (in ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 100);  // the whole question, not a dot
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(elsewhere, 0);
    }
    colour_white = saved_white;
}

TEST_F(ScreenSetupTest, ClosingTheWindowDuringTheQuestionAnswersNoAndEndsTheGame) {
    setup_screen_mode(1);
    // No key is pressed, so the quit request alone must end the wait.
    test_host().at(clock_microseconds() + 500, [] { host_request_quit(); });
    EXPECT_EQ(confirm_critical_action(), 0);
    EXPECT_EQ(quit_game, 1);
}

}  // namespace
