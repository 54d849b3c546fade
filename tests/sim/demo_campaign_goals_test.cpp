// The demo campaign's goals as a player finds them: what each briefing says of where its goal
// lies is where the objective's area is (north is the map's +z, where the scanner's compass
// arrow points, and east its +x), an agent who stops in the gate's opening or before the
// tower's foot is there, and the ticker names every mission's goal, THE TOWER's too, which
// follows THE LAST GATE without a briefing of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/weapon_kinds.h"
#include "sim/group_counts.h"
#include "sim/objectives.h"
#include "sim/projectiles.h"
#include "sim/thing_lists.h"
#include "tests/fixtures/demo_campaign.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

using namespace fixtures;

constexpr uint16_t kFirstContact = 104;

struct Point {
    double x, z;  // cells
};

const std::vector<MissionSpec>& missions_of_campaign() {
    static const std::vector<MissionSpec> missions = demo_campaign_missions();
    return missions;
}

const std::vector<ObjectiveSpec>& objectives_of_campaign() {
    static const std::vector<ObjectiveSpec> objectives = demo_campaign_objectives();
    return objectives;
}

const ObjectiveSpec& goal_of(uint16_t mission) {
    return objectives_of_campaign().at(missions_of_campaign().at(mission).success_chain);
}

Point point_of(const ObjectiveSpec& o) {
    return {o.x / 256.0, o.z / 256.0};
}

// The middle of the squad where the first level places it.
Point squad_start() {
    Point sum{0, 0};
    int agents = 0;
    for (const LevelThingSpec& t : demo_first_level().things) {
        if (t.record.type != THING_TYPE_PERSON || t.record.home_group != kDemoAgentGroup) continue;
        sum.x += (t.record.x >> 8) / 256.0;
        sum.z += (t.record.z >> 8) / 256.0;
        ++agents;
    }
    return {sum.x / agents, sum.z / agents};
}

Point middle_of(const DemoBlock& b) {
    return {(b.x0 + b.x1) / 2.0, (b.z0 + b.z1) / 2.0};
}

// The briefing's words in one line, whatever the lines it is written in.
std::string briefing_of(uint16_t mission) {
    char name[16];
    std::snprintf(name, sizeof name, "MISS%03u.TXT",
                  missions_of_campaign().at(mission).briefing_text);
    std::vector<ArchiveMember> members = demo_front_end_text_members();
    for (ArchiveMember& m : demo_campaign_text_members()) members.push_back(m);
    for (const ArchiveMember& m : members) {
        if (m.name != name) continue;
        std::string text;
        for (uint8_t c : m.bytes) {
            const char k = c == '\r' || c == '\n' ? ' ' : static_cast<char>(c);
            if (k != ' ' || (!text.empty() && text.back() != ' ')) text += k;
        }
        return text;
    }
    ADD_FAILURE() << "no briefing " << name;
    return {};
}

// The compass point from one place to another, in eight sectors.
std::string compass(Point from, Point to) {
    static const char* const kNames[8] = {"north", "north-east", "east", "south-east",
                                          "south", "south-west", "west", "north-west"};
    const double degrees = std::atan2(to.x - from.x, to.z - from.z) * 180.0 / 3.14159265358979;
    const int sector = static_cast<int>(std::floor((degrees + 22.5 + 360.0) / 45.0)) % 8;
    return kNames[sector];
}

// The side of the block a place outside it lies on, seen along the side ("" when it lies off
// the block's corners).
std::string side_of(const DemoBlock& b, Point p) {
    const bool across_x = p.x >= b.x0 && p.x <= b.x1, across_z = p.z >= b.z0 && p.z <= b.z1;
    if (across_x && p.z < b.z0) return "south";
    if (across_x && p.z > b.z1) return "north";
    if (across_z && p.x < b.x0) return "west";
    if (across_z && p.x > b.x1) return "east";
    return "";
}

// The block's corner nearest the place.
std::string corner_of(const DemoBlock& b, Point p) {
    const bool north = std::abs(p.z - b.z1) < std::abs(p.z - b.z0);
    const bool east = std::abs(p.x - b.x1) < std::abs(p.x - b.x0);
    return std::string(north ? "north" : "south") + (east ? "-east" : "-west");
}

// Which end of its side a place beside a west or east side lies at.
std::string end_of(const DemoBlock& b, Point p) {
    return p.z < (b.z0 + b.z1) / 2.0 ? "south" : "north";
}

