// The mouse in the view: walking and running by single and double clicks, firing with the
// right button, the right-button latch and the formation move of both buttons.
#include <gtest/gtest.h>

#include "mission_ui/agent_panel.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/mission_mouse.h"
#include "sim/person_orders.h"
#include "tests/mission_ui/mission_input_fixture.h"
#include "view/camera_pointer.h"

namespace {

class MissionMouseTest : public MissionInputTest {
  protected:
    void SetUp() override {
        MissionInputTest::SetUp();
        set_device(0, kDeviceMouse);
        pointer_world_x = 5000;
        pointer_world_z = 6000;
    }
    uint16_t click_at(uint32_t turn) {
        game_turn = turn;
        left_pressed = 1;
        command_packets[0].slots[0].order = 0;
        handle_mission_mouse();
        return slot(0).order;
    }
};

TEST_F(MissionMouseTest, ASecondClickWithinSixTurnsRunsAndTheThirdWalksAgain) {
    EXPECT_EQ(click_at(100), ORDER_GO_TO_POINT);
    EXPECT_EQ(slot(0).thing, agents_[0]);
    EXPECT_EQ(slot(0).word1, 5000);
    EXPECT_EQ(slot(0).word3, 6000);
    EXPECT_EQ(click_at(106), ORDER_RUN_TO_POINT);
    EXPECT_EQ(click_at(107), ORDER_GO_TO_POINT);
    EXPECT_EQ(click_at(114), ORDER_GO_TO_POINT);  // seven turns later: a single click
    EXPECT_EQ(left_pressed, 0);
}

// The turns are counted in 15 bits: a click is double within six turns after the last single
// click counted round them, and a click of a later turn that a restart took back to its start
// is long past, not yet to come.
TEST_F(MissionMouseTest, AClickIsDoubleOnlyWithinSixTurnsOfTheLastCountedRoundTheTurnsBits) {
    struct Case {
        uint32_t first, second;
        uint16_t second_order;
    };
    for (const Case c :
         {Case{100, 106, ORDER_RUN_TO_POINT}, Case{100, 107, ORDER_GO_TO_POINT},
          Case{0x7FFE, 0x8002, ORDER_RUN_TO_POINT}, Case{0x7FF0, 0x8005, ORDER_GO_TO_POINT},
          Case{669, 6, ORDER_GO_TO_POINT}, Case{669, 668, ORDER_GO_TO_POINT}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        channel(0).tap_turn = 0;
        EXPECT_EQ(click_at(c.first), ORDER_GO_TO_POINT);
        EXPECT_EQ(click_at(c.second), c.second_order);
    }
}

TEST_F(MissionMouseTest, AClickOffTheMapGivesNoOrder) {
    for (const auto& [x, z] : {std::pair{-1, 5000}, std::pair{5000, 128 * 256}, std::pair{-4, 9}}) {
        pointer_world_x = x;
        pointer_world_z = z;
        EXPECT_EQ(click_at(200), 0) << x << ", " << z;
    }
}

// The first and last map units of each axis lie on the map, as the walk orders take them.
TEST_F(MissionMouseTest, AClickOnTheMapsEdgeWalksThere) {
    uint32_t turn = 300;
    for (const auto& [x, z] : {std::pair{0, 5000}, std::pair{5000, 0}, std::pair{0, 0},
                               std::pair{128 * 256 - 1, 128 * 256 - 1}}) {
        pointer_world_x = x;
        pointer_world_z = z;
        turn += 20;  // apart enough to be single clicks
        EXPECT_EQ(click_at(turn), ORDER_GO_TO_POINT) << x << ", " << z;
        EXPECT_EQ(slot(0).word1, x);
        EXPECT_EQ(slot(0).word3, z);
    }
}

TEST_F(MissionMouseTest, WithTheChannelOnKeysAClickOnlyGivesItBackToTheMouse) {
    set_device(0, kDeviceKeys);
    EXPECT_EQ(click_at(100), ORDER_SET_PLAYER_WORD);
    EXPECT_EQ(slot(0).thing, kDeviceMouse);
}

TEST_F(MissionMouseTest, TheRightButtonFiresUntilThePanelLatchedIt) {
    right_button = 1;
    handle_mission_mouse();
    EXPECT_EQ(slot(0).order, ORDER_FIRE_AT_POINT);
    command_packets[0].slots[0].order = 0;
    channel(0).control |= kRightButtonLatch;
    EXPECT_EQ(handle_mission_mouse(), 0);
    EXPECT_EQ(slot(0).order, 0);
    right_button = 0;
    handle_mission_mouse();
    EXPECT_EQ(channel(0).control & kRightButtonLatch, 0);
    right_button = 1;
    handle_mission_mouse();
    EXPECT_EQ(slot(0).order, ORDER_FIRE_AT_POINT);
}

TEST_F(MissionMouseTest, BothButtonsPressedTogetherMoveTheFormation) {
    left_pressed = right_pressed = 1;
    EXPECT_EQ(handle_mission_mouse(), 1);
    EXPECT_EQ(slot(0).order, ORDER_FORMATION_MOVE);
    EXPECT_EQ(slot(0).word1, 5000);
    EXPECT_EQ(slot(0).word2, 0);
    EXPECT_EQ(slot(0).word3, 6000);
    EXPECT_EQ(left_pressed | right_pressed, 0);
}

// A hand presses both buttons some milliseconds apart, so the presses often reach the game in
// two frames, and frames are not all equally long: a second press while the first button is
// still held, at most 75 ms after the first press, still moves the formation (the first
// press's order is then replaced), however many turns lie between the frames that read them.
// A second press later, or after the first button was let go, is a press of its own.
TEST_F(MissionMouseTest, BothButtonsPressedWithinAHandsMillisecondsMoveTheFormation) {
    struct Case {
        const char* what;
        bool left_first;
        uint32_t turns_apart;
        uint64_t ms_apart;
        bool first_still_held;
        uint16_t second_order;
    };
    const Case cases[] = {
        {"left, then right the next turn", true, 1, 50, true, ORDER_FORMATION_MOVE},
        {"right, then left the next turn", false, 1, 50, true, ORDER_FORMATION_MOVE},
        {"left, then right 45 ms on, read two turns on", true, 2, 45, true, ORDER_FORMATION_MOVE},
        {"right, then left 40 ms on, read two turns on", false, 2, 40, true, ORDER_FORMATION_MOVE},
        {"left, then right 75 ms on", true, 1, 75, true, ORDER_FORMATION_MOVE},
        {"left, then right two turns on", true, 2, 100, true, ORDER_FIRE_AT_POINT},
        {"right, then left two turns on", false, 2, 100, true, ORDER_GO_TO_POINT},
        {"left, then right the next turn of a slow frame", true, 1, 120, true, ORDER_FIRE_AT_POINT},
        {"left let go, then right", true, 1, 30, false, ORDER_FIRE_AT_POINT},
    };
    uint32_t turn = 2000;
    uint64_t us = 5000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turn += 100;
        us += 10000000;
        uint8_t& first_pressed = c.left_first ? left_pressed : right_pressed;
        uint8_t& first_held = c.left_first ? left_button : right_button;
        uint64_t& first_us = c.left_first ? left_press_us : right_press_us;
        uint8_t& second_pressed = c.left_first ? right_pressed : left_pressed;
        uint8_t& second_held = c.left_first ? right_button : left_button;
        uint64_t& second_us = c.left_first ? right_press_us : left_press_us;
        game_turn = turn;
        first_pressed = first_held = 1;
        first_us = us;
        command_packets[0].slots[0].order = 0;
        handle_mission_mouse();
        EXPECT_EQ(slot(0).order, c.left_first ? ORDER_GO_TO_POINT : ORDER_FIRE_AT_POINT);
        first_pressed = 0;  // a right press the view took fires while held, its latch kept
        for (uint32_t t = 1; t < c.turns_apart; ++t) {
            game_turn = turn + t;
            handle_mission_mouse();
        }
        game_turn = turn + c.turns_apart;
        first_held = c.first_still_held;
        second_pressed = second_held = 1;
        second_us = us + c.ms_apart * 1000;
        command_packets[0].slots[0].order = 0;
        EXPECT_EQ(handle_mission_mouse(), 1);
        EXPECT_EQ(slot(0).order, c.second_order);
        left_pressed = right_pressed = left_button = right_button = 0;
        handle_mission_mouse();
    }
}

// A left press that the mission given up took, its button held on through the restart at the
// mission's first turns, is no half of a formation move in the mission that starts: a right
// press then fires, as in a program just started.
TEST_F(MissionMouseTest, APressOfTheMissionGivenUpIsNoHalfOfAFormationMove) {
    game_turn = 6;
    left_pressed = left_button = 1;
    handle_mission_mouse();
    ASSERT_EQ(slot(0).order, ORDER_GO_TO_POINT);
    forget_earlier_input();  // the restart key: the level starts again, at the same turn
    game_turn = 7;
    right_pressed = right_button = 1;
    command_packets[0].slots[0].order = 0;
    EXPECT_EQ(handle_mission_mouse(), 1);
    EXPECT_EQ(slot(0).order, ORDER_FIRE_AT_POINT);
    left_pressed = right_pressed = left_button = right_button = 0;
    handle_mission_mouse();
}

TEST_F(MissionMouseTest, ABurningAgentTakesNoClicks) {
    agent(0).state = ST_PERSON_BURNING;
    EXPECT_EQ(click_at(100), 0);
}

TEST_F(MissionMouseTest, MinesArePlantedOnThePress) {
    agent(0).current_weapon = 12;
    right_pressed = 1;
    EXPECT_EQ(handle_mission_mouse(), 1);
    EXPECT_EQ(slot(0).order, ORDER_PLANT_MINE);
}

// An open weapon menu acts, when its button comes up, on the entry the panel last drew under
// the pointer: the left button's menu selects the weapon for the agent, the right button's for
// the whole squad.
TEST_F(MissionMouseTest, ReleasingAWeaponMenuOrdersTheEntryThePanelDrewUnderThePointer) {
    constexpr uint8_t kWeaponMenu = 1, kGroupWeaponMenu = 5, kEntry = 3;
    const struct {
        uint8_t mode;
        uint16_t order;
    } cases[] = {{kWeaponMenu, ORDER_SELECT_WEAPON}, {kGroupWeaponMenu, ORDER_GROUP_SELECT_WEAPON}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        command_packets[0].slots[0].order = 0;
        players[0].panel_mode[0] = c.mode;
        panel_menu_weapon() = kEntry;
        EXPECT_EQ(handle_mission_mouse(), 1);
        EXPECT_EQ(slot(0).order, c.order);
        EXPECT_EQ(slot(0).thing, agents_[0]);
        EXPECT_EQ(slot(0).word1, kEntry);
        EXPECT_EQ(players[0].panel_mode[0], 0) << "the menu stays open";
    }
}

// Dragging an agent's mood bar sets the mood under the pointer, held to the bar's range of
// -88 to 88 however far past either end the pointer goes.
TEST_F(MissionMouseTest, AMoodDragIsHeldToTheBarsRangeAtBothEnds) {
    constexpr uint8_t kFirstAgentsMoodDrag = 9;
    const struct {
        int32_t pointer;  // on the panel's scale; the first agent's bar runs from 44 to 132
        int16_t mood;
    } cases[] = {{0, -88},  {43, -88}, {44, -88}, {45, -86}, {88, 0},
                 {131, 86}, {132, 88}, {133, 88}, {639, 88}};
    screen_mode = MODE_640_480_8;
    left_button = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        command_packets[0].slots[0].order = 0;
        players[0].panel_mode[0] = kFirstAgentsMoodDrag;
        pointer_x = c.pointer;
        EXPECT_EQ(handle_panel_mode_input(), 1);
        EXPECT_EQ(slot(0).order, ORDER_SET_MOOD);
        EXPECT_EQ(slot(0).thing, agents_[0]);
        EXPECT_EQ(slot(0).word1, c.mood);
    }
}

TEST_F(MissionMouseTest, ThePanelSeesThePointerOnTheLargeScale) {
    pointer_x = 100;
    pointer_y = 195;
    EXPECT_EQ(panel_pointer_x(), 200);
    EXPECT_EQ(panel_pointer_y(), 390);
    screen_mode = MODE_640_480_8;
    EXPECT_EQ(panel_pointer_x(), 100);
}

}  // namespace
