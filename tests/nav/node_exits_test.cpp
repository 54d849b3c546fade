/*
 * Tests choose_random_exit, which picks one of a node's four link slots by drawing from exit_seed.
 * The expected seeds come from a separate copy of the generator, so both the chosen node and the
 * number of draws can be checked. The fixture links one hub to four nodes, slot by slot, and the
 * last test checks that preparing a level puts the generator back to its starting state.
 */
#include "nav/node_exits.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "nav/road_network.h"
#include "nav/road_world_state.h"
#include "road_test_support.h"
#include "shell/world_state.h"

namespace {

// The exit generator worked out apart from the code: rotate right by 7, add 0x16365267.
uint32_t next_seed(uint32_t s) {
    return ((s >> 7) | (s << 25)) + 0x16365267u;
}
// Zero draws give the starting seed itself. For the first draw the rotation gives 0x267ED341, and
// the addition makes it 0x3CB525A8.
uint32_t seed_after(int32_t draws) {
    uint32_t s = 0x3F69A093u;
    for (int32_t i = 0; i < draws; ++i) s = next_seed(s);
    return s;
}

class NodeExits : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        hub = add_node(1000, 1000);
        for (int32_t slot = 0; slot < 4; ++slot) out[slot] = add_node(2000, 1000 + 100 * slot);
    }
    void link_all(uint8_t kind = 0) {
        for (int32_t slot = 0; slot < 4; ++slot) link_in_slot(hub, slot, out[slot], kind);
    }
    int32_t hub = 0;
    int32_t out[4] = {};
};

TEST_F(NodeExits, TheSequenceFromTheStartingSeed) {
    link_all();
    EXPECT_EQ(seed_after(1), 0x3CB525A8u) << "worked by hand";
    // All four slots match here, so no draw is a miss and each choice costs exactly one.
    const int32_t slots[] = {3, 0, 2, 0, 2, 2, 1, 2, 0, 1, 3, 3};
    for (int32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(choose_random_exit(hub, 0), out[slots[k]]) << "choice " << k;
        EXPECT_EQ(exit_seed, seed_after(k + 1));
    }
}

TEST_F(NodeExits, MissesFallBackToTheFirstMatchingSlot) {
    struct Case {
        const char* what;
        int32_t draws_before;
        uint8_t kinds[4];
        bool linked[4];
        uint8_t group;
        int32_t slot;  // -1: none
        int32_t draws;
    };
    // A draw that hits an unlinked slot or one of another group is repeated, up to twelve times;
    // then the lowest matching slot is taken. In the sequence above slot 1 first comes up on the
    // seventh draw, hence 7. Starting 48 draws in, the next twelve all miss slot 1. Without any
    // match the twelve draws are still spent.
    const Case cases[] = {
        {"slot 1 comes up seventh", 0, {0, 0, 0, 0}, {false, true, false, false}, 0, 1, 7},
        {"twelve draws without slot 1", 48, {0, 0, 0, 0}, {false, true, false, false}, 0, 1, 12},
        {"the kind decides which slots match",
         48,
         {0x40, 0, 0x40, 0x40},
         {true, true, false, true},
         0,
         1,
         12},
        {"another group", 0, {0, 0, 0x80, 0x40}, {true, true, true, true}, 0x40, 3, 1},
        {"no link of the group", 0, {0, 0, 0, 0}, {true, true, true, true}, 0xC0, -1, 12},
        {"no links", 0, {0, 0, 0, 0}, {false, false, false, false}, 0, -1, 12},
    };
    for (const Case& c : cases) {
        for (int32_t slot = 0; slot < 4; ++slot) {
            // Links to nodes are stored as negative indices and 0 is an empty slot. The hub is
            // reused, so each case rewrites all four slots and kinds.
            node(hub).links[slot] = c.linked[slot] ? int16_t(-out[slot]) : int16_t(0);
            node(hub).link_kinds[slot] = c.kinds[slot];
        }
        exit_seed = seed_after(c.draws_before);
        const int32_t expected = c.slot < 0 ? 0 : out[c.slot];
        EXPECT_EQ(choose_random_exit(hub, c.group), expected) << c.what;
        EXPECT_EQ(exit_seed, seed_after(c.draws_before + c.draws)) << c.what;
    }
}

TEST_F(NodeExits, OnlyLinksToNodesAreExits) {
    node(hub).links[0] = 30;  // a bridge building
    // Negative like a node link, but it points past the last node.
    node(hub).links[1] = int16_t(-(next_traffic + 3));
    EXPECT_EQ(choose_random_exit(hub, 0), 0);
    EXPECT_EQ(choose_random_exit(0, 0), 0);
    EXPECT_EQ(choose_random_exit(next_traffic, 0), 0);
}

TEST_F(NodeExits, StationsWithDifferentPastsChooseAlikeAfterALevelStarts) {
    link_all();
    register_road_world_state();
    // The digest is taken before the choices, since each choice moves exit_seed and so changes the
    // digest.
    auto play_level = [&] {
        prepare_road_network();
        const uint64_t digest = world_digest();
        std::vector<int32_t> choices;
        for (int32_t k = 0; k < 10; ++k) choices.push_back(choose_random_exit(hub, 0));
        return std::pair{digest, choices};
    };
    // One station has played a level before, the other has just started.
    for (int32_t k = 0; k < 37; ++k) choose_random_exit(hub, 0);
    const auto veteran = play_level();
    // The newcomer starts from the initial seed, the veteran from wherever 37 choices left it.
    // Equal results therefore depend on prepare_road_network resetting the seed.
    exit_seed = kInitialExitSeed;
    const auto newcomer = play_level();
    EXPECT_EQ(veteran.second, newcomer.second);
    EXPECT_EQ(veteran.first, newcomer.first);
    exit_seed = 99;
    EXPECT_NE(world_digest(), veteran.first) << "the exit generator is part of the world";
}

}  // namespace