TEST(DemoCampaignGoalsTest, EachBriefingSaysWhereItsGoalLiesAsTheCompassShowsIt) {
    const DemoBlock& office = kDemoBlocks[0];
    const DemoBlock& depot = kDemoBlocks[1];
    const DemoBlock& tower = kDemoBlocks[2];
    const Point squad = squad_start();
    const Point meeting = point_of(goal_of(kFirstContact));
    const Point door = point_of(goal_of(kDemoFailableMission));
    const Point gate = point_of(goal_of(kDemoBeforeLastMission));
    const Point foot = point_of(goal_of(kDemoLastMission));
    struct Claim {
        uint16_t mission;
        const char* words;  // %s: what the places give
        std::string given;
    };
    const Claim claims[] = {
        {kFirstContact, "%s of where your squad starts", compass(squad, meeting)},
        {kFirstContact, "office block %s of it", compass(squad, middle_of(office))},
        {kFirstContact, "in front of the %s corner of the office block",
         corner_of(office, meeting)},
        {kDemoFailableMission, "office block %s of the meeting point",
         compass(meeting, middle_of(depot))},
        {kDemoFailableMission, "%s end of the block's", end_of(depot, door)},
        {kDemoFailableMission, "block's %s side", side_of(depot, door)},
        {kDemoBeforeLastMission, "%s of where your squad starts", compass(squad, gate)},
        {kDemoBeforeLastMission, "tall tower %s of your squad", compass(squad, middle_of(tower))},
        {kDemoBeforeLastMission, "on its %s side", side_of(tower, foot)},
        {kDemoLastMission, "tower %s of your squad", compass(squad, middle_of(tower))},
        {kDemoLastMission, "on its %s side", side_of(tower, foot)},
    };
    for (const Claim& c : claims) {
        ASSERT_FALSE(c.given.empty()) << c.words;
        char words[128];
        std::snprintf(words, sizeof words, c.words, c.given.c_str());
        const std::string briefing = briefing_of(c.mission);
        EXPECT_NE(briefing.find(words), std::string::npos)
            << "mission " << c.mission << " should say \"" << words << "\": " << briefing;
    }
}

// FIRST CONTACT's briefing warns of the guards as the level arms and places them: they turn on
// an agent who shows a drawn weapon; the one with the laser, the others, and their gun by the
// gate stand where the briefing says; and the police car their officer drives is named, as its
// wreck is what a fight beside the ring road sets burning by the squad.
TEST(DemoCampaignGoalsTest, FirstContactsBriefingSaysWhereTheGuardsWhoFireStand) {
    constexpr uint8_t kPoliceKind = 2;
    const LevelFileSpec level = demo_first_level();
    const Point squad = squad_start();
    const std::string briefing = briefing_of(kFirstContact);
    ASSERT_NE(level.groups[kDemoGuardGroup].armed_hostile_groups & (1u << kDemoAgentGroup), 0u);
    std::vector<std::string> claims = {"fire on any agent who shows a drawn weapon"};
    int others = 0;
    bool officer = false;
    for (const LevelThingSpec& t : level.things) {
        const Thing& r = t.record;
        if (r.home_group != kDemoGuardGroup) continue;
        const std::string where = compass(squad, {(r.x >> 8) / 256.0, (r.z >> 8) / 256.0});
        if (r.type == THING_TYPE_MINE && r.subtype == kSentryGunKind) {
            claims.push_back("gun watches the gate " + where + " of your squad");
        } else if (r.type != THING_TYPE_PERSON) {
            continue;
        } else if (r.subtype == kPoliceKind) {
            officer = true;
        } else if (r.weapons & weapon_bit(WEAPON_LASER)) {
            claims.push_back("guard with a laser stands " + where + " of your squad");
        } else {
            ++others;
            claims.push_back("walk " + where + " of your squad");
        }
    }
    ASSERT_EQ(others, 2) << "the briefing speaks of two more";
    claims.push_back("two more walk");
    if (officer) claims.push_back("police car that drives the ring road is theirs");
    for (const std::string& words : claims)
        EXPECT_NE(briefing.find(words), std::string::npos)
            << "it should say \"" << words << "\": " << briefing;
}

