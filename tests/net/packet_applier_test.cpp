// Applying the command packets: the order of the pass, the held button, the slots of a
// recording, orders that name no agent of their player, the medikit, squad set-ups and a
// quitting player.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/front_end_network.h"
#include "mission_ui/command_packets.h"
#include "mission_ui/squad_setups.h"
#include "nav/route_store.h"
#include "net/packet_applier.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/person_orders.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "tests/fixtures/world_things.h"
#include "tests/shell/world_fixture.h"

namespace {

// Tests how command packets act on the world: a test places agents, writes orders into packet
// slots, runs apply_command_packets and looks at the things, the slots and the globals. The
// agent() helper ties a person to its player in both directions, and order() fills one slot of a
// player's packet. Effects that leave the world, such as sounds or a player's departure, are
// caught by replacing entries of packet_applier_calls. Those replacements are lambdas without
// captures, so what they record lives in statics or, like these samples, at namespace scope.
std::vector<std::pair<uint16_t, uint16_t>> samples;

class PacketApplierTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        init_route_store();
        reset_sim_hooks();
        reset_packet_applier_calls();
        samples.clear();
        packet_applier_calls.play_sample = [](uint16_t s, uint8_t, uint8_t, uint16_t rate) {
            samples.emplace_back(s, rate);
        };
        std::memset(players, 0, sizeof players);
        std::memset(command_packets, 0, sizeof command_packets);
        std::memset(squad_setups, 0, sizeof squad_setups);
        local_player = 0;
        network_game = 0;
        // A mask with one bit for each player: 1 is player 0 alone, 3 is players 0 and 1.
        active_players = 1;
        agent_count = 4;
        replay_mode = REPLAY_OFF;
        quit_game = 0;
    }
    void TearDown() override {
        std::memset(players, 0, sizeof players);
        std::memset(command_packets, 0, sizeof command_packets);
        reset_packet_applier_calls();
        active_players = 1;
        agent_count = 0;
        quit_game = 0;
        WorldTest::TearDown();
    }
    Thing& agent(int32_t player, int32_t slot, int32_t x, int32_t z) {
        Thing& a = fixtures::place_new_thing(THING_TYPE_PERSON, 1, x, z);
        a.flags |= THING_FLAG_PLAYER_AGENT;
        // Four numbers belong to each player, so slot 0 of player 1 is 4. This and the agents
        // entry below must agree for the person to count as that player's.
        a.comcur = static_cast<uint16_t>(player * 4 + slot);
        a.radius = 80;
        a.health = 100;
        a.reserve = a.reserve_max = 400;
        players[player].agents[slot] = a.index;
        return a;
    }
    // The thing word is not always a thing: the squad orders carry the number of a set-up in it.
    void order(int32_t player, int32_t slot, uint16_t word, int16_t thing, int16_t w1 = 0,
               int16_t w2 = 0, int16_t w3 = 0) {
        command_packets[player].slots[slot] = CommandSlot{word, thing, w1, w2, w3};
    }
};

TEST_F(PacketApplierTest, TheHeldButtonReachesTheAgentWithAnEmptySlotToo) {
    Thing& a = agent(0, 0, 4000, 4000);
    // The top bit alone is the held button with order code 0. The first pass clears the word, so
    // the second finds the button released and takes the flag away.
    order(0, 0, 0x8000, a.index);
    apply_command_packets();
    EXPECT_TRUE(a.flags & THING_FLAG_TRIGGER);
    EXPECT_EQ(command_packets[0].slots[0].order, 0);
    EXPECT_EQ(command_packets[0].slots[0].thing, a.index);  // only the order word is cleared
    apply_command_packets();
    EXPECT_FALSE(a.flags & THING_FLAG_TRIGGER);
}

TEST_F(PacketApplierTest, ARecordingAppliesOnlyTheFirstSlot) {
    Thing& a = agent(0, 0, 4000, 4000);
    Thing& b = agent(0, 1, 4500, 4000);
    replay_mode = REPLAY_PLAY_BACK;
    order(0, 0, ORDER_GO_TO_POINT, a.index, 5000, 0, 5000);
    order(0, 1, ORDER_GO_TO_POINT, b.index, 5000, 0, 5000);
    apply_command_packets();
    EXPECT_EQ(a.state, ST_GOTO_POINT);
    EXPECT_EQ(b.state, ST_NONE);
    // The second slot is not merely without effect: its order word is left uncleared.
    EXPECT_EQ(command_packets[0].slots[1].order, ORDER_GO_TO_POINT);
    replay_mode = REPLAY_OFF;
}

