// A small world for the mission scripts' tests: the flat map of SimWorldTest, a command table
// filled from record 1, group counters and relations cleared, and people in groups.
#pragma once

#include <cstring>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "sim/group_counts.h"
#include "sim/thing_lists.h"
#include "sim/world_indices.h"
#include "tests/sim/sim_world_fixture.h"

class ScriptWorldTest : public SimWorldTest {
  protected:
    void SetUp() override {
        SimWorldTest::SetUp();
        std::memset(group_counts, 0, sizeof group_counts);
        std::memset(groups, 0, sizeof groups);
        network_game = 0;
        reset_bad_index_reports();
        show_bad_index_reports(false);
        relist();
    }
    void TearDown() override {
        show_bad_index_reports(true);
        reset_bad_index_reports();
        network_game = 0;
        SimWorldTest::TearDown();
    }

    static Command command(uint8_t opcode, int16_t target = 0, int16_t x = 0, int16_t z = 0) {
        Command c{};
        c.opcode = opcode;
        c.target = target;
        c.x = x;
        c.z = z;
        return c;
    }
    // Puts the command at the end of the table; its index.
    static uint16_t add(const Command& c) {
        commands[command_count] = c;
        return command_count++;
    }
    // The commands one after another, each linked to the next; the first one's index.
    static uint16_t chain(std::initializer_list<Command> list) {
        const uint16_t first = command_count;
        for (const Command& c : list) {
            const uint16_t i = add(c);
            commands[i].next = static_cast<uint16_t>(i + 1);
        }
        commands[command_count - 1].next = 0;
        return first;
    }
    // A person of the group at the map point, its script starting at `first`.
    Thing* scripted(int32_t x, int32_t z, uint8_t group, uint16_t first = 0) {
        Thing* p = add_person(x, z);
        p->home_group = p->effective_group = group;
        p->first_command = static_cast<int16_t>(first);
        p->comcur = first;
        return p;
    }
    // Rebuilds the type and group lists, as the world's turn does first.
    static void relist() { build_thing_type_lists(); }
};
