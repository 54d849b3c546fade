// A maintainer's input script moves the game's pointer through the mouse driver, as a player's
// motion does, and tells the host where it went, as the game's own placements do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/input_script.h"
#include "gfx/mouse_pointer.h"
#include "platform/mouse_driver.h"
#include "shell/frame_state.h"
#include "tests/frontend/front_end_game.h"

namespace {

class ScriptedPointerTest : public FrontEndGame {
  protected:
    void TearDown() override {
        clear_input_script();
        FrontEndGame::TearDown();
    }
};

// In a real window the host holds the game's pointer where it was last placed, and sends the
// desktop pointer's motion from there: a script's move that it did not hear of would leave the
// player's next motion taking the game's pointer somewhere else. Each move is noted where the
// game's pointer comes to, in its window too.
TEST_F(ScriptedPointerTest, AScriptsMoveTellsTheHostWhereThePointerWent) {
    ASSERT_EQ(pointer_ready, 1);
    set_pointer_window(10, 20, 100, 50);
    int32_t x = 0, y = 0;
    (void)mouse_driver_take_placement(x, y);  // the window's own, which holds the pointer in it
    std::ostringstream text;
    text << game_turn + 1 << " mouse move 60 40\n" << game_turn + 2 << " mouse move 300 5\n";
    const std::string path = dir.host("pointer.txt");
    std::ofstream(path) << text.str();
    std::string why;
    ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;

    const struct { int32_t x, y; } comes_to[] = {{60, 40}, {109, 20}};
    for (const auto& place : comes_to) {
        ++game_turn;
        feed_scripted_input();
        mouse_driver_deliver();
        ASSERT_EQ(pointer_x, place.x);
        ASSERT_EQ(pointer_y, place.y);
        ASSERT_TRUE(mouse_driver_take_placement(x, y)) << "the host is not told of the move";
        EXPECT_EQ(x, place.x);
        EXPECT_EQ(y, place.y);
    }
}

}  // namespace
