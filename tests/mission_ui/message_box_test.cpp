// The network code's message box: drawn in both screen sizes, shown for two seconds of the
// game's clock or until Escape is held, which it leaves for the caller.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "mission_ui/message_box.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "tests/mission_ui/scratch_screen.h"

namespace {

// Shows the box on a scratch screen under a virtual clock that the pump hook drives, so that a
// wait of two seconds takes no real time and its length comes out the same on each run.
class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_blue_ = colour_blue;
        saved_white_ = colour_white;
        colour_blue = 4;
        colour_white = 15;
        // Escape ends the box early, so a key left down by an earlier test would spoil the
        // measured waits.
        std::memset(key_table, 0, sizeof key_table);
        clock_use_virtual(true);
        // Each read of the clock moves it on by one tick.
        set_pump_hook("message-box-test", [this] {
            clock_advance_microseconds(10000);
            // Zero means that Escape is never pressed. Otherwise the key goes down at the first
            // tick that reaches the set time, and stays down until TearDown clears the table.
            if (escape_at_ && clock_microseconds() >= escape_at_) key_table[KEY_ESC] = 1;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's pointer, so it has to go before the fixture does.
        set_pump_hook("message-box-test", nullptr);
        clock_use_virtual(false);
        std::memset(key_table, 0, sizeof key_table);
        colour_blue = saved_blue_;
        colour_white = saved_white_;
    }
    void use(uint16_t mode, int32_t width, int32_t height) { screen_.use(mode, width, height); }
    // Rows are screen_width apart, so this reads the right pixel only after use() has set up a
    // screen.
    uint8_t at(int32_t x, int32_t y) { return screen_.pixels()[y * screen_width + x]; }

    ScratchScreen screen_;
    uint8_t saved_blue_ = 0, saved_white_ = 0;
    uint64_t escape_at_ = 0;
};

TEST_F(MessageBoxTest, TheBoxAndItsTextInBothScreenSizes) {
    struct Case {
        uint16_t mode;
        int32_t width, height;
        int32_t inside_x, inside_y, outside_y, text_top;
    };
    // The two y values lie either side of the box's lower edge in the same column: row 125 is blue
    // and 131 untouched on the large screen, 63 and 66 on the small one.
    for (const Case c : {Case{MODE_640_480_8, 640, 480, 400, 125, 131, 102},
                         Case{MODE_320_200_8, 320, 200, 200, 63, 66, 51}}) {
        use(c.mode, c.width, c.height);
        // Starting from zero lets the outside point show that the box stops short of it, and the
        // text count take in this pass only.
        std::fill(screen_.pixels().begin(), screen_.pixels().end(), 0);
        show_message_box(" CHECK ERROR ");
        EXPECT_EQ(at(c.inside_x, c.inside_y), colour_blue) << c.width;
        EXPECT_EQ(at(c.inside_x, c.outside_y), 0) << c.width;
        // The rows are scanned from the top down, so the first white pixel met gives the text's
        // top row; -1 stands for no text found.
        int32_t text_pixels = 0, first_row = -1;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                if (at(x, y) == colour_white) {
                    ++text_pixels;
                    if (first_row < 0) first_row = y;
                }
        EXPECT_GT(text_pixels, 10) << c.width;
        EXPECT_EQ(first_row, c.text_top) << c.width;
    }
}

TEST_F(MessageBoxTest, ItStaysTwoSecondsOrUntilEscapeIsHeld) {
    use(MODE_640_480_8, 640, 480);
    // A tick is 10000 microseconds, so 200 ticks are the full two seconds.
    EXPECT_EQ(show_message_box("You have Timed out from the system"), 200u);
    // Half a second from now is 50 ticks; the bounds below allow one tick either way for where in
    // the loop the key is noticed.
    escape_at_ = clock_microseconds() + 500000;
    const uint32_t waited = show_message_box("You have Timed out from the system");
    EXPECT_GE(waited, 49u);
    EXPECT_LE(waited, 51u);
    EXPECT_EQ(key_table[KEY_ESC], 1);  // left for the caller
}

}  // namespace
