// The ticker's scrolling, the network score line and the chat entry line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/screen_state.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/scanner.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "sim/thing_lists.h"

namespace {

uint8_t back[kBackBufferBytes];
// Row p, column q holds the kills that the score source reports for player p against player q.
int32_t kill_table[kMaxPlayers][kMaxPlayers];
uint8_t teams[kMaxPlayers];

// Gives the ticker a private back buffer, a small screen, and kills and teams read from the tables
// above, so that each test sets just the few values it is about. Player 0 is the local player with
// agent 0, which is why the chat tests set panel_mode[0] of players[0].
class MessageTickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_buffer = back_buffer;
        back_buffer = back;
        screen_mode = MODE_320_200_8;
        screen_width = 320;
        screen_height = 200;
        network_game = 0;
        active_players = 0;
        std::memset(players, 0, sizeof players);
        std::memset(player_names, 0, sizeof player_names);
        std::memset(player_alliances, 0, sizeof player_alliances);
        std::memset(kill_table, 0, sizeof kill_table);
        std::memset(teams, 0, sizeof teams);
        std::memset(chat_lines, 0, sizeof chat_lines);
        std::memset(thing_lists, 0, sizeof thing_lists);  // no group has members
        scanner_ground_colour = 20;
        // The tables are read at each call, so a test can fill them after SetUp and still see its
        // numbers in the score.
        ticker_score_source.kills = [](int32_t p, int32_t q) { return kill_table[p][q]; };
        ticker_score_source.team = [](int32_t p) { return teams[p]; };
        ticker_text = "";
        ticker_x = 90;
        ticker_scroll = 0;
        local_player = 0;
        current_agent = 0;
    }
    // Only the buffer pointer was saved; the text, the network flag and the score source get fixed
    // values instead, so that nothing goes on reading this file's tables.
    void TearDown() override {
        back_buffer = saved_buffer;
        ticker_text = "NO OBJECTIVE";
        network_game = 0;
        ticker_score_source.kills = [](int32_t, int32_t) { return 0; };
        ticker_score_source.team = [](int32_t) -> uint8_t { return 0; };
    }
    uint8_t* saved_buffer = nullptr;
};

TEST_F(MessageTickerTest, TheTextScrollsFourPixelsAFrameAndReentersFromTheRight) {
    draw_message_ticker(0, 191, 67);
    EXPECT_EQ(ticker_x, 86);
    // With no width of its own the text has left the strip as soon as its start has.
    ticker_x = -1;
    draw_message_ticker(0, 191, 67);
    // The text starts again at the strip's width, 67, and takes its step of 4 in the same frame,
    // which gives 63.
    EXPECT_EQ(ticker_x, 67 - 4);
}

TEST_F(MessageTickerTest, TheChatEntryScrollsLeftTwoAFrameAndNeverRightOfItsStart) {
    network_game = 1;
    players[0].panel_mode[0] = kPanelModeChatEntry;
    ticker_x = 0;
    ticker_scroll = 0;
    // An end past the screen's last 16 pixels asks for ten steps left.
    ticker_x = 400;
    // 400 is past 320 - 16 = 304, so the line wants to go left, but even after a step it would be
    // far right of its start, and the position is cut to 0.
    draw_message_ticker(0, 191, 320);
    EXPECT_EQ(ticker_x, 0);  // limited to the start
    ticker_scroll = 5;
    ticker_x = -10;
    draw_message_ticker(0, 191, 320);
    // The empty text ends where it starts, short of three quarters: the scroll turns right.
    EXPECT_EQ(ticker_scroll, -19);
    // A negative count moves the line right, two pixels a frame: -10 becomes -8. The five steps
    // left still to go are dropped at once.
    EXPECT_EQ(ticker_x, -8);
}

// Players 0 and 1 share alliance 1. Player 0's kills of players 2 and 3 add one each and the kill
// of ally 1 takes one off: 1 + 1 - 1 = 1.
TEST_F(MessageTickerTest, OwnAndAlliedKillsCountAgainstAPlayer) {
    player_alliances[0] = 1, player_alliances[1] = 1, player_alliances[2] = 2,
    player_alliances[3] = 3;
    kill_table[0][2] = 1;
    kill_table[0][3] = 1;
    kill_table[0][1] = 1;
    EXPECT_EQ(network_score(0), 1);
}

// The three alliances differ, so no kill is taken off. ANN has 2 and the third player 3, both in
// team 1, so each shows its own score over the team's 5; BOB is in team 0 and shows a bare score.
TEST_F(MessageTickerTest, TheScoreLineNamesEachPlayerWithScoreOrTeam) {
    network_game = 1;
    // One bit for each player: 0, 1 and 2 are in the game.
    active_players = 0b111;
    std::strcpy(player_names[0], "ANN");
    std::strcpy(player_names[1], "BOB");
    // The name fills its whole field, so the builder has to stop at the field's size; reading on
    // to a zero byte would run into whatever follows.
    std::memcpy(player_names[2], "SIXTEEN_LETTERS!", kPlayerNameBytes);  // no terminator
    player_alliances[0] = 10, player_alliances[1] = 11, player_alliances[2] = 12;
    kill_table[0][1] = 2;
    kill_table[2][0] = 3;
    teams[0] = 1;
    teams[2] = 1;
    game_turn = 0;  // not the blinking phase
    build_network_ticker_text();
    const std::string text(ticker_text);
    EXPECT_NE(text.find("ANN [2/5]"), std::string::npos) << text;
    EXPECT_NE(text.find("BOB 0"), std::string::npos) << text;
    EXPECT_NE(text.find("SIXTEEN_LETTERS! [3/5]"), std::string::npos) << text;
    // The separator also follows the last player, so the line ends in its three characters.
    EXPECT_EQ(text.rfind(" - "), text.size() - 3);
}

TEST_F(MessageTickerTest, TheChatEntryLineShowsTheLineAndABlinkingCursor) {
    network_game = 1;
    players[0].panel_mode[0] = kPanelModeChatEntry;
    // 42 is the character code of the asterisk, which makes the alliance byte easy to see after
    // the leading \x01 in the expected text.
    player_alliances[0] = 42;
    std::strcpy(chat_lines[0], "HELLO");
    game_turn = 1;
    build_network_ticker_text();
    EXPECT_EQ(std::string(ticker_text), std::string("\x01*HELLO-"));
    // The cursor is a dash on turn 1 and a space on turn 2, so the text keeps its length while it
    // blinks.
    game_turn = 2;
    build_network_ticker_text();
    EXPECT_EQ(std::string(ticker_text), std::string("\x01*HELLO "));
}

// Each draw takes one off the timer, and the draw that brings it to 0 also empties the line: 2 to
// 1 keeps GO, 1 to 0 clears it.
TEST_F(MessageTickerTest, ShownChatLinesCountDownAndEmpty) {
    network_game = 1;
    std::strcpy(chat_lines[3], "GO");
    chat_line_timers[3] = 2;
    draw_message_ticker(0, 191, 320);
    EXPECT_EQ(chat_line_timers[3], 1);
    EXPECT_STREQ(chat_lines[3], "GO");
    draw_message_ticker(0, 191, 320);
    EXPECT_EQ(chat_line_timers[3], 0);
    EXPECT_STREQ(chat_lines[3], "");
}

}  // namespace
