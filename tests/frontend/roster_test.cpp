/*
 * Checks the roster of agents and the campaign's calendar, both kept in globals. The roster tests
 * start from a new roster made with a fixed seed, then remove, add or arm agents and compare the
 * parallel roster arrays and player 0. The calendar tests set a seed or date, call
 * account_mission_time and read the record that mission_stats_slot selects, along with the date
 * and the campaign's total. The record and the campaign's total are cleared separately, so a test
 * that starts afresh has to clear both.
 */
#include "frontend/roster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "frontend/calendar.h"
#include "frontend/campaign_state.h"
#include "shell/players.h"
#include "shell/random.h"

namespace {

class RosterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed and the cleared players must come before new_roster, which draws the names from
        // the one and fills in the other.
        random_seed = 12345;
        player_side = 0;
        local_player = 0;
        std::memset(players, 0, sizeof players);
        new_roster();
    }
    void TearDown() override { std::memset(players, 0, sizeof players); }
};

TEST_F(RosterTest, ANewRosterHasEightAgentsWithShuffledNamesAndTheStartingWeapons) {
    EXPECT_EQ(roster_count, kNewRosterAgents);
    std::vector<int> names(roster_name_index, roster_name_index + kRosterSlots);
    const int first = *std::min_element(names.begin(), names.end());
    EXPECT_LT(first, 69);
    // Sorted, the shuffled names must be a run of consecutive numbers, which also rules out
    // duplicates.
    std::sort(names.begin(), names.end());
    for (int j = 0; j < kRosterSlots; ++j) EXPECT_EQ(names[j], first + j);
    // One bit for each slot, so eight agents can set no bit above the eighth.
    EXPECT_LE(roster_name_set, 0xFFu);
    for (int slot = 0; slot < kNewRosterAgents; ++slot) EXPECT_EQ(roster_weapons[slot], 1u);
    const Player& local = players[0];
    EXPECT_EQ(local.agent_weapons[0], (1u << 1) | (1u << 26));
    EXPECT_EQ(local.agent_weapons[3], (1u << 0) | (1u << 26));
    EXPECT_EQ(local.agent_mods[2], 0);
}

TEST_F(RosterTest, TheSameSeedGivesTheSameRoster) {
    const std::vector<uint8_t> first(roster_name_index, roster_name_index + kRosterSlots);
    const uint32_t set = roster_name_set;
    // SetUp's roster has already drawn from the generator, so the seed is set again.
    random_seed = 12345;
    new_roster();
    EXPECT_EQ(std::vector<uint8_t>(roster_name_index, roster_name_index + kRosterSlots), first);
    EXPECT_EQ(roster_name_set, set);
}

TEST_F(RosterTest, RemovingAnAgentMovesTheOthersUpAndItsNameToTheEnd) {
    // A different bit in each slot shows the shift: afterwards slot 0 holds 1 << 1, slot 1 holds 1
    // << 2, and so on.
    for (int slot = 0; slot < 8; ++slot) roster_weapons[slot] = 1u << slot;
    // Only slot 1 is marked; after the removal the mark must have moved with its agent to bit 0.
    roster_name_set = 0b10;
    const uint8_t removed_name = roster_name_index[0];
    const uint8_t next_name = roster_name_index[1];
    remove_roster_agent(0);
    EXPECT_EQ(roster_count, 7);
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(roster_weapons[slot], 1u << (slot + 1));
    EXPECT_EQ(roster_name_set & 1u, 1u);
    EXPECT_EQ(roster_name_index[0], next_name);
    EXPECT_EQ(roster_name_index[kRosterSlots - 1], removed_name);
    // A slot beyond the agents is ignored, and the count stays 7.
    remove_roster_agent(40);
    EXPECT_EQ(roster_count, 7);
}

TEST_F(RosterTest, FewerThanFourAgentsLeaveTheirSquadPlacesUnchosen) {
    // All four squad places are chosen; with three agents left, the bit of the fourth must go.
    players[0].chosen_agents = 15;
    while (roster_count > 3) remove_roster_agent(0);
    EXPECT_EQ(players[0].chosen_agents, 0b0111);
}