TEST_F(PacketApplierTest, APacketOrdersOnlyItsOwnPlayersAgents) {
    Thing& mine = agent(0, 0, 4000, 4000);
    Thing& theirs = agent(1, 0, 4500, 4000);
    Thing& guard = fixtures::place_new_thing(THING_TYPE_PERSON, 3, 5000, 5000);
    active_players = 3;
    // All four slots belong to player 1's packet. They name player 0's agent, a person of no
    // player, the held button for player 0's agent, and a selection whose own agent is right but
    // whose target is player 0's.
    order(1, 0, ORDER_GO_TO_POINT, mine.index, 6000, 0, 6000);
    order(1, 1, ORDER_GO_TO_POINT, guard.index, 6000, 0, 6000);
    order(1, 2, 0x8000, mine.index);
    order(1, 3, ORDER_SELECT_AGENT, theirs.index, mine.index);
    apply_command_packets();
    EXPECT_EQ(mine.state, ST_NONE);
    EXPECT_EQ(guard.state, ST_NONE);
    EXPECT_FALSE(mine.flags & THING_FLAG_TRIGGER);
    // The copy is needed because EXPECT_EQ binds references to its arguments, which a packed field
    // does not allow.
    const int32_t selected = players[1].controlled_agents[0];  // a packed record's field
    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(mine.flags & THING_FLAG_SQUAD_MEMBER);
}

// The use key's order takes the agent into a standing car whoever rides it already, a driver
// of another group included; a car on the move is not entered.
TEST_F(PacketApplierTest, TheEnterOrderBoardsAStandingCarWhoeverDrivesIt) {
    struct Case {
        uint16_t state;
        bool driven;
        bool boards;
    };
    for (const Case c : {Case{ST_V_AT_STOP_NODE, true, true}, Case{ST_V_PARKED, true, true},
                         Case{ST_V_PARKED, false, true}, Case{ST_V_ROUTE, true, false},
                         Case{ST_V_ROUTE, false, false}}) {
        // Each round places a new agent and a new car, and the agent takes over slot 0, so an
        // earlier boarding does not count here.
        Thing& a = agent(0, 0, 4000, 4000);
        a.effective_group = 1;
        Thing& car = fixtures::place_new_thing(THING_TYPE_VEHICLE, VEHICLE_ROAD_CAR, 4100, 4000);
        car.state = c.state;
        if (c.driven) {
            Thing& driver = fixtures::place_new_thing(THING_TYPE_PERSON, 4, 4100, 4000);
            driver.effective_group = 7;
            driver.flags |= THING_FLAG_IN_VEHICLE;
            // The link goes both ways: the driver names the car, and the car's vehicle field names
            // its first rider.
            driver.vehicle = car.index;
            car.vehicle = driver.index;
        }
        const int16_t first_rider = car.vehicle;
        order(0, 0, ORDER_ENTER_VEHICLE, a.index, car.index);
        apply_command_packets();
        const bool aboard = (a.flags & THING_FLAG_IN_VEHICLE) != 0;
        EXPECT_EQ(aboard, c.boards) << c.state << " " << c.driven;
        // A boarding agent becomes the head of the car's list of riders, and the former head
        // follows as its next_passenger. A refused order leaves the head as it was.
        EXPECT_EQ(car.vehicle, c.boards ? a.index : first_rider) << c.state << " " << c.driven;
        if (c.boards) {
            EXPECT_EQ(a.next_passenger, first_rider) << c.state << " " << c.driven;
        }
    }
}

TEST_F(PacketApplierTest, AnyBytesInASlotStayInsideTheWorld) {
    Thing& a = agent(0, 0, 4000, 4000);
    const int16_t words[] = {0, 1, -1, 999, 1000, -1499, -1500, 32767, -32768};
    // The codes run past 255, so values that do not fit a byte are tried too.
    for (uint16_t code = 0; code < 260; ++code) {
        for (int16_t w : words) {
            order(0, 0, code, a.index, w, w, w);
            // The second slot uses the same word as the thing index as well, which gives negative
            // and far too large indices. The first slot keeps a valid agent, so that its order is
            // not refused for the agent's sake.
            order(0, 1, code, w, w, w, w);
            apply_command_packets();
        }
    }
    // There is no result to compare: the test passes if every pass returns.
    SUCCEED();
}

