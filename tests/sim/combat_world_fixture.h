// A world for the fighting tests: the sim world with animations of three frames (the last one
// flagged), clean players, groups and group counts, and a log of the sounds the world asks for.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/weapon_kinds.h"
#include "tests/sim/sim_world_fixture.h"

struct Thing;

class CombatWorldTest : public SimWorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A person of the kind and group at the map point, its kind's stats, carrying `weapons`
    // (bit w - 1 for weapon w) and holding `weapon`.
    Thing* add_fighter(int32_t x, int32_t z, uint8_t kind, uint8_t group, uint32_t weapons,
                       uint8_t weapon);
    // Makes the person player 0's agent in the slot.
    static void make_agent(Thing* person, int slot);

    // The samples played at owners, in order.
    static std::vector<uint16_t> played;

    std::vector<uint16_t> starts_;
    std::vector<uint8_t> frames_;
};