TEST_F(RosterTest, AnAddedAgentKeepsSixAllowedWeaponsAndStacksOfOne) {
    // Eleven weapons are offered and six kept: 13, 15, 20, 22 and 30 are dropped.
    const uint32_t carried = (1u << 0) | (1u << 5) | (1u << 9) | (1u << 11) | (1u << 13) |
                             (1u << 15) | (1u << 20) | (1u << 22) | (1u << 25) | (1u << 28) |
                             (1u << 30);
    add_roster_agent(carried, 0x123);
    const int n = roster_count - 1;
    EXPECT_EQ(roster_weapons[n],
              (1u << 0) | (1u << 5) | (1u << 9) | (1u << 11) | (1u << 25) | (1u << 28));
    EXPECT_EQ(roster_mods[n], 0x123);
    // Of the stackable weapons 11, 5 and 9 were kept, each with a stack of one; 12 and 10 were not
    // carried and stay 0.
    const uint8_t stacks[kRosterStacks] = {1, 0, 1, 1, 0};  // indices 11, 12, 5, 9, 10
    EXPECT_TRUE(std::equal(stacks, stacks + kRosterStacks, roster_stacks[n]));
}

TEST_F(RosterTest, AFullRosterTakesNobody) {
    while (roster_count < kRosterSlots) add_roster_agent(1, 0);
    add_roster_agent(1, 0);
    EXPECT_EQ(roster_count, kRosterSlots);
}

TEST_F(RosterTest, TakingAWeaponCountsStacksOrCarriedWeapons) {
    // A stack has room at 3 and is full at 4.
    roster_stacks[0][stack_position(12)] = 3;
    EXPECT_TRUE(can_take_weapon(0, 12));
    roster_stacks[0][stack_position(12)] = 4;
    EXPECT_FALSE(can_take_weapon(0, 12));
    players[0].agent_weapons[0] = 0x3F;  // six weapons
    EXPECT_FALSE(can_take_weapon(0, 2));
    EXPECT_TRUE(can_take_weapon(0, 5));  // stackable: the six-weapon limit does not apply
    // Slot 6 lies outside the squad, so its weapons are counted from the roster and not from the
    // player's agents: 0x1F is five, which leaves room for one.
    roster_weapons[6] = 0x1F;
    EXPECT_TRUE(can_take_weapon(6, 2));
    EXPECT_FALSE(can_take_weapon(32, 2));
}

class CalendarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_game_date(2, 6, 74);
        game_hour = 10;
        // Selects the record that account_mission_time fills; TearDown sets it back to 0.
        mission_stats_slot = 1;
        mission_stats[1] = MissionStats{};
        reset_campaign_time();
    }
    void TearDown() override { mission_stats_slot = 0; }
};

TEST_F(CalendarTest, TheDateCarriesIntoMonthsAndYears) {
    struct Case {
        uint8_t day, month, year;
        int32_t days;
        uint8_t to_day, to_month, to_year;
    };
    // The year has two digits, so 31.12.99 runs over into year 0. From 28.2.74 five days lead to
    // 5.3, February having 28 days, and no days at all leave the date alone.
    const Case cases[] = {{31, 12, 99, 1, 1, 1, 0},
                          {28, 2, 74, 1, 1, 3, 74},
                          {28, 2, 74, 5, 5, 3, 74},
                          {30, 6, 74, 0, 30, 6, 74},
                          {1, 1, 74, 365, 1, 1, 75}};
    for (const Case& c : cases) {
        set_game_date(c.day, c.month, c.year);
        advance_game_date(c.days);
        EXPECT_EQ(game_day, c.to_day);
        EXPECT_EQ(game_month, c.to_month);
        EXPECT_EQ(game_year, c.to_year);
    }
}

TEST_F(CalendarTest, AMissionTakesBetweenOneAndSevenDaysAndIsRecorded) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        random_seed = seed;
        set_game_date(1, 1, 74);
        // Starting at 23:00 on the 1st, even the shortest mission of 15 hours passes midnight,
        // hence a day of at least 2.
        game_hour = 23;
        mission_stats[1] = MissionStats{};
        reset_campaign_time();
        account_mission_time(0);
        const MissionStats& stats = mission_stats[1];
        // The mission alone, in hours. The total also holds the time after it: at most 86 + 2 * 24
        // + 23 = 157 hours, or 6 days and 13 hours, which from 23:00 on the 1st ends on the 8th.
        const uint32_t taken = stats.last_days * 24 + stats.last_hours;
        EXPECT_GE(taken, 15u);
        EXPECT_LE(taken, 86u);
        EXPECT_LT(stats.total_hours, 24u);
        EXPECT_GE(stats.total_days, 1u);
        EXPECT_LE(stats.total_days, 6u);
        EXPECT_GE(game_day, 2);
        EXPECT_LE(game_day, 8);
        EXPECT_LT(game_hour, 24);
    }
}