TEST_F(PacketApplierTest, TheMedikitOrderUsesTheFirstKitThenTheSecond) {
    Thing& a = agent(0, 0, 4000, 4000);
    // A weapon's bit is its number less one, so bits 26 and 27 are weapons 27 and 28.
    a.weapons = (1u << 26) | (1u << 27);
    a.max_health = 500;
    a.health = 1;
    order(0, 0, ORDER_USE_MEDIKIT, a.index);
    apply_command_packets();
    EXPECT_EQ(a.health, 500);
    EXPECT_EQ(a.weapons, 1u << 27);
    a.health = 1;
    order(0, 0, ORDER_USE_MEDIKIT, a.index);
    apply_command_packets();
    EXPECT_EQ(a.health, 500);
    EXPECT_EQ(a.weapons, 0u);
}

// The order takes the first kit when the agent carries it, else the second, and the agent
// holds nothing afterwards only when the kit taken was the weapon in its hand.
TEST_F(PacketApplierTest, TheMedikitOrderTakesTheKitByWhatIsCarriedAndDrawn) {
    constexpr uint32_t kKit1 = 1u << 26, kKit2 = 1u << 27, kPistol = 1u << 0;
    // With both kits carried and 28 drawn, the first kit is used and the second stays in the hand.
    // With only the second carried and 27 drawn, the second is used, but the drawn number is not
    // its own and stays 27.
    const struct {
        uint32_t carried;
        uint8_t drawn;
        uint32_t carried_after;
        uint8_t drawn_after;
    } cases[] = {
        {kKit1 | kKit2, 27, kKit2, 0},
        {kKit1 | kKit2, 28, kKit2, 28},
        {kKit1, 27, 0, 0},
        {kKit1, 1, 0, 1},
        {kKit2, 28, 0, 0},
        {kKit2, 27, 0, 27},
        {kKit2 | kPistol, 1, kPistol, 1},
        {kPistol, 1, kPistol, 1},
    };
    Thing& a = agent(0, 0, 4000, 4000);
    a.max_health = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.carried << " drawn " << int{c.drawn});
        // One agent serves all the cases, so carried weapons, drawn weapon and health are set anew
        // for each.
        a.weapons = c.carried;
        a.current_weapon = c.drawn;
        a.health = 1;
        order(0, 0, ORDER_USE_MEDIKIT, a.index);
        apply_command_packets();
        // Full health is expected in every case, the last one included, where only a pistol is
        // carried.
        EXPECT_EQ(a.health, 500);
        EXPECT_EQ(a.weapons, c.carried_after);
        EXPECT_EQ(a.current_weapon, c.drawn_after);
    }
}

TEST_F(PacketApplierTest, ASquadSetUpIsStoredAndRecalledAndABadNumberRefused) {
    Thing& a = agent(0, 0, 4000, 4000);
    a.weapons = (1u << 0) | (1u << 1);
    a.current_weapon = 2;
    a.mood = 40;
    // The 3 is the set-up's number, and for player 0 it is also the index into squad_setups.
    order(0, 0, ORDER_STORE_SQUAD, 3);
    apply_command_packets();
    EXPECT_EQ(squad_setups[3].valid, 1);
    EXPECT_EQ(squad_setups[3].weapon[0], 2);
    // Both values are changed after the storing, so that only a real recall can bring back 2 and
    // 40.
    a.current_weapon = 1;
    a.mood = -10;
    order(0, 0, ORDER_RECALL_SQUAD, 3);
    apply_command_packets();
    EXPECT_EQ(a.current_weapon, 2);
    EXPECT_EQ(a.mood, 40);
    // A copy of the neighbour's record is compared byte by byte, which shows a stray write to any
    // field.
    const SquadSetup before = squad_setups[5];
    order(0, 0, ORDER_STORE_SQUAD, 5);  // set-up 5 of player 0 would be player 1's first
    apply_command_packets();
    EXPECT_EQ(std::memcmp(&squad_setups[5], &before, sizeof before), 0);
    order(0, 0, ORDER_RECALL_SQUAD, 4);  // never stored: nothing changes
    a.mood = 7;
    apply_command_packets();
    EXPECT_EQ(a.mood, 7);
}

