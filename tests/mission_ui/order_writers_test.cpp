// The slot writers: which words each order stores, the zoom they reset and the channel whose
// writer the keys and mouse use.
#include <gtest/gtest.h>

#include <cstring>

#include "mission_ui/command_slots.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/squad_setups.h"
#include "sim/person_orders.h"
#include "view/camera.h"

namespace {

// Players and command packets are zeroed before and after each test, so no order leaks into the
// next one. The zoom is not covered, so the test that uses it sets it and puts a value back
// itself.
class OrderWritersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(players, 0, sizeof players);
        std::memset(command_packets, 0, sizeof command_packets);
        local_player = 0;
    }
    void TearDown() override { SetUp(); }
    // The four words differ from the 1 to 4 the tests pass in, so a word that was kept cannot be
    // mistaken for one that was stored.
    CommandSlot filled() { return CommandSlot{0x1234, 11, 12, 13, 14}; }
};

struct ShapeCase {
    uint16_t order;
    // One flag serves words 2 and 3 because each order here writes both or neither.
    bool thing, word1, words23;  // which words are written
};

TEST_F(OrderWritersTest, EachOrderStoresItsOwnWordsAndLeavesTheRest) {
    const ShapeCase cases[] = {
        {ORDER_NONE, true, false, false},
        {ORDER_GO_TO_POINT, true, true, true},
        {0x8000 | ORDER_WALK_DIRECTION, true, true, true},
        {ORDER_GET_ITEM, true, true, false},
        {ORDER_SELECT_WEAPON, true, true, false},
        {ORDER_RECALL_SQUAD, true, false, false},
        {ORDER_SELF_DESTRUCT, true, false, false},
        {ORDER_PLANT_MINE_ON_FACE, true, true, true},
        {ORDER_PLAYER_QUIT, false, false, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.order);
        // Refilled for every case, otherwise words stored by the previous order would look like
        // kept ones.
        command_packets[0].slots[2] = filled();
        write_command_slot_2(&command_packets[0], c.order, 1, 2, 3, 4);
        const CommandSlot& s = command_packets[0].slots[2];
        EXPECT_EQ(s.order, c.order);
        EXPECT_EQ(s.thing, c.thing ? 1 : 11);
        EXPECT_EQ(s.word1, c.word1 ? 2 : 12);
        EXPECT_EQ(s.word2, c.words23 ? 3 : 13);
        EXPECT_EQ(s.word3, c.words23 ? 4 : 14);
        // The slot keeps the whole code, the player's record only its low byte: the walk order
        // loses its 0x8000 here.
        EXPECT_EQ(players[0].last_order[2], c.order & 0xFF);
        EXPECT_EQ(command_packets[0].slots[1].order, 0);  // other slots untouched
    }
}

TEST_F(OrderWritersTest, CodesThatNameNoOrderLeaveTheSlotButAreRemembered) {
    // The last two do not fit in a byte: 256 is remembered as 0 and 0x7FFF as 255.
    for (uint16_t code : {1, 17, 60, 254, 256, 0x7FFF}) {
        SCOPED_TRACE(code);
        command_packets[0].slots[0] = filled();
        write_command_slot_0(&command_packets[0], code, 1, 2, 3, 4);
        const CommandSlot& s = command_packets[0].slots[0];
        EXPECT_EQ(s.order, 0x1234);
        EXPECT_EQ(s.thing, 11);
        EXPECT_EQ(players[0].last_order[0], code & 0xFF);
    }
}

TEST_F(OrderWritersTest, WeaponOrdersGiveTheZoomBackToTheWeapon) {
    for (uint16_t code : {13, 27, 33, 49, 51}) {
        // Set again each pass, since the previous code has already brought it to 120.
        zoom_setting = 200;
        write_command_slot_1(&command_packets[0], code, 1, 5, 0, 0);
        EXPECT_EQ(zoom_setting, 120) << code;
    }
    zoom_setting = 200;
    write_command_slot_1(&command_packets[0], ORDER_GO_TO_POINT, 1, 5, 0, 0);
    EXPECT_EQ(zoom_setting, 200);
    zoom_setting = 256;
}

void set_control_word(int32_t channel, uint16_t word) {
    // Copying bytes works whatever the alignment of the word's place in the channel's controls.
    std::memcpy(players[0].agent_controls[channel] + kAgentControlWordByte, &word, sizeof word);
}

TEST_F(OrderWritersTest, TheChannelOnMouseAndKeysGetsTheKeysAndMouseOrders) {
    // Marked valid first, so that the 0 expected below proves the calls in between cleared it.
    squad_setups[7].valid = 1;
    players[0].controller_agents = 2;
    set_control_word(0, 2);  // a pad
    set_control_word(1, 1);  // mouse and keys
    reset_agent_selection();
    EXPECT_EQ(current_agent, 1);
    agent_command_writer(&local_command_packet(), ORDER_SELF_DESTRUCT, 9, 0, 0, 0);
    EXPECT_EQ(command_packets[0].slots[1].order, ORDER_SELF_DESTRUCT);
    EXPECT_EQ(squad_setups[7].valid, 0);
    // The control words stay as they were; with no controller agents the selection still falls
    // back to channel 0 and its writer.
    players[0].controller_agents = 0;
    reset_agent_selection();
    EXPECT_EQ(current_agent, 0);
    EXPECT_EQ(agent_command_writer, &write_command_slot_0);
}

}  // namespace
