/*
 * Plays out what happens when a mission ends. A test opens missions, sets current_mission and
 * mission_status through finish, and after end_mission reads the open list, results, credits and
 * roster from the campaign's globals. Hooks take the place of the movie, map and start calls and
 * record them, which shows where one mission leads straight into the next. Since the state is
 * global, the fixture clears it before and after a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/campaign_chain.h"
#include "frontend/campaign_hooks.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "frontend/roster.h"
#include "mission_ui/mission_frame.h"
#include "shell/frame_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "tests/shell/call_log.h"
#include "tests/shell/world_fixture.h"

namespace {

// Movie kinds in playing order. In these tests 0 follows a win, 1 a failure, and 3 comes last when
// the campaign is lost.
std::vector<int> movies;
std::vector<uint16_t> maps_changed;
int missions_started = 0;
std::vector<uint32_t> seeds_at_start;  // the generator's seed as each mission started

class CampaignChainTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Zero in a mission's fields means no reward, chain, unlock, prerequisite or briefing, so
        // a test fills in just what it needs. The count of 120 keeps the numbers used here, up to
        // 102, within range.
        std::memset(mission_table, 0, sizeof mission_table);
        missions = mission_table;
        mission_count = 120;
        std::memset(open_missions, 0, sizeof open_missions);
        std::memset(open_mission_results, 0, sizeof open_mission_results);
        incoming_count = 0;
        mission_list_count = 0;
        mission_stats_slot = 0;
        campaign_lost = 0;
        credits = 0;
        research_staff = 0;
        mission_status = 0;
        agent_count = 0;
        local_player = 0;
        std::memset(players, 0, sizeof players);
        new_roster();
        movies.clear();
        maps_changed.clear();
        missions_started = 0;
        seeds_at_start.clear();
        reset_campaign_hooks();
        reset_front_end_hooks();
        campaign_hooks.play_result_movie = [](uint8_t kind) { movies.push_back(kind); };
        // The level's pre-run turns draw numbers.
        campaign_hooks.start_next_mission = [] {
            // Read before the draw below, which moves the seed on. Without that draw, a seed
            // merely carried over from the previous mission would look fixed.
            seeds_at_start.push_back(random_seed);
            game_random();
            return ++missions_started;
        };
        front_end_hooks.change_map = [](uint16_t map) {
            maps_changed.push_back(map);
            return 1;
        };
    }
    void TearDown() override {
        campaign_lost = 0;
        std::memset(open_missions, 0, sizeof open_missions);
        std::memset(open_mission_results, 0, sizeof open_mission_results);
        std::memset(players, 0, sizeof players);
        incoming_count = 0;
        mission_status = 0;
        current_mission = 0;
        credits = 0;
        new_roster();
        reset_campaign_hooks();
        reset_front_end_hooks();
        mission_count = 0;
        WorldTest::TearDown();
    }
    static Mission& m(uint8_t n) { return missions[n]; }
    // Links the missions by next_mission and gives them the first one's number as chain_head. For
    // {10, 11, 12} that is 10 to 11 to 12 with head 10, and 12 keeps next_mission 0, which ends
    // the chain.
    static void chain(std::initializer_list<uint8_t> list) {
        const uint8_t head = *list.begin();
        uint8_t previous = 0;
        for (uint8_t n : list) {
            m(n).chain_head = head;
            if (previous) m(previous).next_mission = n;
            previous = n;
        }
    }
    // Slot 0 is not part of the list; reading starts at 1 and stops at the first 0 or at the end
    // of the array.
    static std::vector<int> open_list() {
        std::vector<int> out;
        for (int s = 1; s < kOpenMissionSlots && open_missions[s]; ++s)
            out.push_back(open_missions[s]);
        return out;
    }
    // Plays the mission to the end with the outcome.
    static void finish(uint16_t mission, int16_t outcome) {
        current_mission = mission;
        // Outcomes are 1 won, -1 failed and 0 aborted. end_mission may replace the value, and
        // tests read it afterwards as the status left for the front end.
        mission_status = outcome;
        end_mission();
    }
};

TEST_F(CampaignChainTest, OpeningAMissionQueuesItsChainAndBriefing) {
    m(5).briefing_text = 1;
    chain({5, 6, 7});
    add_open_mission(5);
    EXPECT_EQ(open_list(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(incoming_count, 1);
    for (uint16_t special : {88, 101, 102}) add_open_mission(special);
    EXPECT_EQ(open_list(), (std::vector<int>{5, 6, 7}));
}

TEST_F(CampaignChainTest, ACircularChainEndsAfterOneLapOfTheMissions) {
    m(5).next_mission = 6;
    m(6).next_mission = 5;
    const int32_t end = queue_mission_chain(5);
    EXPECT_EQ(end, kOpenMissionSlots);  // dropped at the end of the list, not run for ever
}

TEST_F(CampaignChainTest, AFullListDropsTheNewMissionButQueuesItsBriefing) {
    for (int s = 1; s < kOpenMissionSlots; ++s) open_missions[s] = 1;
    m(9).briefing_text = 1;
    add_open_mission(9);
    EXPECT_EQ(open_missions[kOpenMissionSlots - 1], 1);
    EXPECT_EQ(incoming_count, 1);
}

struct ChainCase {
    const char* name;
    uint16_t mission;
    int16_t outcome;
    // In list order: missions that stay keep their places and newly opened ones follow at the end.
    std::vector<int> open_after;
    // 1 is won, 255 failed and 0 not settled.
    uint8_t result_after;
    int16_t status_after;
    bool lost;
    std::vector<int> movies_seen;
    int32_t credits_after;
};

// Missions: 1 stand-alone (reward 3, opens 2 and 88 when won, 30 when failed); 2 needs 1 won
// first; 10 -> 11 -> 12 a chain; 25 may fail; 24 heads and ends its own chain.
class ChainTable : public CampaignChainTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTable, MissionEnd) {
    const ChainCase& c = GetParam();
    // Paid in thousands: a reward of 3 adds 3000 credits.
    m(1).reward = 3;
    m(1).win_unlocks[0] = 2;
    m(1).win_unlocks[1] = 88;
    m(1).fail_unlocks[0] = 30;
    // Mission 1 has no result yet when 2 is finished, so 40 must stay closed.
    m(2).prerequisites[0] = 1;
    m(2).win_unlocks[0] = 40;
    chain({10, 11, 12});
    m(10).win_unlocks[0] = 50;
    m(10).fail_unlocks[0] = 60;
    m(24).chain_head = 24;
    m(24).fail_unlocks[0] = 61;
    m(25).chain_head = 25;
    // Opening 10 brings 11 and 12 along, so the list starts as 1, 2, 10, 11, 12, 24, 25.
    for (uint16_t n : {1, 2, 10, 24, 25}) add_open_mission(n);
    incoming_count = 0;
    finish(c.mission, c.outcome);
    EXPECT_EQ(open_list(), c.open_after);
    EXPECT_EQ(m(static_cast<uint8_t>(c.mission)).result, c.result_after);
    EXPECT_EQ(mission_status, c.status_after);
    EXPECT_EQ(campaign_lost != 0, c.lost);
    EXPECT_EQ(movies, c.movies_seen);
    EXPECT_EQ(credits, c.credits_after);
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
}

// Winning 1 takes it out of the list and appends 2 although 2 is already open, so 2 appears twice;
// 88 takes no slot. Winning 10 neither plays a movie nor opens 50, because the rest of the chain
// is still to be won, and status 0 keeps the briefing. Failing 10 opens 60 and loses the campaign,
// while 11 and 12 stay in the list. An aborted mission leaves the list, its result and the credits
// alone.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ChainTable,
    testing::Values(
        ChainCase{"StandAloneWon", 1, 1, {2, 10, 11, 12, 24, 25, 2}, 1, 1, false, {0}, 3000},
        ChainCase{"StandAloneFailed", 1, -1, {2, 10, 11, 12, 24, 25, 30}, 255, -1, true, {1, 3}, 0},
        ChainCase{"PrerequisiteMissing", 2, 1, {1, 10, 11, 12, 24, 25}, 1, 1, false, {0}, 0},
        ChainCase{"ChainHeadWonKeepsBriefing", 10, 1, {1, 2, 11, 12, 24, 25}, 1, 0, false, {}, 0},
        ChainCase{"ChainHeadFailed", 10, -1, {1, 2, 11, 12, 24, 25, 60}, 255, -1, true, {1, 3}, 0},
        ChainCase{"InsideChainWon", 11, 1, {1, 2, 10, 12, 24, 25}, 1, 0, false, {}, 0},
        ChainCase{"FailureAllowedStays", 25, -1, {1, 2, 10, 11, 12, 24, 25}, 0, 0, false, {1}, 0},
        ChainCase{
            "LastOfChainFailedLoses", 24, -1, {1, 2, 10, 11, 12, 25, 61}, 255, -1, true, {1, 3}, 0},
        ChainCase{"Aborted", 1, 0, {1, 2, 10, 11, 12, 24, 25}, 0, 0, false, {}, 0}),
    [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// A failed mission outside any chain that may be failed stays open with its briefing, so it
// can be played again; it releases what its failure opens, as any failed mission outside a
// chain does, once: failed again, it opens nothing a second time.
TEST_F(CampaignChainTest, AFailedStandAloneMissionThatMayFailCanBePlayedAgain) {
    m(4).fail_unlocks[0] = 30;
    m(4).fail_unlocks[1] = 31;
    add_open_mission(4);
    incoming_count = 0;
    finish(4, -1);
    EXPECT_EQ(open_list(), (std::vector<int>{4, 30, 31}));
    EXPECT_EQ(m(4).result, 0);
    EXPECT_EQ(mission_status, 0);  // the front end keeps the briefing
    EXPECT_FALSE(campaign_lost);
    // Mission 30 is played and won meanwhile; 31 is still open.
    finish(30, 1);
    ASSERT_EQ(open_list(), (std::vector<int>{4, 31}));
    // 30 is no longer in the list, so a look there for duplicates would open it again; the earlier
    // release has to be remembered in some other way.
    finish(4, -1);
    EXPECT_EQ(open_list(), (std::vector<int>{4, 31}));
    EXPECT_EQ(mission_status, 0);
}

// Its prerequisites not won, it releases nothing.
TEST_F(CampaignChainTest, AFailedStandAloneMissionThatMayFailWithoutItsPrerequisitesOpensNothing) {
    m(4).fail_unlocks[0] = 30;
    m(4).prerequisites[0] = 20;
    add_open_mission(4);
    finish(4, -1);
    EXPECT_EQ(open_list(), (std::vector<int>{4}));
    EXPECT_EQ(mission_status, 0);
}

TEST_F(CampaignChainTest, ChainHeadWonHandsItsUnlocksAndBriefingToTheSuccessor) {
    chain({10, 11, 12});
    m(10).win_unlocks[0] = 50;
    m(10).prerequisites[0] = 3;
    add_open_mission(10);
    mission_list[0].number = 10;
    mission_list_count = 1;
    mission_stats_slot = 1;
    finish(10, 1);
    // The filed entry, the unlocks and the prerequisites pass to 11, which becomes the head of
    // what remains. 12 has to follow to the new head, or it would still name a mission that is
    // over.
    EXPECT_EQ(mission_list[0].number, 11);
    EXPECT_EQ(m(11).win_unlocks[0], 50);
    EXPECT_EQ(m(11).prerequisites[0], 3);
    EXPECT_EQ(m(11).chain_head, 11);
    EXPECT_EQ(m(12).chain_head, 11);
}

TEST_F(CampaignChainTest, AFailedChainMarksEveryLaterMissionFailed) {
    chain({10, 11, 12});
    add_open_mission(10);
    // The failure is in the middle, yet head 10 is marked along with 11 and 12: the chain fails as
    // a whole.
    finish(11, -1);
    EXPECT_EQ(m(10).result, 255);
    EXPECT_EQ(m(11).result, 255);
    EXPECT_EQ(m(12).result, 255);
}

// Each mission runs from the fixed seed, its level's pre-run turns too.
TEST_F(CampaignChainTest, MissionsBeforeTheEndRunStraightOn) {
    add_open_mission(84);
    // Unlike the fixed seed, so a start from 0xd15c1234 shows that the seed was set while the
    // mission ended.
    random_seed = 5;
    finish(84, 1);
    // 84 leads to 88 and 88 to 101. The successor takes over slot 1 directly, as add_open_mission
    // gives neither of them a place.
    EXPECT_EQ(current_mission, 88);
    EXPECT_EQ(open_missions[1], 88);
    EXPECT_EQ(maps_changed, (std::vector<uint16_t>{11}));
    EXPECT_EQ(missions_started, 1);
    EXPECT_EQ(movies, (std::vector<int>{0}));
    random_seed = 5;
    finish(88, 1);
    EXPECT_EQ(current_mission, 101);
    EXPECT_EQ(open_missions[1], 101);
    EXPECT_EQ(maps_changed, (std::vector<uint16_t>{11, 65}));
    EXPECT_EQ(missions_started, 2);
    EXPECT_EQ(seeds_at_start, (std::vector<uint32_t>{0xd15c1234u, 0xd15c1234u}));
}

// What the screen shows between the two missions: the one just won is cleared away before
// anything else, the movie and the next mission's map come after.
TEST_F(CampaignChainTest, AMissionThatRunsStraightOnClearsTheScreenFirst) {
    // 84 plays the win movie and sets the screen mode again before its map; 88 and 100 go from the
    // cleared screen directly to map 65.
    const struct {
        uint16_t won;
        std::vector<std::string> calls;
    } cases[] = {
        {84, {"clear", "movie 0", "mode", "map 11", "border", "start"}},
        {88, {"clear", "map 65", "border", "start"}},
        {100, {"clear", "map 65", "border", "start"}},
    };
    // These hooks write to one shared log, as separate lists could not show the order between
    // them.
    front_end_hooks.clear_and_present_screen = [] { note_call("clear"); };
    front_end_hooks.setup_screen_mode = [](uint16_t) { note_call("mode"); };
    front_end_hooks.change_map = [](uint16_t map) {
        note_call("map " + std::to_string(map));
        return 1;
    };
    campaign_hooks.play_result_movie = [](uint8_t kind) {
        note_call("movie " + std::to_string(kind));
    };
    campaign_hooks.fade_map_border = [] { note_call("border"); };
    campaign_hooks.start_next_mission = [] {
        note_call("start");
        return 1;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won);
        // Mission 88 is never opened from the list: it is reached from 84 alone.
        std::memset(open_missions, 0, sizeof open_missions);
        open_missions[1] = static_cast<int16_t>(c.won);
        call_log().clear();
        finish(c.won, 1);
        EXPECT_EQ(call_log(), c.calls);
    }
}

TEST_F(CampaignChainTest, AMissionNeverOpenedEndsWithoutTouchingTheList) {
    add_open_mission(1);
    // Mission 7 has no slot in the list, so even a win must not write its result.
    finish(7, 1);
    EXPECT_EQ(open_list(), (std::vector<int>{1}));
    EXPECT_EQ(m(7).result, 0);
}

// The squad: agent slots 0 and 1 died, 2 and 3 came back with new weapons.
TEST_F(CampaignChainTest, DeadAgentsLeaveTheRosterAndSurvivorsMoveUp) {
    agent_count = 4;
    for (int j = 0; j < 4; ++j) {
        const int16_t i = allocate_thing();
        Thing* t = thing_at(i);
        t->type = THING_TYPE_PERSON;
        t->subtype = 1;
        // Bit 22 is carried in the world but not kept: agent 2 holds bits 22 and 2, and the roster
        // gets bit 2 alone.
        t->weapons = (1u << 22) | (1u << j);
        t->mods = static_cast<uint16_t>(0x100 + j);
        t->flags = j < 2 ? uint32_t{THING_FLAG_DESTROYED} : 0u;
        players[0].agents[j] = i;
        // The count of weapon 0 for agent j. Agent 3 has 3 of it, which must turn up in roster
        // entry 1, where that agent moves after the two deaths.
        players[0].weapon_counts[0][j] = static_cast<uint8_t>(j);
    }
    const uint8_t before = roster_count;
    finish(1, 0);
    EXPECT_EQ(roster_count, before - 2);
    EXPECT_EQ(roster_weapons[0], 1u << 2);
    EXPECT_EQ(roster_weapons[1], 1u << 3);
    EXPECT_EQ(roster_mods[1], 0x103);
    EXPECT_EQ(roster_stacks[1][0], 3);
    EXPECT_EQ(players[0].agent_weapons[1], 1u << 3);
}

TEST_F(CampaignChainTest, PersuadedPeopleAndCarriedItemsArePaidFor) {
    player_group = 4;
    struct Paid {
        uint8_t kind;
        int32_t credits;
        int8_t staff;
        int roster;
    };
    // Kind 1 pays 1000 and also joins the roster, 10 joins the research staff without pay, and 2,
    // 3 and 7 bring money alone: 1000, 150 and 100.
    for (const Paid& p : {Paid{1, 1000, 0, 1}, Paid{2, 1000, 0, 0}, Paid{3, 150, 0, 0},
                          Paid{10, 0, 1, 0}, Paid{7, 100, 0, 0}}) {
        // Removes the people of the last round, who would otherwise be paid for again.
        reset_thing_pools();
        credits = 0;
        research_staff = 0;
        new_roster();
        const uint8_t before = roster_count;
        Thing* t = thing_at(allocate_thing());
        t->type = THING_TYPE_PERSON;
        t->subtype = p.kind;
        t->flags = THING_FLAG_PERSUADED;
        t->effective_group = 4;
        Thing* other = thing_at(allocate_thing());  // persuaded by someone else
        other->type = THING_TYPE_PERSON;
        other->subtype = p.kind;
        other->flags = THING_FLAG_PERSUADED;
        // Not the player's group 4; were this one counted too, kind 1 would give 2000.
        other->effective_group = 5;
        finish(1, 0);
        EXPECT_EQ(credits, p.credits) << int{p.kind};
        EXPECT_EQ(research_staff, p.staff) << int{p.kind};
        EXPECT_EQ(roster_count, before + p.roster) << int{p.kind};
    }
    reset_thing_pools();
    credits = 0;
    Thing* agent = thing_at(allocate_thing());
    agent->type = THING_TYPE_PERSON;
    agent->flags = THING_FLAG_PLAYER_AGENT;
    const int16_t item = allocate_simple_thing();
    simple_thing_at(item)->type = THING_TYPE_CARRIED_ITEM;
    simple_thing_at(item)->owner = static_cast<uint16_t>(agent->index);
    // Worth 100 credits a unit, so 7 gives 700.
    simple_thing_at(item)->value2 = 7;
    credit_collected_items();
    EXPECT_EQ(credits, 700);
}

TEST_F(CampaignChainTest, AnEmptyRosterLosesEvenAWonCampaign) {
    add_open_mission(1);
    roster_count = 0;
    // The mission is won and a message still waits, yet with nobody in the roster the campaign
    // ends as lost.
    add_incoming_message(MESSAGE_MAIL, -1);
    finish(1, 1);
    EXPECT_TRUE(campaign_lost);
    EXPECT_EQ(movies.back(), 3);
}

}  // namespace
