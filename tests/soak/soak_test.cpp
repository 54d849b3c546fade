// A long run of the demo mission with its people wandering, every list of the world checked
// after every turn. The test command runs it: it is not one of the runs labelled "long", which
// only `ctest -L long` runs. CTest labels it "soak", so that `ctest -LE soak` leaves it out of a
// quick run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "shell/level_arrays.h"
#include "shell/map_sections.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/collision_vectors.h"
#include "sim/group_counts.h"
#include "sim/world_indices.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "tests/shell/world_checks.h"

namespace {

// Under the sanitizers a turn costs some twenty times more; a tenth of the run still takes every
// list through many lives of its records.
#ifdef GAME_SANITIZE
constexpr int32_t kSoakTurns = 2000;
#else
constexpr int32_t kSoakTurns = 20000;
#endif

// SimpleThings that stand on no cell by design: doors, carried items, sound emitters and
// timed lights.
bool stays_off_the_cells(uint8_t type) {
    return type == THING_TYPE_DOOR || type == THING_TYPE_CARRIED_ITEM ||
           type == THING_TYPE_SOUND_EMITTER || type == THING_TYPE_TIMED_LIGHT;
}

bool belongs_on_a_cell(const Thing& t) {
    if (!world_position_on_map(t.x, t.z)) return false;
    if (t.flags2 & (THING_FLAG2_OFF_MAPWHO | THING_FLAG2_RELINK_DELAY)) return false;
    return !(t.flags & THING_FLAG_IN_VEHICLE);
}

// Every used record that belongs on a cell is on its own cell's list exactly once; nothing
// free is on any list.
std::string check_mapwho() {
    std::set<int32_t> things, simple_things;
    if (std::string f = world_checks::check_pool(false, &things); !f.empty()) return "things: " + f;
    if (std::string f = world_checks::check_pool(true, &simple_things); !f.empty())
        return "simple things: " + f;
    std::map<int32_t, int> found;
    if (std::string f = world_checks::walk_mapwho(found); !f.empty()) return f;
    for (auto [i, count] : found) {
        if (count != 0 && !things.count(i) && !simple_things.count(i))
            return "a free record on a cell: " + std::to_string(i);
    }
    for (int32_t i : things) {
        if (belongs_on_a_cell(*thing_at(i)) && found[i] != 1)
            return "Thing " + std::to_string(i) + " is on no cell";
    }
    for (int32_t i : simple_things) {
        const SimpleThing& s = *simple_thing_at(i);
        if (!stays_off_the_cells(s.type) && world_position_on_map(s.x, s.z) && found[i] != 1)
            return "SimpleThing " + std::to_string(i) + " is on no cell";
    }
    return "";
}

// The collision vectors' free lists end, hold no record twice, and none of their records is
// on a cell's list.
std::string check_collision_vectors() {
    const uint32_t links = level_array_capacity(LEVEL_ARRAY_COL_VECTS_LIST);
    const uint32_t vectors = level_array_capacity(LEVEL_ARRAY_COL_VECTS);
    std::set<uint16_t> free_links, free_vectors;
    for (uint16_t l = free_col_vect_link; l != 0; l = col_vects_list[l].next) {
        if (l >= links || !free_links.insert(l).second) return "the free links run in a loop";
    }
    for (uint16_t v = free_col_vect; v != 0; v = static_cast<uint16_t>(col_vects[v].face)) {
        if (v >= vectors || !free_vectors.insert(v).second) return "the free walls run in a loop";
    }
    for (int32_t c = 0; c < kMapCells * kMapCells; ++c) {
        uint32_t steps = 0;
        for (uint16_t l = static_cast<uint16_t>(my_big_map[c].col_vect_head); l != 0;
             l = col_vects_list[l].next & kColVectLinkIndexMask) {
            if (++steps > links) return "a cell's walls run in a loop";
            if (free_links.count(l)) return "a free link on a cell";
            if (free_vectors.count(col_vects_list[l].col_vect)) return "a free wall on a cell";
        }
    }
    return "";
}

// Each group's living count is the number of its people alive (or still dying) on the map.
std::string check_group_counts() {
    uint16_t living[kGroupCounts] = {};
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type != THING_TYPE_PERSON || t->home_group >= kGroupCounts) return true;
        // A dying person still counts among the living until its death ends.
        const bool dead =
            t->state == ST_DEAD || ((t->flags & THING_FLAG_DESTROYED) && t->state != ST_DIEING);
        if (!dead && !(t->flags2 & THING_FLAG2_OFF_MAPWHO)) ++living[t->home_group];
        return true;
    });
    for (int g = 0; g < kGroupCounts; ++g) {
        if (group_counts[g].living != living[g])
            return "group " + std::to_string(g) + ": counted " +
                   std::to_string(group_counts[g].living) + ", on the map " +
                   std::to_string(living[g]);
    }
    return "";
}

// Every person who runs a script stands on a command of the level or at its end.
std::string check_scripts() {
    std::string fault;
    for_each_used_thing([&](Thing* t, int32_t i) {
        const bool scripted = t->type == THING_TYPE_PERSON && t->first_command != 0 &&
                              !(t->flags & THING_FLAG_PLAYER_AGENT);
        if (scripted && t->comcur >= command_count) fault = "person " + std::to_string(i);
        return fault.empty();
    });
    return fault;
}

TEST_F(LockstepTest, TheDemoMissionRunsLongWithEveryListWhole) {
    start_demo_mission(false);
    int32_t people_on_faces = 0;
    for (int32_t turn = 0; turn < kSoakTurns; ++turn) {
        const TurnRecord r = run_one_pass();
        ASSERT_EQ(check_mapwho(), "") << "turn " << r.turn;
        ASSERT_EQ(check_collision_vectors(), "") << "turn " << r.turn;
        ASSERT_EQ(check_group_counts(), "") << "turn " << r.turn;
        ASSERT_EQ(check_scripts(), "") << "turn " << r.turn;
        for_each_used_thing([&](Thing* t, int32_t) {
            if (t->type == THING_TYPE_PERSON && t->object_face != 0) ++people_on_faces;
            return true;
        });
    }
    EXPECT_GT(people_on_faces, 0);
    // No script of the demo loops without waiting.
    EXPECT_EQ(bad_index_count(WorldIndexKind::kScriptCut), 0u);
}

}  // namespace