// Each won mission is a fresh entry of the list with a cleared record: the total shown at its
// debrief is the campaign's, so it grows by every mission and never goes down.
TEST_F(CalendarTest, TheTotalTimeIsTheCampaignsAndGrowsWithEveryMission) {
    // Seeded once, outside the loop, so the six missions draw on one running sequence.
    random_seed = 7;
    uint32_t last_total = 0;
    for (int16_t entry = 1; entry <= 6; ++entry) {
        mission_stats_slot = entry;
        mission_stats[entry] = MissionStats{};
        account_mission_time(0);
        const MissionStats& stats = mission_stats[entry];
        const uint32_t total = stats.total_days * 24 + stats.total_hours;
        EXPECT_LT(stats.total_hours, 24u);
        EXPECT_GT(total, last_total) << "entry " << entry;
        last_total = total;
    }
    // The last record's total and the campaign's own counters must agree.
    EXPECT_EQ(campaign_days * 24 + campaign_hours, last_total);
    reset_campaign_time();
    mission_stats_slot = 1;
    mission_stats[1] = MissionStats{};
    account_mission_time(0);
    EXPECT_LT(mission_stats[1].total_days * 24 + mission_stats[1].total_hours, last_total);
}

// The hours of a total carry a whole day as soon as they reach 24: the campaign's total and a
// network game's alike.
TEST_F(CalendarTest, ATotalReachingTwentyFourHoursCarriesADay) {
    for (const uint8_t network : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(network);
        network_game = network;
        // What the mission of this seed adds to a total of nothing.
        random_seed = 11;
        account_mission_time(0);
        const uint32_t days = mission_stats[1].total_days, hours = mission_stats[1].total_hours;
        // With hours of 0 the start below would be 24, already a full day, and the carry would go
        // untested.
        ASSERT_GT(hours, 0u);
        // The same mission, added to a total whose hours make 24 with it.
        random_seed = 11;
        mission_stats[1] = MissionStats{};
        reset_campaign_time();
        // The total to prime is the record's own in a network game, otherwise the campaign's. If
        // the mission adds 5 hours, the start is 19, and 19 + 5 = 24 must become one more day and
        // 0 hours.
        if (network)
            mission_stats[1].total_hours = 24 - hours;
        else
            campaign_hours = 24 - hours;
        // The date and hour have moved on since the first call, so this also needs the mission's
        // length to depend on the seed alone.
        account_mission_time(0);
        EXPECT_EQ(mission_stats[1].total_days, days + 1);
        EXPECT_EQ(mission_stats[1].total_hours, 0u);
        mission_stats[1] = MissionStats{};
        reset_campaign_time();
    }
    network_game = 0;
}

// A network game is no part of the campaign: its total grows from the record its launch
// cleared, by the game's time and the day or two after it, and the campaign's total stays as
// it was.
TEST_F(CalendarTest, ANetworkGamesTotalIsItsOwn) {
    // Thirty days are 720 hours: were they counted into the network total, it would far exceed the
    // limit of 71 hours over the time taken.
    campaign_days = 30;
    campaign_hours = 5;
    network_game = 1;
    random_seed = 7;
    account_mission_time(0);
    network_game = 0;
    const MissionStats& stats = mission_stats[1];
    const uint32_t total = stats.total_days * 24 + stats.total_hours;
    const uint32_t taken = stats.last_days * 24 + stats.last_hours;
    EXPECT_GT(total, taken);
    EXPECT_LE(total, taken + 2 * 24 + 23);
    EXPECT_EQ(campaign_days, 30u);
    EXPECT_EQ(campaign_hours, 5u);
}

TEST_F(CalendarTest, AtTheLaunchNothingIsAccounted) {
    // An argument of 1 marks the launch: the date stays at SetUp's 2nd and the record stays empty.
    account_mission_time(1);
    EXPECT_EQ(game_day, 2);
    EXPECT_EQ(mission_stats[1].total_days, 0u);
}

}  // namespace