TEST_F(PacketApplierTest, AddingAProtectorPlaysTheSampleFasterForEachGuard) {
    Thing& leader = agent(0, 0, 4000, 4000);
    agent(0, 1, 4200, 4000);
    Thing& second = agent(0, 2, 4400, 4000);
    // One agent guards the leader before the order is given and the other is free. With that one
    // guard, a single sample 61 is expected at rate 100.
    second.state = ST_PROTECT_PERSON;
    second.gotoTI = leader.index;
    order(0, 0, ORDER_ADD_PROTECTOR, leader.index);
    apply_command_packets();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].first, 61);
    EXPECT_EQ(samples[0].second, 100);
}

TEST_F(PacketApplierTest, QuittingASinglePlayerGameEndsIt) {
    order(0, 0, ORDER_PLAYER_QUIT, 0);
    apply_command_packets();
    EXPECT_EQ(quit_game, 1);
}

TEST_F(PacketApplierTest, AnIpxClientThatQuitsLeavesTheGameAndItsLaterSlotsAreEmptied) {
    Thing& b = agent(1, 0, 4000, 4000);
    network_game = 1;
    active_players = 3;
    host_player = 0;
    session_player_count = 1;  // no exchange in this test
    // Being static, it can be set by the lambda without a capture.
    static int left = -1;
    packet_applier_calls.player_left = [](uint8_t p) { left = p; };
    order(1, 0, ORDER_PLAYER_QUIT, 0);
    // This order comes after the quit in the same packet. It must be emptied and not carried out,
    // since the agent is no longer the player's.
    order(1, 1, ORDER_GO_TO_POINT, b.index, 5000, 0, 5000);
    apply_command_packets();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(active_players, 1);
    EXPECT_FALSE(b.flags & THING_FLAG_PLAYER_AGENT);
    EXPECT_EQ(command_packets[1].slots[1].order, 0);
    EXPECT_NE(b.state, ST_GOTO_POINT);
    network_game = 0;
    session_player_count = 1;
}

// The station whose player quits applies its own quit as the others do: an IPX client takes
// its player out of its world, so that its last turn is the others'; a host that quits ends the
// game for every station, its own player still in the world on each. Either way the station leaves
// the game.
TEST_F(PacketApplierTest, TheQuittersOwnQuitIsAppliedAsTheOthersApplyIt) {
    const struct {
        // The players value is the mask expected afterwards. When client 1 quits, bit 1 goes and 3
        // becomes 1; when the host quits, both bits stay.
        uint8_t local, quitter, players;
    } cases[] = {
        {1, 1, 0x01},  // a client quits: out of every world
        {0, 0, 0x03},  // the host quits: the game ends for all
        {1, 0, 0x03},
    };
    // The display state is saved because each round changes it, and it is put back at the end.
    const auto shown = display_state;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.local} << " " << int{c.quitter});
        Thing& a = agent(c.quitter, 0, 4000, 4000);
        network_game = 1;
        active_players = 3;
        host_player = 0;
        local_player = c.local;
        display_state = DISPLAY_STATE_MISSION;
        session_player_count = 1;  // no exchange in this test
        static bool left_game = false;
        // The static's initialiser runs only once, so the flag has to be cleared in each round.
        left_game = false;
        packet_applier_calls.link_is_ipx = [] { return true; };
        packet_applier_calls.leave_network_game = [] { left_game = true; };
        order(c.quitter, 0, ORDER_PLAYER_QUIT, 0);
        order(c.quitter, 1, ORDER_GO_TO_POINT, a.index, 5000, 0, 5000);
        apply_command_packets();
        // Expected in the third case too, where the local station is a client and the host is the
        // one that quits.
        EXPECT_TRUE(left_game);
        EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
        EXPECT_EQ(active_players, c.players);
    }
    // The fixture's TearDown does not reset these globals, so the test does it for those that
    // follow.
    network_game = 0;
    local_player = 0;
    session_player_count = 1;
    display_state = shown;
}

}  // namespace
