#include "game/level_preparation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "call_log.h"
#include "frontend/network_setup.h"
#include "game/frame_loop.h"
#include "game/level_loader.h"
#include "gfx/mouse_pointer.h"
#include "level_world_fixture.h"
#include "mission_ui/input_channels.h"
#include "platform/clock.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/person_kinds.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "sim/collision_vectors.h"
#include "sim/group_counts.h"
#include "sim/level_start.h"
#include "sim/persuasion.h"
#include "sim/weapon_flamer.h"
#include "view/light_dynamic.h"

namespace {

using fixtures::level_command;
using fixtures::level_person;
using fixtures::LevelFileSpec;

constexpr uint16_t kPreparedMap = 5;
constexpr uint8_t kAgentGroup = 1;

// game_random draws taken since the seed was `from`; -1 past 10000.
int32_t draws_since(uint32_t from) {
    ReferenceRandom reference{from};
    for (int32_t n = 0; n <= 10000; ++n) {
        if (reference.seed == random_seed) return n;
        reference.next();
    }
    return -1;
}

class LevelPreparationTest : public LevelWorldTest {
  protected:
    void SetUp() override {
        LevelWorldTest::SetUp();
        write_map(kPreparedMap, fixtures::MapFileSpec{});
        ASSERT_EQ(change_map(kPreparedMap), 1);
        write_prototypes(PrototypeFileBuilder::cube(64, 30));
        players[0].chosen_agents = 15;
        mission_table_[1].map = kPreparedMap;
        mission_table_[1].level = 1;
        missions = mission_table_;
        mission_count = 2;
        current_mission = 1;
    }

    // A level of `agents` kind-1 people of the agents' group and `others` of group 4.
    void load_people(int agents, int others, uint32_t version = 17) {
        LevelFileSpec spec;
        spec.version = version;
        spec.player_groups[0] = kAgentGroup;
        for (int i = 0; i < agents; ++i)
            spec.things.push_back(
                {level_person(static_cast<int16_t>(100 + i), 1, kAgentGroup, 40 + i, 40)});
        for (int i = 0; i < others; ++i)
            spec.things.push_back({level_person(static_cast<int16_t>(200 + i), 4, 4, 40 + i, 50)});
        write_level(map_number, 1, spec);
        ASSERT_EQ(load_level(-1), 1);
    }
    static int count_people(uint8_t group) {
        int n = 0;
        for (int16_t i : used_things(THING_TYPE_PERSON)) n += thing_at(i)->home_group == group;
        return n;
    }

    Mission mission_table_[2] = {};
};

TEST_F(LevelPreparationTest, TheSquadIsFieldedFromTheLevelsAgents) {
    const struct {
        uint8_t chosen, controllers;
        int agents;
    } cases[] = {{3, 0, 2}, {15, 0, 4}, {5, 0, 4}, {7, 0, 3}, {1, 0, 1}, {15, 1, 2}, {1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.chosen) << " " << int(c.controllers));
        ASSERT_EQ(change_map(kPreparedMap), 1);
        std::memset(players, 0, sizeof players);
        players[0].chosen_agents = c.chosen;
        players[0].controller_agents = c.controllers;
        load_people(4, 2);
        prepare_level();
        EXPECT_EQ(agent_count, c.agents);
        EXPECT_EQ(count_people(kAgentGroup), c.agents);  // the others of the group are gone
        EXPECT_EQ(count_people(4), 2);
        for (int slot = 0; slot < 4; ++slot) {
            const int32_t agent = players[0].agents[slot];
            if (slot >= c.agents) {
                EXPECT_EQ(agent, 0);
                continue;
            }
            ASSERT_TRUE(is_thing_index(agent));
            const Thing* t = thing_at(agent);
            EXPECT_TRUE(t->flags & THING_FLAG_PLAYER_AGENT);
            EXPECT_EQ(t->comcur, slot);
            EXPECT_EQ(start_positions[0][slot][0], t->x >> 8);
            const bool controlled = slot <= players[0].controller_agents;
            EXPECT_EQ((t->flags & THING_FLAG_SQUAD_MEMBER) != 0, controlled);
            EXPECT_EQ(players[0].controlled_agents[slot], controlled ? agent : 0);
        }
        EXPECT_EQ(player_group, kAgentGroup);
        EXPECT_EQ(game_turn, 1u);
    }
}

