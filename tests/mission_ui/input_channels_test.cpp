// The input channels: keys and pads fill each channel's record, and the order pass turns the
// record into the channel's order.
#include <gtest/gtest.h>

#include "mission_ui/input_channels.h"
#include "mission_ui/mission_level_start.h"
#include "sim/person_orders.h"
#include "tests/mission_ui/mission_input_fixture.h"

namespace {

class InputChannelsTest : public MissionInputTest {
  protected:
    // One frame of the keys channel: its record filled, then its order written, unless the
    // single channel's input wrote it already (as the mission frame does).
    uint16_t frame() {
        if (fill_input_channels() == 0 || extra_channels() != 0) run_channel_orders();
        ++game_turn;
        return slot(0).order & kOrderCodeMask;
    }
};

TEST_F(InputChannelsTest, ADirectionTappedAgainSoonRunsAndAfterAPauseWalks) {
    struct Case {
        int released_turns;
        uint16_t second_press;
    };
    for (const Case c : {Case{1, ORDER_RUN_DIRECTION}, Case{6, ORDER_RUN_DIRECTION},
                         Case{7, ORDER_WALK_DIRECTION}, Case{20, ORDER_WALK_DIRECTION}}) {
        SCOPED_TRACE(c.released_turns);
        channel(0) = AgentControl{};
        set_device(0, kDeviceKeys);
        key_table[KEY_UP] = 1;
        EXPECT_EQ(frame(), ORDER_WALK_DIRECTION);
        key_table[KEY_UP] = 0;
        for (int i = 0; i < c.released_turns; ++i) EXPECT_EQ(frame(), ORDER_NONE);
        key_table[KEY_UP] = 1;
        EXPECT_EQ(frame(), c.second_press);
        EXPECT_EQ(frame(), c.second_press);  // it keeps running while held
        key_table[KEY_UP] = 0;
        frame();
    }
}

// A release of a later turn, before a restart took the turns back, is long past: the press
// after it walks, as does one whose release the 15 bits of the turn count have gone round.
TEST_F(InputChannelsTest, AReleaseOfALaterTurnIsNoTap) {
    struct Case {
        uint32_t released, pressed;
        uint16_t second_press;
    };
    for (const Case c :
         {Case{670, 6, ORDER_WALK_DIRECTION}, Case{670, 669, ORDER_WALK_DIRECTION},
          Case{0x7FF0, 0x8005, ORDER_WALK_DIRECTION}, Case{0x7FFE, 0x8002, ORDER_RUN_DIRECTION}}) {
        SCOPED_TRACE(testing::Message() << c.released << " then " << c.pressed);
        channel(0) = AgentControl{};
        set_device(0, kDeviceKeys);
        game_turn = c.released - 1;
        key_table[KEY_UP] = 1;
        EXPECT_EQ(frame(), ORDER_WALK_DIRECTION);
        key_table[KEY_UP] = 0;
        EXPECT_EQ(frame(), ORDER_NONE);
        game_turn = c.pressed;
        key_table[KEY_UP] = 1;
        EXPECT_EQ(frame(), c.second_press);
        key_table[KEY_UP] = 0;
        frame();
    }
}

// A direction tapped twice runs while it is held; held on through a restart, it walks in the
// mission that starts, as it would in a program just started.
TEST_F(InputChannelsTest, ARunADoubleTapBeganEndsWithTheMissionItBeganIn) {
    set_device(0, kDeviceKeys);
    game_turn = 600;
    key_table[KEY_UP] = 1;
    EXPECT_EQ(frame(), ORDER_WALK_DIRECTION);
    key_table[KEY_UP] = 0;
    EXPECT_EQ(frame(), ORDER_NONE);
    key_table[KEY_UP] = 1;
    EXPECT_EQ(frame(), ORDER_RUN_DIRECTION);
    forget_earlier_input();  // the level starts again
    game_turn = 6;
    EXPECT_EQ(frame(), ORDER_WALK_DIRECTION);
    EXPECT_EQ(channel(0).control & kDeviceMask, kDeviceKeys);
}

TEST_F(InputChannelsTest, TheWalkGoesWhereTheViewFacesAndCarriesTheUseButton) {
    set_device(0, kDeviceKeys);
    key_table[KEY_RIGHT] = 1;
    key_table[KEY_LEFT_CTRL] = 1;
    frame();
    EXPECT_EQ(slot(0).order, ORDER_WALK_DIRECTION | kOrderHeld);
    EXPECT_EQ(slot(0).thing, agents_[0]);
    EXPECT_EQ(slot(0).word1, 256);
    EXPECT_EQ(slot(0).word3, 0);
}

TEST_F(InputChannelsTest, OnTheMouseTheDirectionKeysDoNotSteerAndKGivesThemBack) {
    set_device(0, kDeviceMouse);
    key_table[KEY_UP] = 1;
    EXPECT_EQ(frame(), ORDER_NONE);
    key_table[KEY_K] = 1;
    // The keys take the channel over through the player's command packet, so that every
    // station knows the mouse no longer steers the agent.
    EXPECT_EQ(frame(), ORDER_SET_PLAYER_WORD);
    EXPECT_EQ(slot(0).thing & kDeviceMask, kDeviceKeys);
    EXPECT_EQ(key_table[KEY_K], 0);
    EXPECT_EQ(channel(0).control & kDeviceMask, kDeviceMouse) << "before the packet is applied";
    channel(0).control = static_cast<uint16_t>(slot(0).thing);  // as the world applies it
    EXPECT_EQ(frame(), ORDER_WALK_DIRECTION);
}

TEST_F(InputChannelsTest, TheMoodModeStepsOneWeaponPerStickPush) {
    set_device(0, kDeviceKeys);
    key_table[KEY_LEFT_ALT] = 1;
    key_table[KEY_DOWN] = 1;
    EXPECT_EQ(frame(), ORDER_NEXT_WEAPON);
    command_packets[0].slots[0].order = 0;
    EXPECT_EQ(frame(), 0);  // held: no second step
    key_table[KEY_DOWN] = 0;
    frame();
    key_table[KEY_DOWN] = 1;
    EXPECT_EQ(frame(), ORDER_NEXT_WEAPON);
    key_table[KEY_DOWN] = 0;
    key_table[KEY_RIGHT] = 1;
    agent(0).mood = 95;
    EXPECT_EQ(frame(), ORDER_SET_MOOD);
    EXPECT_EQ(slot(0).word1, 100);
}

TEST_F(InputChannelsTest, ProtectionTogglesWhenEveryOtherAgentIsDeadOrProtecting) {
    set_device(0, kDeviceKeys);
    key_table[0x56] = 1;
    EXPECT_EQ(frame(), ORDER_ADD_PROTECTOR);
    agent(1).state = ST_DEAD;
    agent(2).flags |= THING_FLAG_DESTROYED;
    agent(3).state = ST_PROTECT_PERSON;
    key_table[0x2B] = 1;  // the backslash key protects too
    EXPECT_EQ(frame(), ORDER_TOGGLE_PROTECTORS);
}

TEST_F(InputChannelsTest, SelfDestructNeedsAltWithOneChannelAndEveryBitOfItsPadMask) {
    set_device(0, kDeviceKeys);
    key_table[KEY_D] = 1;
    EXPECT_EQ(frame(), ORDER_NONE);
    shift_state = SHIFT_STATE_ALT;
    EXPECT_EQ(frame(), ORDER_SELF_DESTRUCT);
    shift_state = 0;
    key_table[KEY_D] = 0;
    controller_state.buttons[0] = 0x7;
    EXPECT_NE(frame(), ORDER_SELF_DESTRUCT);
    controller_state.buttons[0] = 0xF;
    EXPECT_EQ(frame(), ORDER_SELF_DESTRUCT);
}

TEST_F(InputChannelsTest, ShiftHeldSendsNothingButAnEmptyOrder) {
    set_device(0, kDeviceKeys);
    key_table[KEY_UP] = 1;
    shift_state = SHIFT_STATE_SHIFT;
    EXPECT_EQ(frame(), ORDER_NONE);
    shift_state = 0;
}

TEST_F(InputChannelsTest, TheNextLivingAgentSkipsTheDeadAndTheKnockedOut) {
    Player& p = players[0];
    p.controlled_agents[0] = agents_[1];
    agent(2).flags |= THING_FLAG_DESTROYED;
    agent(3).flags2 |= THING_FLAG2_HIT_ANIM;
    EXPECT_EQ(find_next_living_agent(p), agents_[0]);
    p.controlled_agents[0] = agents_[3];
    EXPECT_EQ(find_next_living_agent(p), agents_[0]);
    for (int n : {0, 1}) agent(n).flags |= THING_FLAG_DESTROYED;
    EXPECT_EQ(find_next_living_agent(p), agents_[0]);  // none lives: the next slot's
}

TEST_F(InputChannelsTest, TheViewCentreButtonWalksThereAfterPressReleasePressRelease) {
    Player& p = players[0];
    const bool presses[] = {true, false, true, true, false};
    const int results[] = {0, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        channel(0).buttons = presses[i] ? kButtonViewCentre : 0;
        EXPECT_EQ(detect_agent_button_release(p, 0), results[i]) << i;
    }
    EXPECT_EQ(channel(0).camera_walk_state, 0);
}

TEST_F(InputChannelsTest, SeveralChannelsEachWriteTheirOwnSlot) {
    players[0].controller_agents = 1;
    players[0].controlled_agents[1] = agents_[1];
    set_device(0, kDeviceKeys);
    set_device(1, kDeviceFirstPad + 2);
    key_table[KEY_UP] = 1;
    controller_state.axis_direction[AXIS_X][2] = 1;
    frame();
    EXPECT_EQ(slot(0).order & kOrderCodeMask, ORDER_WALK_DIRECTION);
    EXPECT_EQ(slot(1).order & kOrderCodeMask, ORDER_WALK_DIRECTION);
    EXPECT_EQ(slot(1).thing, agents_[1]);
    EXPECT_EQ(slot(1).word1, 256);
}

}  // namespace