class DemoGoalAreaTest : public EffectWorldTest {
  protected:
    void SetUp() override {
        EffectWorldTest::SetUp();
        used_objective_count = 1;
        std::memset(players, 0, sizeof(Player) * kMaxPlayers);
        std::memset(thing_lists, 0, sizeof thing_lists);
        std::memset(group_counts, 0, sizeof group_counts);
        agent_ = add_thing(THING_TYPE_PERSON, 1, 10, 10);
        Thing& a = *thing_at(agent_);
        a.home_group = a.effective_group = kDemoAgentGroup;
        a.flags |= THING_FLAG_PLAYER_AGENT;
        thing_lists[kGroupListBase + kDemoAgentGroup] = static_cast<uint16_t>(agent_);
        ++group_counts[kDemoAgentGroup].living;
    }
    // The campaign's objective as the missions file holds it; its index.
    static uint16_t load(const ObjectiveSpec& spec) {
        const uint16_t i = used_objective_count++;
        const Bytes record = objective_record(spec);
        std::memcpy(&used_objectives[i], record.data(), sizeof(Objective));
        return i;
    }
    // Whether an agent standing there meets the objective.
    bool met_at(uint16_t objective, Point p) const {
        thing_at(agent_)->x = static_cast<int32_t>(p.x * 65536);
        thing_at(agent_)->z = static_cast<int32_t>(p.z * 65536);
        used_objectives[objective].status = 0;
        return evaluate_objective(objective, 0) == 1;
    }
    int16_t agent_ = 0;
};

// Where a player stops when the briefing says "into the gate" or "the foot of the tower": the
// road's opening between the paved squares either side of the gate (the gate's cell and the
// one south of it), and the ground before the tower's south side, two cells deep along its
// middle. A cell short of them is not there.
TEST_F(DemoGoalAreaTest, AnAgentWhoStopsAtTheGateOrTheTowersFootIsThere) {
    const DemoBlock& tower = kDemoBlocks[2];
    const double gate_west = kDemoGateX, gate_east = kDemoGateX + 1.0;
    const double tower_middle = (tower.x0 + tower.x1) / 2.0;
    const struct {
        uint16_t mission;
        std::vector<Point> there;
        Point short_of;
    } goals[] = {
        {kDemoBeforeLastMission,
         {{gate_west, kDemoGateZ - 1.0},
          {gate_east, kDemoGateZ - 1.0},
          {(gate_west + gate_east) / 2, kDemoGateZ - 1.0},
          {gate_west, kDemoGateZ + 1.0},
          {gate_east, kDemoGateZ + 1.0}},
         {kDemoGateX + 0.5, kDemoGateZ - 2.0}},
        {kDemoLastMission,
         {{tower_middle - 0.5, tower.z0 - 2.0},
          {tower_middle + 0.5, tower.z0 - 2.0},
          {tower_middle, tower.z0 - 2.0},
          {tower_middle - 1.0, tower.z0}},
         {tower_middle, tower.z0 - 3.0}},
    };
    for (const auto& g : goals) {
        const uint16_t o = load(goal_of(g.mission));
        for (const Point& p : g.there)
            EXPECT_TRUE(met_at(o, p)) << "mission " << g.mission << " at " << p.x << ", " << p.z;
        EXPECT_FALSE(met_at(o, g.short_of)) << "mission " << g.mission;
    }
}

TEST(DemoCampaignGoalsTest, TheTickerNamesEveryGoalAndTheLastGatesBriefingNamesTheTower) {
    const std::vector<std::string> lines = demo_objective_text_lines();
    const struct {
        uint16_t mission;
        const char* named;  // a word the ticker's line holds
    } goals[] = {{kFirstContact, "COURIER"},
                 {kDemoFailableMission, "DEPOT"},
                 {kDemoBeforeLastMission, "GATE"},
                 {kDemoBeforeLastMission, "TOWER"},
                 {kDemoLastMission, "TOWER"}};
    for (const auto& g : goals) {
        const uint8_t line = goal_of(g.mission).message;
        ASSERT_GE(line, 1) << "mission " << g.mission << " leaves the ticker to the kind's text";
        ASSERT_LE(line, lines.size());
        EXPECT_NE(lines[line - 1u].find(g.named), std::string::npos)
            << "mission " << g.mission << ": " << lines[line - 1u];
    }
    EXPECT_NE(briefing_of(kDemoBeforeLastMission).find("THE TOWER follows at once"),
              std::string::npos);
}

}  // namespace
