#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/key_codes.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/mission_level_start.h"
#include "net/chat_lines.h"
#include "shell/players.h"

namespace {

constexpr uint16_t kShift = 0x100;

class ChatLinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_chat_lines();
        local_player = 0;
        std::memset(player_alliances, 0, sizeof player_alliances);
    }
    static void keys(uint8_t player, const std::vector<uint16_t>& words) {
        for (uint16_t w : words) edit_chat_line(player, w);
    }
};

TEST_F(ChatLinesTest, KeysMakeALineThatReturnSends) {
    keys(1, {KEY_A, KEY_1 | kShift, KEY_F1});
    EXPECT_STREQ(chat_lines[1], "A!");
    EXPECT_EQ(chat_line_timers[1], 0);
    keys(1, {KEY_ENTER});
    EXPECT_EQ(chat_line_timers[1], kChatShowTurns);
    // The next key starts a new line, and Backspace on it takes nothing more.
    keys(1, {KEY_BACKSPACE, KEY_BACKSPACE});
    EXPECT_STREQ(chat_lines[1], "");
    EXPECT_EQ(chat_line_timers[1], 0);
}

TEST_F(ChatLinesTest, ALineNeverHoldsMoreThan127Characters) {
    for (int i = 0; i < 127; ++i) edit_chat_line(2, KEY_A);
    edit_chat_line(2, KEY_1);
    EXPECT_EQ(std::strlen(chat_lines[2]), 127u);
    EXPECT_EQ(chat_lines[2][126], '1');
    EXPECT_EQ(chat_lines[2][125], 'A');
}

TEST_F(ChatLinesTest, ShiftReturnShowsTheLineToAlliesOnly) {
    player_alliances[3] = 2;
    keys(3, {KEY_A, KEY_ENTER | kShift});
    EXPECT_EQ(chat_line_timers[3], 0);
    player_alliances[0] = 2;
    keys(4, {KEY_A, KEY_ENTER | kShift});
    EXPECT_EQ(chat_line_timers[4], 0);  // player 4 is of alliance 0, this station of 2
    keys(3, {KEY_A, KEY_ENTER | kShift});
    EXPECT_EQ(chat_line_timers[3], kChatShowTurns);
}

TEST_F(ChatLinesTest, APlayerOutsideTheTableChangesNothing) {
    edit_chat_line(8, KEY_A);
    edit_chat_line(255, KEY_ENTER);
    for (const auto& line : chat_lines) EXPECT_STREQ(line, "");
}

// The entry is opened in the panel of the active channel; Return closes that panel's entry,
// whichever agent of the squad the channel has selected.
TEST_F(ChatLinesTest, ReturnClosesTheEntryOfTheActiveChannel) {
    constexpr uint8_t kEntryOpen = 17;
    Player& me = local_player_record();
    const Player saved = me;
    for (int slot = 0; slot < kAgentSlots; ++slot) me.agents[slot] = 40 + slot;
    me.controlled_agents[0] = me.agents[2];
    for (uint8_t channel : {0, 2, 3}) {
        current_agent = channel;
        std::memset(me.panel_mode, 0, sizeof me.panel_mode);
        me.panel_mode[channel] = kEntryOpen;
        keys(0, {KEY_A, KEY_ENTER});
        EXPECT_EQ(me.panel_mode[channel], 0) << "channel " << int(channel);
        keys(1, {KEY_ENTER});  // another player's line leaves this station's panels alone
    }
    me.panel_mode[1] = kEntryOpen;
    current_agent = 1;
    keys(1, {KEY_B, KEY_ENTER});
    EXPECT_EQ(me.panel_mode[1], kEntryOpen);
    current_agent = 0;
    me = saved;
}

}  // namespace