TEST_F(LevelPreparationTest, WithoutAgentsInTheLevelTheSquadIsCreatedAtTheStartCell) {
    players[0].agent_weapons[0] = 1u << 1;                 // weapon 2
    players[0].agent_weapons[1] = (1u << 11) | (1u << 4);  // weapons 12 and 5
    players[0].agent_mods[1] = 0x123;
    players[0].weapon_timers[2][7] = 9;
    load_people(0, 1);
    prepare_level();
    EXPECT_EQ(agent_count, 4);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const Thing* t = thing_at(players[0].agents[slot]);
        EXPECT_EQ(t->x, (45 + slot) * 65536);  // one cell further east each
        EXPECT_EQ(t->z, 46 * 65536);
        EXPECT_EQ(t->home_group, kAgentGroup);  // the player's group from the level
        EXPECT_EQ(t->flags, THING_FLAG_PLAYER_AGENT | (slot == 0 ? THING_FLAG_SQUAD_MEMBER : 0u));
        EXPECT_EQ(t->weapons, players[0].agent_weapons[slot] | (1u << 22));
        EXPECT_EQ(t->mods, players[0].agent_mods[slot]);
        EXPECT_EQ(t->comcur, slot);
        for (uint8_t timer : players[0].weapon_timers[slot]) EXPECT_EQ(timer, 0);
    }
    EXPECT_EQ(players[0].agent_weapon_bytes[0], 2);
    EXPECT_EQ(players[0].agent_weapon_bytes[1], 5);
    // Weapon 12 is the first stackable weapon: 4 of it for the agent carrying it.
    EXPECT_EQ(players[0].weapon_counts[0][1], 4);
    EXPECT_EQ(players[0].weapon_counts[0][0], 0);
    EXPECT_EQ(players[0].weapon_counts[1][1], 0);
}

// Fielded from the level or created anew, an agent whose slot has no controller in a network
// game starts dead and stays so.
TEST_F(LevelPreparationTest, NetworkSlotsWithoutAControllerStartDead) {
    for (bool created : {false, true}) {
        SCOPED_TRACE(created ? "created" : "fielded");
        ASSERT_EQ(change_map(kPreparedMap), 1);
        network_game = 1;
        active_players = 1;
        players[0].controller_agents = 1;
        load_people(4, 0);
        prepare_level();
        if (created) create_player_agents(0, 1);
        EXPECT_EQ(agent_count, 4);
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            const Thing* t = thing_at(players[0].agents[slot]);
            const bool controlled = slot <= 1;
            EXPECT_EQ(players[0].controlled_agents[slot], controlled ? players[0].agents[slot] : 0);
            EXPECT_EQ((t->flags & THING_FLAG_HIDDEN) != 0, !controlled);
            EXPECT_EQ((t->flags & THING_FLAG_DESTROYED) != 0, !controlled);
            EXPECT_EQ(t->state, controlled ? 0 : 13);
        }
        network_game = 0;
    }
}

// A level, the one the restart key starts again included, starts with nothing of what the
// player pressed before it: no mouse press latched, no direction held or run, no tap towards a
// double one, on any of the player's channels.
TEST_F(LevelPreparationTest, NothingPressedBeforeTheLevelActsInIt) {
    load_people(4, 0);
    left_pressed = right_pressed = middle_pressed = 1;
    for (int channel = 0; channel < kAgentSlots; ++channel) {
        AgentControl& c = local_agent_input(channel);
        c.dx = 1;
        c.dz = -1;
        c.buttons = kButtonUse;
        c.extra = kExtraRun;
        c.last_direction = c.direction = 2;
        c.tap_turn = 600;
    }
    prepare_level();
    EXPECT_EQ(left_pressed, 0);
    EXPECT_EQ(right_pressed, 0);
    EXPECT_EQ(middle_pressed, 0);
    for (int channel = 0; channel < kAgentSlots; ++channel) {
        SCOPED_TRACE(channel);
        const AgentControl& c = local_agent_input(channel);
        EXPECT_EQ(c.dx, 0);
        EXPECT_EQ(c.dz, 0);
        EXPECT_EQ(c.buttons, 0);
        EXPECT_EQ(c.extra, 0);
        EXPECT_EQ(c.direction, 0);
        EXPECT_EQ(c.tap_turn, 0);
    }
}

