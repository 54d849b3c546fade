// The start menu and the new-game set-up: the name, the side, and what the start does.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/campaign_chain.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_screens.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/frame_state.h"
#include "shell/start_up_settings.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// These tests set the front end's global state by hand, call the start, name and side routines
// directly, and read the result back from the same globals. Before each test the fixture sets an
// empty name, side 0, no network game and the new-game screen, so a test changes only what it is
// about. The name decides whether a start goes ahead, while the side and the network flag decide
// where it leads. The option loader is replaced by a counter, which shows whether a start got that
// far.
class StartMenuTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        std::memset(player_name, 0, sizeof player_name);
        std::memset(open_missions, 0, sizeof open_missions);
        cheat_flags = 0;
        player_side = 0;
        network_game = 0;
        front_end_screen = SCREEN_NEW_GAME;
        text_entry_active = 1;
        options_loaded = 0;
        front_end_hooks.load_player_options = [] {
            ++options_loaded;
            return int32_t{1};
        };
        language_strings[642] = "SIDE ONE";
        language_strings[643] = "SIDE TWO";
    }
    void TearDown() override {
        std::memset(player_name, 0, sizeof player_name);
        cheat_flags = 0;
        FrontEndTest::TearDown();
    }
    // Static because the hook's lambda captures nothing and so could not reach an ordinary member.
    // It therefore outlives each test, and SetUp has to zero it.
    static inline int options_loaded = 0;
};

TEST(CapitalisePlayerName, EveryWordStartsWithACapital) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // A digit does not use up a word's capital, so "3RD" becomes "3Rd", but an apostrophe starts
    // no new word, so "O'NEIL" becomes "O'neil". Double spaces survive.
    const Case cases[] = {{"JOHN SMITH", "John Smith"},
                          {"3RD MAN", "3Rd Man"},
                          {"mary  ann", "Mary  Ann"},
                          {"O'NEIL", "O'neil"},
                          {"", ""}};
    for (const Case& c : cases) {
        // The name is changed in place, so each case works on a writable copy.
        char name[20];
        std::strcpy(name, c.typed);
        capitalise_player_name(name);
        EXPECT_STREQ(name, c.shown) << c.typed;
    }
}

TEST_F(StartMenuTest, StartingWithoutANameDoesNothing) {
    EXPECT_EQ(start_new_game(0), 0);
    EXPECT_EQ(front_end_screen, SCREEN_NEW_GAME);
    EXPECT_EQ(text_entry_active, 1);
    EXPECT_EQ(options_loaded, 0);
}

TEST_F(StartMenuTest, StartingOpensTheSidesFirstMissionAndShowsTheBars) {
    std::strcpy(player_name, "JOHN SMITH");
    // A leftover balance, which the start must replace rather than keep or add to.
    credits = 5;
    EXPECT_EQ(start_new_game(0), 1);
    EXPECT_STREQ(player_name, "John Smith");
    EXPECT_EQ(options_loaded, 1);
    EXPECT_EQ(front_end_screen, SCREEN_BARS_ONLY);
    EXPECT_EQ(text_entry_active, 0);
    EXPECT_EQ(reload_background, 1);
    EXPECT_EQ(system_menu_page, 0);
    EXPECT_EQ(credits, kStartingCredits);
    EXPECT_EQ(open_missions[1], 104);
    EXPECT_EQ(local_player_record().chosen_agents, 15);
}

TEST_F(StartMenuTest, TheSecondSideOpensItsOwnMissionAndTheThirdNone) {
    std::strcpy(player_name, "A");
    player_side = 1;
    start_new_game(0);
    EXPECT_EQ(open_missions[1], 108);
    // The first start left 108 here, which would hide whether the third side opens anything.
    std::memset(open_missions, 0, sizeof open_missions);
    player_side = 2;
    start_new_game(0);
    EXPECT_EQ(open_missions[1], 0);
}

TEST_F(StartMenuTest, ANetworkGameGoesToTheSystemMenusNetworkPage) {
    std::strcpy(player_name, "A");
    network_game = 1;
    start_new_game(0);
    // TearDown in this class does not reset the flag, so it is cleared before any check.
    network_game = 0;
    EXPECT_EQ(front_end_screen, SCREEN_SYSTEM_MENU);
    EXPECT_EQ(system_menu_page, kNetworkPage);
    EXPECT_EQ(open_missions[1], 0);
}

TEST_F(StartMenuTest, ANameBeginningWithTheDeveloperCodeTurnsOnTheDeveloperKeys) {
    MenuBox box{};
    init_menu_box(box, 150, 128, 337, 22, kWidgetSpeed);
    std::strcpy(player_name, "QUIETMA");
    edit_player_name(box);
    EXPECT_EQ(cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS, 0);
    std::strcpy(player_name, "QUIETMANX");
    edit_player_name(box);
    EXPECT_NE(cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS, 0);
    // Calling back() on an empty list is undefined, so the test stops here if no sample was
    // played.
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().sample, 71);
}

TEST_F(StartMenuTest, TheNameBoxTakesTypedLettersAsCapitals) {
    MenuBox box{};
    init_menu_box(box, 150, 128, 337, 22, kWidgetSpeed);
    edit_player_name(box);  // the first draw empties the key queue
    for (uint8_t key : {KEY_J, KEY_O}) {
        // Only the slot index is wrapped; the write counter itself keeps counting up.
        key_queue[key_queue_write++ % kKeyQueueSize] = key;
        edit_player_name(box);
    }
    EXPECT_STREQ(player_name, "JO");
}

// A press in the side box takes the choice nearer to it, on its line or beside it; a press
// outside the box is left to others. The arrow keys move between the two.
TEST_F(StartMenuTest, APressInTheSideBoxTakesTheNearerChoice) {
    MenuBox box{};
    init_menu_box(box, 219, 159, 200, 100, kWidgetSpeed);
    // Glyphs 6 high and a line step of 10: the choices' lines start 27 and 57 below the window
    // (at 163), their middles 30 and 60.
    struct Case {
        int32_t x, y;
        uint8_t side_before, side_after;
        bool taken;
    };
    // The halfway height is 45: a press at 50 is 10 from the second middle and 20 from the first,
    // so it takes the second. Each taken case starts on the other side, so an ignored press would
    // show. The last two miss the box, which ends at y 259 and starts at x 219.
    const Case cases[] = {
        {300, 163 + 57 + 2, 0, 1, true}, {300, 163 + 27 + 2, 1, 0, true},
        {230, 163 + 50, 0, 1, true},     {400, 163 + 40, 1, 0, true},
        {300, 163 + 88, 0, 1, true},     {300, 163 + 1, 1, 0, true},
        {300, 163 + 120, 0, 0, false},   {100, 163 + 57, 0, 0, false},
    };
    for (const Case& c : cases) {
        player_side = c.side_before;
        press_at(c.x, c.y);
        draw_side_choice(box);
        EXPECT_EQ(player_side, c.side_after) << c.x << "," << c.y;
        EXPECT_EQ(left_pressed, c.taken ? 0 : 1) << c.x << "," << c.y;
        // An untaken press is still standing, and the key checks below need a frame without one.
        left_pressed = 0;
    }
    player_side = 0;
    key_table[KEY_DOWN] = 1;
    draw_side_choice(box);
    EXPECT_EQ(player_side, 1);
    // The key is used up, so one press moves the choice once.
    EXPECT_EQ(key_table[KEY_DOWN], 0);
    key_table[KEY_UP] = 1;
    draw_side_choice(box);
    EXPECT_EQ(player_side, 0);
}

}  // namespace
