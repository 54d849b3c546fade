// A maintainer's input script in the loops that hold the frame loop up: its clock counts their
// frames, its keys reach them as a player's do, and its screenshots show what they show.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/end_sequence.h"
#include "game/input_script.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "platform/host.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "tests/frontend/front_end_game.h"

namespace {

class HeldFrameInputTest : public FrontEndGame {
  protected:
    void TearDown() override {
        clear_input_script();
        key_table[KEY_ENTER] = key_table[KEY_SPACE] = 0;
        FrontEndGame::TearDown();
    }
    // Loads the script's lines, each given as the turns after the present one.
    void load(const std::vector<std::pair<uint32_t, std::string>>& lines) {
        std::ostringstream text;
        for (const auto& [after, entry] : lines) text << game_turn + after << ' ' << entry << '\n';
        const std::string path = dir.host("held.txt");
        std::ofstream(path) << text.str();
        std::string why;
        ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;
    }
};

TEST_F(HeldFrameInputTest, EachHeldFrameIsATurnOfTheScriptsClockUnlessTheGameTurnMoved) {
    load({{2, "key down ENTER"}, {3, "key up ENTER"}, {4, "key down SPACE"}});
    feed_scripted_input();  // the frame loop's pass, before the loop that holds it up
    host_held_frame();
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    host_held_frame();
    EXPECT_NE(key_table[KEY_ENTER], 0);
    // The credits count a game turn a frame: that frame is one turn of the clock, not two.
    ++game_turn;
    host_held_frame();
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    host_held_frame();
    EXPECT_NE(key_table[KEY_SPACE], 0);
}

// The links' waits hold the script's clock still and count their frames on a clock of their
// own: the entries timed on it are fed in the wait, whatever turn the script stands at.
TEST_F(HeldFrameInputTest, TheLinksWaitsCountTheirFramesOnAClockOfTheirOwn) {
    const std::string path = dir.host("waits.txt");
    std::ofstream(path) << game_turn + 1 << " key down SPACE\n"
                        << "wait 2 key down ENTER\nwait 3 key up ENTER\n";
    std::string why;
    ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;
    feed_scripted_input();
    host_wait_frame();
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    host_wait_frame();
    EXPECT_NE(key_table[KEY_ENTER], 0);
    host_wait_frame();
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    host_held_frame();
    EXPECT_NE(key_table[KEY_SPACE], 0);
}

// The front end shown again after a mission starts a clock of its own, from 0 at each such
// end: the entries timed on it wait for the mission's end, whatever turn it came at, and the
// front end a program starts in is no mission's end.
TEST_F(HeldFrameInputTest, TheFrontEndsFramesAfterAMissionCountOnAClockOfTheirOwn) {
    const std::string path = dir.host("back.txt");
    std::ofstream(path) << "back 0 key down ENTER\nback 1 key up ENTER\n"
                        << "back 2 key down SPACE\n";
    std::string why;
    ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;
    const uint16_t shown = display_state;
    const auto pass = [](uint16_t state) {
        display_state = state;
        feed_scripted_input();
        ++game_turn;
    };
    for (int i = 0; i < 5; ++i) pass(DISPLAY_STATE_FRONT_END);
    EXPECT_EQ(key_table[KEY_ENTER], 0) << "no mission ended";
    for (int i = 0; i < 500; ++i) pass(DISPLAY_STATE_MISSION);
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    pass(DISPLAY_STATE_FRONT_END);
    EXPECT_NE(key_table[KEY_ENTER], 0);
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    pass(DISPLAY_STATE_FRONT_END);
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    // The next mission's end starts the clock again.
    pass(DISPLAY_STATE_MISSION);
    pass(DISPLAY_STATE_FRONT_END);
    pass(DISPLAY_STATE_FRONT_END);
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    pass(DISPLAY_STATE_FRONT_END);
    EXPECT_NE(key_table[KEY_SPACE], 0);
    display_state = shown;
}

// A cue from outside starts a clock of its own: the entries timed on it wait for the cue,
// however many frames pass, and then count the frames from the first after it, the frame
// loop's and the held loops', as the turns do: the links' waits hold it still.
TEST_F(HeldFrameInputTest, TheFramesAfterACueFromOutsideCountOnAClockOfTheirOwn) {
    const std::string path = dir.host("cue.txt");
    std::ofstream(path) << "cue 0 key down ENTER\ncue 1 key up ENTER\n"
                        << "cue 3 key down SPACE\n";
    std::string why;
    ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;
    const auto pass = [] {  // as the frame loop polls its input
        host_begin_frame_poll();
        host_pump();
        feed_scripted_input();
        host_end_frame_poll();
    };
    for (int i = 0; i < 300; ++i) {
        pass();
        host_held_frame();
        host_wait_frame();
    }
    EXPECT_EQ(key_table[KEY_ENTER], 0) << "no cue came";
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    pass();
    EXPECT_NE(key_table[KEY_ENTER], 0);
    host_held_frame();
    EXPECT_EQ(key_table[KEY_ENTER], 0);
    for (int i = 0; i < 10; ++i) host_wait_frame();
    pass();
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    pass();
    EXPECT_NE(key_table[KEY_SPACE], 0);
    // The same script started again in this process waits for a cue of its own: the last one
    // and the frames counted since are gone with the script.
    clear_input_script();
    key_table[KEY_ENTER] = key_table[KEY_SPACE] = 0;
    ASSERT_TRUE(load_input_script(path.c_str(), why)) << why;
    for (int i = 0; i < 20; ++i) pass();
    EXPECT_EQ(key_table[KEY_SPACE], 0) << "no cue came since the script started again";
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    for (int i = 0; i < 3; ++i) pass();
    EXPECT_EQ(key_table[KEY_SPACE], 0);
    pass();
    EXPECT_NE(key_table[KEY_SPACE], 0);
}

// A film sets the screen's colours itself: the shot of its frame is in those colours.
TEST_F(HeldFrameInputTest, AShotInAHeldFrameHasTheColoursOnTheScreen) {
    std::filesystem::create_directories(dir.host("tmp"));
    load({{1, "shot"}});
    std::vector<uint8_t> shown(768);
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<uint8_t>((i * 7 + 3) % 64);
    ASSERT_NE(std::vector<uint8_t>(palette, palette + 768), shown);
    set_palette(shown.data());
    feed_scripted_input();
    host_held_frame();  // the clock reaches the shot: the next frame shown is taken
    EXPECT_FALSE(std::filesystem::exists(dir.host("tmp/vntgm001.LBM")));
    host_held_frame();
    const std::vector<uint8_t> file = dir.read("tmp/vntgm001.LBM");
    const std::string bytes(file.begin(), file.end());
    const size_t cmap = bytes.find("CMAP");
    ASSERT_NE(cmap, std::string::npos);
    for (size_t c = 3; c < 768; ++c) ASSERT_EQ(file[cmap + 8 + c], shown[c] * 4) << c;
}

// The end sequence waits for Space, Return or Escape twice, after its closing text and in the
// credits; a script's keys end both waits, so a scripted run goes on past it.
TEST_F(HeldFrameInputTest, AScriptLeavesTheEndSequence) {
    std::vector<std::pair<uint32_t, std::string>> presses;
    for (uint32_t k = 1; k <= 40; ++k) {
        presses.push_back({40 * k, "key down SPACE"});
        presses.push_back({40 * k + 1, "key up SPACE"});
    }
    load(presses);
    const uint32_t turn = game_turn, ticks = get_ticks();
    play_end_sequence();
    EXPECT_GT(game_turn, turn) << "the credits ran";
    // Without the key the closing text would have been read for a minute of ticks.
    EXPECT_LT(get_ticks() - ticks, 6000u);
    EXPECT_FALSE(host_quit_requested());
}

}  // namespace