TEST_F(LevelPreparationTest, RainComesWithAMultipleOfFourThingsExceptOnSomeMaps) {
    const struct {
        uint16_t map;
        int things;
        uint16_t weather_before, weather_after;
        int32_t draws;
    } cases[] = {
        {kPreparedMap, 12, WEATHER_NONE, WEATHER_RAIN, 333},
        {kPreparedMap, 13, WEATHER_RAIN, WEATHER_NONE, 0},
        {30, 12, WEATHER_NONE, WEATHER_NONE, 0},
        {11, 12, WEATHER_SNOW, WEATHER_SNOW, 0},  // the harbour keeps the weather it had
        {65, 13, WEATHER_RAIN, WEATHER_RAIN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        write_map(c.map, fixtures::MapFileSpec{});
        ASSERT_EQ(change_map(c.map), 1);
        mission_table_[1].map = static_cast<uint8_t>(c.map);
        load_people(0, c.things);  // four more agents are created after the weather
        weather = c.weather_before;
        const uint32_t seed = random_seed;
        init_level();
        EXPECT_EQ(weather, c.weather_after);
        EXPECT_EQ(draws_since(seed), c.draws);
    }
}

TEST_F(LevelPreparationTest, PreRunTurnsRunTheWorldBeforePlay) {
    for (uint8_t turns : {uint8_t{0}, uint8_t{3}}) {
        ASSERT_EQ(change_map(kPreparedMap), 1);
        mission_table_[1].pre_run_turns = turns;
        load_people(4, 0);
        prepare_level();
        EXPECT_EQ(game_turn, 1u + turns);
    }
}

TEST_F(LevelPreparationTest, LevelStartBringsPeopleIntoTheirFirstState) {
    LevelFileSpec spec;
    spec.player_groups[0] = kAgentGroup;
    Thing hard = level_person(300, 3, 2, 40, 40);
    hard.first_command = 1;  // hard as agent, stop, then wander at 3
    hard.anim_kind = 1;
    hard.facing = 2;
    hard.route = 5;
    hard.TARG2 = 7;
    hard.current_weapon = 4;
    hard.previous_target = 9;
    hard.area_command = 2;
    hard.flags2 = THING_FLAG2_ON_STRUCTURE;
    Thing dead = level_person(301, 3, 2, 41, 40);
    dead.flags = THING_FLAG_DESTROYED;
    Thing plain = level_person(302, 3, 2, 42, 40);
    plain.first_command = 3;
    spec.things = {{hard}, {dead}, {plain}, {level_person(100, 1, kAgentGroup, 45, 45)}};
    spec.commands = {Command{}, level_command(136, 2), level_command(144, 3), level_command(0, 0)};
    write_level(kPreparedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    Thing* h = thing_at(find_thing_by_serial(1300, 1));
    h->frame = static_cast<uint16_t>(h->frame + 1);  // one frame into its animation
    init_level();

    EXPECT_EQ(h->first_command, 3);
    EXPECT_EQ(h->comcur, 3);
    EXPECT_TRUE(h->flags & THING_FLAG_RESTART_COMMAND);
    EXPECT_EQ(h->reserve, person_kinds[1].base_reserve);
    EXPECT_EQ(h->reserve_max, person_kinds[1].base_reserve);
    EXPECT_EQ(h->state, 0);
    EXPECT_EQ(h->route, 0);
    EXPECT_EQ(h->TARG2, 0);
    EXPECT_EQ(h->current_weapon, 0);
    EXPECT_EQ(h->previous_target, 0);
    EXPECT_EQ(h->area_command, 0);
    EXPECT_TRUE(h->weapons & (1u << 22));
    EXPECT_EQ(h->flags2 & THING_FLAG2_ON_STRUCTURE, 0u);
    // Animation kind 0, one frame in as before.
    EXPECT_EQ(h->anim_kind, 0);
    EXPECT_EQ(h->anim_base, test_person_anim(3, 0) - 1);
    EXPECT_EQ(h->frame, test_anim_start(test_person_anim(3, 0) + 2u) + 1);
    EXPECT_EQ(thing_at(find_thing_by_serial(1301, 1))->state, 13);
    EXPECT_EQ(group_counts[2].living, 2);  // the dead one is not counted
    EXPECT_EQ(group_counts[kAgentGroup].living, 1);
    EXPECT_EQ(faded_map_number, kPreparedMap);
    EXPECT_EQ(persuaded_count, 1);
}

TEST_F(LevelPreparationTest, TheLastLevelsFlashesAreNotTakenOutOfTheNewLevelsLights) {
    load_people(4, 0);
    next_full_light = 5;  // the new level's four lights
    const uint16_t full_lights_loaded = next_full_light;
    // A flash the last level's final turn placed, at a light the new level's lights now use.
    dynamic_lights[1] =
        DynamicLight{static_cast<uint16_t>(full_lights_loaded - 1), 64 * 256, 100, 64 * 256, 0};
    dynamic_light_count = 2;
    init_level();
    EXPECT_EQ(dynamic_light_count, 1);
    // The first turn takes nothing of the level's away.
    remove_dynamic_lights();
    EXPECT_EQ(next_full_light, full_lights_loaded);
}

// Flames still alight when the last level ended went with its effects: the new level's stream
// lights the ground from its own first flame.
TEST_F(LevelPreparationTest, ALevelStartsWithNoFlamerFlameAlight) {
    load_people(4, 0);
    live_flamer_flames = 7;
    init_level();
    EXPECT_EQ(live_flamer_flames, 0);
}

TEST_F(LevelPreparationTest, SpareCollisionVectorsAreChainedIntoTheirFreeLists) {
    load_people(4, 0);
    chain_spare_col_vects();
    // The map uses record 0 of each; records 1 to 1000 and 1 to 600 are its spares, pushed in
    // turn, so each list runs from its last spare down to its first.
    EXPECT_EQ(free_col_vect_link, 1000);
    EXPECT_EQ(free_col_vect, 600);
    const auto* links = reinterpret_cast<const uint8_t*>(col_vects_list);
    const auto* vectors = reinterpret_cast<const uint8_t*>(col_vects);
    EXPECT_EQ(record_field<uint16_t>(links + 1000 * 6, 2), 999);
    EXPECT_EQ(record_field<uint16_t>(links + 1 * 6, 2), 0);
    EXPECT_EQ(record_field<int16_t>(vectors + 600 * 14, 12), 599);
    EXPECT_EQ(record_field<int16_t>(vectors + 1 * 14, 12), 0);
}

TEST_F(LevelPreparationTest, AlliesShareATruceAndAColour) {
    colour_green = 10;
    colour_red = 11;
    colour_white = 12;
    colour_magenta = 13;
    const struct {
        uint8_t active;
        uint8_t teams[4];
        uint8_t colours[4];
    } cases[] = {
        {0x7, {1, 1, 0, 0}, {10, 10, 11, 0}},
        {0x7, {0, 0, 0, 0}, {10, 11, 12, 0}},
        {0xB, {2, 0, 0, 2}, {10, 11, 0, 10}},  // player 2 is not in the game
    };
    for (const auto& c : cases) {
        std::memset(groups, 0, sizeof groups);
        std::memset(player_alliances, 0, sizeof player_alliances);
        active_players = c.active;
        for (int p = 0; p < 4; ++p) {
            player_teams[p] = c.teams[p];
            player_groups[p] = static_cast<uint8_t>(p + 1);
            groups[p + 1].enemy_groups = groups[p + 1].armed_hostile_groups = 0xFF;
        }
        truce_allied_groups();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(player_alliances[p], c.colours[p]) << p;
    }
    // The last case: groups 1 and 4 (players 0 and 3, team 2) keep a truce both ways.
    EXPECT_EQ(groups[1].truce_groups, 1u << 4);
    EXPECT_EQ(groups[4].truce_groups, 1u << 1);
    EXPECT_EQ(groups[1].enemy_groups, 0xFFu & ~(1u << 4));
    EXPECT_EQ(groups[1].armed_hostile_groups, 0xFFu & ~(1u << 4));
    EXPECT_EQ(groups[2].truce_groups, 0u);
    std::memset(player_teams, 0, sizeof player_teams);
    active_players = 1;
}

TEST_F(LevelPreparationTest, AnEmptyMapIsFilledWithWanderersAndItems) {
    // Every cell 10 to 114 in steps of 8 gets a wanderer: 14 x 14. The kind follows the count
    // of Things in use, and kind 3 (at counts 3, 15, ... 195: 17 of them) draws once; then
    // each of the 100 items draws twice.
    const uint32_t seed = random_seed;
    populate_empty_map();
    EXPECT_EQ(things_in_use, 196);
    EXPECT_EQ(draws_since(seed), 17 + 200);
    // Kinds 14 and 19 (i mod 26 = 13 and 18) are never made: 100 - 8 items.
    EXPECT_EQ(simple_things_in_use, 92);
    int mines = 0;
    for (int16_t s : used_simple_things()) {
        const SimpleThing* item = simple_thing_at(s);
        if (item->value != 12 && item->value != 13) continue;
        ++mines;
        EXPECT_EQ(item->subtype, item->value == 12 ? 7 : 3);
        EXPECT_EQ(item->frame_timer, 999);
        EXPECT_EQ(item->radius, 50);
    }
    EXPECT_EQ(mines, 8);
    EXPECT_EQ(groups[0].aid_groups[0], 6);
    EXPECT_EQ(groups[30].aid_groups[0], 6);
    EXPECT_EQ(groups[31].aid_groups[0], 0);
}

TEST_F(LevelPreparationTest, AMapWithNoFreeCellTakesTwoHundredDraws) {
    fixtures::MapFileSpec built_up;
    built_up.add(fixtures::MAP_COL_COLUMNS, fixtures::ColColumnRecord{{1, 1, 1, 1}});
    for (MapCell& c : built_up.grid) c.column = 1;
    write_map(kPreparedMap, built_up);
    ASSERT_EQ(change_map(kPreparedMap), 1);
    const uint32_t seed = random_seed;
    populate_empty_map();
    EXPECT_EQ(draws_since(seed), 200);
    EXPECT_EQ(things_in_use, 0);
    EXPECT_EQ(simple_things_in_use, 0);
}

// The turns of a level's first whole second of play measure the game speed: the pre-run turns,
// run before play in no time at all, are not among them.
TEST_F(LevelPreparationTest, TheFirstSecondOfPlayMeasuresOnlyTheTurnsPlayed) {
    ASSERT_EQ(change_map(kPreparedMap), 1);
    mission_table_[1].pre_run_turns = 100;
    load_people(4, 0);
    clock_use_virtual(true);
    prepare_level();
    // Twenty turns a second, as the paced game plays them.
    for (int turn = 0; turn < 21; ++turn) {
        measure_game_speed();
        ++game_turn;
        clock_advance_microseconds(50000);
    }
    EXPECT_EQ(turns_per_second, 20);
    EXPECT_EQ(game_speed, 40);
    clock_use_virtual(false);
}

// The pre-run turns go at the time step of a rate not yet measured, whatever the last level
// measured, and the level's measurement starts from the turn play starts at.
TEST_F(LevelPreparationTest, ThePreRunTurnsGoAtTheSpeedOfARateNotYetMeasured) {
    ASSERT_EQ(change_map(kPreparedMap), 1);
    mission_table_[1].pre_run_turns = 3;
    load_people(4, 0);
    game_speed = 400;
    turns_per_second = 2;
    turn_at_last_second = 900;
    prepare_level();
    EXPECT_EQ(game_speed, 50);
    EXPECT_EQ(turns_per_second, 0);
    EXPECT_EQ(turn_at_last_second, 4);
}

}  // namespace
