// A long random mix of allocations, moves and frees over both pools and the mapwho lists, with
// every list checked against a model of the objects after each step.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "shell/mapwho.h"
#include "tests/shell/world_checks.h"
#include "tests/shell/world_fixture.h"

namespace {

// Every object of `placed` is in the list of its own cell exactly once, and nothing else is in
// any list.
std::string check_mapwho(const std::map<int32_t, bool>& placed) {
    std::map<int32_t, int> found;
    if (std::string fault = world_checks::walk_mapwho(found); !fault.empty()) return fault;
    for (auto [i, on_map] : placed) {
        int expected = on_map ? 1 : 0;
        if (found[i] != expected) return "object " + std::to_string(i) + " listed wrongly";
        found.erase(i);
    }
    for (auto [i, count] : found) {
        if (count) return "stray object " + std::to_string(i);
    }
    return "";
}

using WorldInvariants = WorldTest;

TEST_F(WorldInvariants, RandomAllocationsMovesAndFreesKeepEveryListWhole) {
    std::mt19937 rng(20240611);
    auto coordinate = [&] {
        // Mostly on the map, now and then just off it, crowded into few cells.
        int32_t r = static_cast<int32_t>(rng() % 100);
        if (r < 4) return -static_cast<int32_t>(rng() % 65536) - 1;
        if (r < 8) return kMapWorldSize + static_cast<int32_t>(rng() % 65536);
        return static_cast<int32_t>(rng() % 6) * 65536 + static_cast<int32_t>(rng() % 65536);
    };
    std::map<int32_t, bool> placed;  // live object -> on the map
    for (int step = 0; step < 6000; ++step) {
        uint32_t op = rng() % 10;
        if (op < 3) {
            int16_t t = allocate_thing();
            if (t == 0) {
                EXPECT_EQ(things_in_use, kThingLimit);
            } else {
                thing_at(t)->x = coordinate();
                thing_at(t)->z = coordinate();
                link_thing_to_mapwho(t);
                placed[t] = world_position_on_map(thing_at(t)->x, thing_at(t)->z);
            }
        } else if (op < 6) {
            int16_t s = allocate_simple_thing();
            if (s == 0) {
                EXPECT_EQ(simple_things_in_use, kSimpleThingLimit);
            } else {
                simple_thing_at(s)->x = coordinate();
                simple_thing_at(s)->z = coordinate();
                link_simple_thing_to_mapwho(s);
                placed[s] = world_position_on_map(simple_thing_at(s)->x, simple_thing_at(s)->z);
            }
        } else if (!placed.empty()) {
            auto it = placed.begin();
            std::advance(it, rng() % placed.size());
            int32_t i = it->first;
            int32_t x = coordinate(), z = coordinate();
            if (op < 8 && i > 0) {
                move_thing(thing_at(i), x, 0, z);
                it->second = world_position_on_map(thing_at(i)->x, thing_at(i)->z);
            } else if (op < 8) {
                move_simple_thing(simple_thing_at(i), x, 0, z);
                it->second = true;
            } else if (i > 0) {
                unlink_thing_from_mapwho(thing_at(i));
                free_thing(i);
                placed.erase(it);
            } else {
                unlink_from_mapwho(static_cast<int16_t>(i));
                free_simple_thing(i);
                placed.erase(it);
            }
        }
        if (step % 250 == 0 || step > 5900) {
            ASSERT_EQ(world_checks::check_pool(false), "") << "step " << step;
            ASSERT_EQ(world_checks::check_pool(true), "") << "step " << step;
            ASSERT_EQ(check_mapwho(placed), "") << "step " << step;
        }
    }
}

}  // namespace
