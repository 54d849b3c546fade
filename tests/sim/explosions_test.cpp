// Explosions: what each type makes, the refusals, the spawn patterns and the turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_pools.h"
#include "sim/effect_detail.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/map_traces.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

// Helpers for reading the explosion pools. An explosion is a simple thing whose value heads a
// chain of fragments and whose value2 heads a chain of particles. Both chains run through the
// records' next fields, and index 0 ends them, so 0 can't stand for a live record.
class ExplosionTest : public EffectWorldTest {
  protected:
    // A tally over every explosion in the world at once. The parts of a composite type are simple
    // things of their own, so their fragments are added together here.
    struct Made {
        int explosions = 0;
        std::map<int, int> fragments;  // by kind
        std::vector<int> particles;    // first particle types
        std::vector<int> states;
    };

    // Walks each explosion's whole fragment chain but looks at no more than the head of its
    // particle chain, so it has to run before a turn puts spawned children in front of the first
    // particle.
    static Made made() {
        Made m;
        for (int16_t e : simple_things_of(THING_TYPE_EXPLOSION)) {
            const SimpleThing& s = *simple_thing_at(e);
            ++m.explosions;
            for (uint16_t f = s.value; f != 0; f = fragments[f].next)
                ++m.fragments[fragments[f].kind];
            // An explosion without particles is entered as type 0 and not skipped, so the list
            // holds one entry for each explosion and its length can be checked too.
            m.particles.push_back(s.value2 == 0 ? 0 : particles[s.value2].phwoar_type);
            m.states.push_back(s.state);
        }
        // Sorted so that the expected lists don't depend on the order in which the explosions are
        // found. Type 10 makes its 53 part first, yet its row below reads 51, 53.
        std::sort(m.particles.begin(), m.particles.end());
        return m;
    }

    // Counts what is left in a pool by walking its free list, which is threaded through the same
    // next field as the live chains. The head has to belong to the pool that the flag picks.
    static int free_count(uint16_t head, bool particle) {
        int n = 0;
        for (uint16_t i = head; i != 0; i = particle ? particles[i].next : fragments[i].next) ++n;
        return n;
    }

    // An explosion over the middle of cell 40, 40 whose only fragment is the one given.
    static std::pair<SimpleThing&, uint16_t> explosion_with_one_fragment(int32_t y, int8_t vy,
                                                                         uint8_t kind) {
        // Type 12 makes one explosion and no fragments, so e.value can be overwritten below
        // without losing a chain. Taking element 0 needs a world that held no explosion before the
        // call.
        create_explosion(cell_centre(40), 0, cell_centre(40), 12);
        SimpleThing& e = *simple_thing_at(simple_things_of(THING_TYPE_EXPLOSION)[0]);
        const uint16_t f = allocate_fragment();
        // The record is cleared first because one from the pool may still hold what its last user
        // left, and next has to be 0 for the fragment to stand alone.
        fragments[f] = Fragment{};
        fragments[f].x = cell_centre(40);
        fragments[f].z = cell_centre(40);
        fragments[f].y = y;
        fragments[f].vy = vy;
        fragments[f].kind = kind;
        e.value = f;
        return {e, f};
    }
};

// What one type should make. The counts are sums over all its parts, given as inclusive ranges
// where the number is random, while the number of fireballs is exact and the state must be that of
// each part.
struct TypeCase {
    uint16_t type;
    int explosions;
    std::vector<int> particles;
    int plain_min, plain_max, smoking_min, smoking_max, burning_min, burning_max, fireballs;
    int state;
};

TEST_F(ExplosionTest, EachTypeMakesItsPartsFragmentsAndParticles) {
    const TypeCase cases[] = {
        {10, 2, {51, 53}, 6, 9, 6, 9, 6, 9, 0, 0},
        {11, 1, {53}, 6, 9, 6, 9, 6, 9, 0, 0},
        {12, 1, {51}, 0, 0, 0, 0, 0, 0, 0, 0},
        {15, 3, {61, 64, 90}, 4, 7, 4, 7, 4, 7, 0, 0},
        {20, 2, {61, 63}, 0, 0, 4, 11, 0, 0, 0, 0},
        {25, 3, {84, 86, 88}, 0, 0, 0, 0, 0, 0, 0, 0},
        {45, 3, {95, 97, 99}, 0, 0, 0, 0, 0, 0, 0, 0},
        {50, 1, {104}, 0, 0, 0, 0, 0, 0, 0, 100},
        {55, 1, {106}, 0, 0, 0, 0, 0, 0, 0, 15},
        {65, 1, {114}, 0, 0, 0, 0, 0, 0, 0, 0},
        {95, 1, {190}, 0, 0, 0, 0, 0, 0, 0, 0},
        {115, 1, {150}, 0, 0, 0, 0, 0, 0, 1, 0},
        {120, 1, {150}, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The things and the fragment and particle pools are reset by separate calls. Without
        // both, the explosions of the case before would be counted again or would leave less room
        // for this one.
        reset_thing_pools();
        init_explosion_pools();
        create_explosion(cell_centre(40), 1000, cell_centre(40), c.type);
        Made m = made();
        EXPECT_EQ(m.explosions, c.explosions);
        EXPECT_EQ(m.particles, c.particles);
        // Reading a kind that made() did not meet inserts a 0 in the map, so a type without such
        // fragments meets a range of 0 to 0. This is why m is not const.
        EXPECT_GE(m.fragments[FRAGMENT_PLAIN], c.plain_min);
        EXPECT_LE(m.fragments[FRAGMENT_PLAIN], c.plain_max);
        EXPECT_GE(m.fragments[FRAGMENT_SMOKING], c.smoking_min);
        EXPECT_LE(m.fragments[FRAGMENT_SMOKING], c.smoking_max);
        EXPECT_GE(m.fragments[FRAGMENT_BURNING], c.burning_min);
        EXPECT_LE(m.fragments[FRAGMENT_BURNING], c.burning_max);
        EXPECT_EQ(m.fragments[FRAGMENT_FIREBALL], c.fireballs);
        for (int state : m.states) EXPECT_EQ(state, c.state);
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

TEST_F(ExplosionTest, TypesTheTableDoesNotListMakeNothingAndDrawNothing) {
    for (uint16_t type : {0, 9, 13, 19, 23, 31, 34, 121, 500}) {
        // The seed is compared as well as the result: a refused type that drew a number would
        // shift every later random choice in the world.
        const uint32_t seed = random_seed;
        create_explosion(cell_centre(40), 0, cell_centre(40), type);
        EXPECT_EQ(random_seed, seed) << type;
    }
    EXPECT_TRUE(simple_things_of(THING_TYPE_EXPLOSION).empty());
}

TEST_F(ExplosionTest, OnlyPointsOnTheMapExplodeWhateverTheHeight) {
    // Both horizontal axes accept 0 to 0x7FFFFF, and 0x800000 is the first value outside. The
    // accepted rows put the two axes at opposite ends and use heights far below and far above the
    // ground, since the height takes no part in the refusal.
    const struct {
        int32_t x, y, z;
        bool made;
    } cases[] = {{0x7FFFFF, -5000000, 0, true}, {0, 9000000, 0x7FFFFF, true},
                 {0x800000, 0, 100, false},     {-1, 0, 100, false},
                 {100, 0, 0x800000, false},     {100, 0, -1, false}};
    for (const auto& c : cases) {
        reset_thing_pools();
        init_explosion_pools();
        create_explosion(c.x, c.y, c.z, 35);
        EXPECT_EQ(simple_things_of(THING_TYPE_EXPLOSION).size(), c.made ? 1u : 0u) << c.x;
    }
}

TEST_F(ExplosionTest, AnEmptyFragmentPoolRefusesEvenATypeWithoutFragments) {
    // The allocator returns 0 once the pool is empty, so the loop drains it. Type 12 would not
    // take a fragment, and yet it is refused.
    while (allocate_fragment() != 0) {
    }
    create_explosion(cell_centre(40), 0, cell_centre(40), 12);
    EXPECT_TRUE(simple_things_of(THING_TYPE_EXPLOSION).empty());
    // Refills both pools, so that the second half meets a shortage of particles alone.
    init_explosion_pools();
    while (allocate_particle() != 0) {
    }
    create_explosion(cell_centre(40), 0, cell_centre(40), 16);
    EXPECT_TRUE(simple_things_of(THING_TYPE_EXPLOSION).empty());
}

TEST_F(ExplosionTest, ACompositeWithOneSimpleThingLeftMakesOnlyItsFirstPart) {
    while (simple_things_in_use < kSimpleThingLimit - 1) allocate_simple_thing();
    // Type 10 needs two simple things and one is free. The part made first gets it, and the second
    // is dropped without undoing the first.
    create_explosion(cell_centre(40), 0, cell_centre(40), 10);
    const std::vector<int16_t> made = simple_things_of(THING_TYPE_EXPLOSION);
    ASSERT_EQ(made.size(), 1u);
    // 53 tells which of the two parts was made, and the fragment check below shows that it was
    // completed and not left half built.
    EXPECT_EQ(particles[simple_thing_at(made[0])->value2].phwoar_type, 53);
    EXPECT_GT(simple_thing_at(made[0])->value, 0);
}

TEST_F(ExplosionTest, AStormFillsThePoolsAndTheNextRequestsAreRefusedQuietly) {
    // Type 15 throws 12 to 21 fragments, so 200 requests ask for at least 2400, far more than the
    // pool holds. The places cycle through cells 10 to 59.
    for (int k = 0; k < 200; ++k)
        create_explosion(cell_centre(10 + k % 50), 0, cell_centre(30), 15);
    EXPECT_EQ(check_effect_invariants(), "");
    EXPECT_EQ(free_fragment_head, 0);
    const size_t before = simple_things_of(THING_TYPE_EXPLOSION).size();
    // A different cell and type, to show that the refusal comes from the empty pool and not from
    // where the earlier explosions stand.
    create_explosion(cell_centre(70), 0, cell_centre(70), 11);
    EXPECT_EQ(simple_things_of(THING_TYPE_EXPLOSION).size(), before);
}

// A particle of the spawn byte and phwoar type, alone in an explosion's chain; its index.
uint16_t lone_particle(SimpleThing& e, uint8_t spawn, uint8_t type) {
    // Taken through the allocator so that the record is off the free list and can't be handed out
    // again as one of its own children. Clearing it sets next to 0, which makes it the end of the
    // chain.
    const uint16_t p = allocate_particle();
    particles[p] = Particle{};
    particles[p].spawn = spawn;
    particles[p].phwoar_type = type;
    e.value2 = p;
    return p;
}

std::vector<uint16_t> children_before(const SimpleThing& e, uint16_t parent) {
    std::vector<uint16_t> found;
    // Children are linked in front of their parent, so all that stands between the head and the
    // parent was spawned by it. If the parent is not in the chain, the walk ends at 0 and returns
    // the whole chain.
    for (uint16_t p = e.value2; p != parent && p != 0; p = particles[p].next) found.push_back(p);
    return found;
}

TEST_F(ExplosionTest, ARingOfTheLastPresetWithFiveFreeParticlesMakesFiveAtSeventyApart) {
    SimpleThing e{};
    // The low two bits of the spawn byte choose the preset, here 3, whose full ring has 29
    // children. The circle has 2048 steps, and 2048 / 29 gives 70 in whole numbers.
    const uint16_t parent = lone_particle(e, 0x03, 90);
    // Drains the pool until five records are left. The free count is taken once, before the loop,
    // as each allocation shortens the list. The five children keep the spacing of the full ring
    // and are not spread round the circle.
    for (int k = 0, free = free_count(free_particle_head, true); k < free - 5; ++k)
        allocate_particle();
    spawn_particle_children(e, parent, &e.value2);
    const std::vector<uint16_t> children = children_before(e, parent);
    ASSERT_EQ(children.size(), 5u);
    // With the pool now empty no child is made, and the parent is named where it was.
    particles[parent].spawn_timer = 0;
    // The children stand newest first, so the last of them in the chain is the one right before
    // the parent, and its next field is the link that names the parent.
    uint16_t* before_parent = &particles[children.back()].next;
    EXPECT_EQ(spawn_particle_children(e, parent, before_parent), before_parent);
    EXPECT_EQ(*before_parent, parent);
    // The last made stands first; headings 0, 70, 140, 210, 280 with a jitter of -3 to 4.
    for (int k = 0; k < 5; ++k) {
        // Index 4 - k turns the chain's order back into the order of making, so that k matches the
        // heading 70 * k.
        const Particle& c = particles[children[4 - k]];
        const int32_t a = 70 * k;
        EXPECT_GE(c.vx - (sine_of(a) >> 10), -3) << k;
        EXPECT_LE(c.vx - (sine_of(a) >> 10), 4) << k;
        EXPECT_GE(c.vz - (cosine_of(a) >> 10), -3) << k;
        EXPECT_LE(c.vz - (cosine_of(a) >> 10), 4) << k;
        EXPECT_EQ(c.vy, 0);
        EXPECT_EQ(c.phwoar_type, 89);
    }
    // Set even by the call that made no child, after the timer had been put to 0 by hand: a failed
    // spawn is spent and not kept for later.
    EXPECT_EQ(particles[parent].spawn_timer, 255);
}

TEST_F(ExplosionTest, PatternsMakeTheirNumberOfChildrenAtEachDetailLevel) {
    // Bits 4 and 5 of the spawn byte choose the pattern: 0x00 ring, 0x10 sphere, 0x20 dome, 0x30
    // burst. The low two bits choose the size within it, so 0x23 is a dome of globe 3. Level 1
    // thins the same byte out, from 51 children to 27 for that dome.
    const struct {
        uint8_t spawn;
        int32_t level;
        size_t children;
    } cases[] = {
        {0x20, 0, 7},                     // dome of globe 0: 4 on the equator, 3 above
        {0x10, 0, 10},                    // sphere of globe 0: those and 3 mirrored
        {0x23, 0, 14 + 13 + 11 + 8 + 5},  // dome of globe 3: five rings of width 13
        {0x23, 1, 9 + 8 + 6 + 4},         // sparse: four rings of width 8
        {0x03, 0, 29},
        {0x03, 1, 17},
        {0x31, 0, 3},  // burst 1
        {0x33, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawn);
        init_explosion_pools();
        // The level is shared state that the spawn reads, so it has to be set before the call and
        // set again for each case.
        set_effect_detail(c.level);
        SimpleThing e{};
        const uint16_t parent = lone_particle(e, c.spawn, 53);
        const uint16_t* to_parent = spawn_particle_children(e, parent, &e.value2);
        EXPECT_EQ(children_before(e, parent).size(), c.children);
        EXPECT_EQ(*to_parent, parent);
        // Once children stand in front, the head names the newest child, and the link to the
        // parent is the next field of another particle. A caller that kept using the old link
        // would insert at the wrong place.
        EXPECT_NE(to_parent, &e.value2);
    }
}

TEST_F(ExplosionTest, ADomeOfTheFirstGlobeGoesOutAtItsHeadings) {
    SimpleThing e{};
    const uint16_t parent = lone_particle(e, 0x20, 53);
    spawn_particle_children(e, parent, &e.value2);
    std::vector<uint16_t> children = children_before(e, parent);
    std::reverse(children.begin(), children.end());
    ASSERT_EQ(children.size(), 7u);
    // The equator's four children are 2048 / 4 = 512 apart and the upper ring's three are 2048 / 3
    // = 682 apart, rounded down. Elevation 256 is an eighth of the circle, 45 degrees up.
    const int32_t headings[7] = {0, 512, 1024, 1536, 0, 682, 1364};
    const int32_t elevations[7] = {0, 0, 0, 0, 256, 256, 256};
    for (int k = 0; k < 7; ++k) {
        const Particle& c = particles[children[k]];
        // The elevation's cosine shortens the horizontal speed as the child points higher. Its
        // product is brought back by 16 bits, and the random jitter of -7 to 8 comes on top. The
        // vertical speed has no jitter and is compared exactly.
        const int32_t vx = ((sine_of(headings[k]) >> 10) * cosine_of(elevations[k])) >> 16;
        EXPECT_GE(c.vx - vx, -7) << k;
        EXPECT_LE(c.vx - vx, 8) << k;
        EXPECT_EQ(c.vy, sine_of(elevations[k]) >> 10) << k;
    }
}

// A burst's one child, replayed from the same seed: where it starts and how the spawn byte
// scales and adds to its velocity, down to the byte's wrap-around. A type without a look
// leaves what the record held; a known one draws its motion after the velocity.
TEST_F(ExplosionTest, AChildStartsAndMovesAsItsParentsSpawnByteSays) {
    const struct {
        uint8_t spawn;
        uint8_t parent_type;
    } cases[] = {
        {0x30, 53}, {0x34, 53}, {0x38, 53}, {0x3C, 53}, {0x70, 53}, {0x7C, 53},
        {0xB4, 53}, {0xF0, 53}, {0xF8, 53}, {0xF4, 2},  {0x30, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawn);
        init_explosion_pools();
        SimpleThing e{};
        // The explosion and the parent get different coordinates on each axis, so the child's
        // position tells which of the two it started from.
        e.x = 7 << 16;
        e.y = 8 << 16;
        e.z = 9 << 16;
        const uint16_t parent = lone_particle(e, c.spawn, c.parent_type);
        Particle& p = particles[parent];
        p.x = 1000;
        p.y = 2000;
        p.z = 3000;
        p.vx = 100;
        p.vy = -120;
        p.vz = 90;
        // With the parent already taken, the head of the free list is the record the child will
        // get. Marking its fields beforehand shows which of them the spawn writes and which it
        // leaves.
        Particle& held = particles[free_particle_head];
        held.spawn = 0xAB;
        held.frames_left = 5;
        held.motion = 0x3C;
        held.spawn_timer = 17;
        held.frame = 777;

        // The expected values are computed by making the same draws in the same order: heading
        // first, in 0 to 2047, then elevation, in 0 to 63. Swapping the two would give other
        // velocities from the same seed.
        random_seed = 0x12345678u + c.spawn;
        const int32_t a = game_random() & 0x7FF, el = game_random() & 0x3F;
        // Bits 2 and 3 of the spawn byte slow the child by halving: 0x34 gives a shift of 1, half
        // speed, and 0x3C a shift of 3, an eighth.
        const int32_t shift = (c.spawn >> 2) & 3;
        const bool adds = c.spawn & kSpawnAddsVelocity, from_parent = c.spawn & kSpawnFromParent;
        // The order matters: the value is narrowed to a signed byte, then shifted, then the
        // parent's speed is added at full size and the sum narrowed again. With the parent's 100
        // and a child's 50, the sum 150 wraps to -106.
        auto scaled = [&](int32_t v, int8_t parent_v) {
            const int8_t v8 = static_cast<int8_t>(static_cast<int8_t>(v) >> shift);
            return static_cast<int8_t>(adds ? v8 + parent_v : v8);
        };
        const int8_t vx = scaled(((sine_of(a) >> 10) * cosine_of(el)) >> 16, p.vx);
        const int8_t vz = scaled(((cosine_of(a) >> 10) * cosine_of(el)) >> 16, p.vz);
        const int8_t vy = scaled(sine_of(el) >> 10, p.vy);
        const bool known = c.parent_type == 53;
        // A known look costs one more draw, for a motion of 0x65 to 0x68. Without a look there is
        // no third draw, and the held 0x3C stays.
        const uint8_t motion = known ? static_cast<uint8_t>(0x65 + (game_random() & 3)) : 0x3C;
        const uint32_t seed_after = random_seed;

        // Rewinds the generator so that the spawn repeats the draws just made. If it ends on
        // seed_after, it has used the generator exactly as the replay did.
        random_seed = 0x12345678u + c.spawn;
        spawn_particle_children(e, parent, &e.value2);
        const std::vector<uint16_t> children = children_before(e, parent);
        ASSERT_EQ(children.size(), 1u);
        const Particle& child = particles[children[0]];
        EXPECT_EQ(random_seed, seed_after);
        EXPECT_EQ(child.phwoar_type, c.parent_type - 1);
        EXPECT_EQ(child.x, from_parent ? 1000 : 7 << 16);
        EXPECT_EQ(child.y, from_parent ? 2000 : 8 << 16);
        EXPECT_EQ(child.z, from_parent ? 3000 : 9 << 16);
        EXPECT_EQ(child.vx, vx);
        EXPECT_EQ(child.vy, vy);
        EXPECT_EQ(child.vz, vz);
        EXPECT_EQ(child.motion, motion);
        EXPECT_EQ(child.spawn, known ? 0 : 0xAB);
        EXPECT_EQ(child.frames_left, known ? 14 : 5);
        EXPECT_EQ(child.spawn_timer, known ? 255 : 17);
        EXPECT_EQ(child.frame, known ? anim_start(900) : 777);
        EXPECT_EQ(child.frame_fraction, 0);
    }
}

TEST_F(ExplosionTest, ADetailLevelOtherThanZeroOrOneChangesNothing) {
    set_effect_detail(1);
    // An unknown level keeps the one in force. Falling back to level 0 would give ring 3 its 29
    // children and not the 17 of level 1. The -1 below is checked the same way through another
    // field.
    set_effect_detail(2);
    EXPECT_EQ(effect_detail().rings[3].count, 17);
    set_effect_detail(-1);
    EXPECT_EQ(effect_detail().debris_shatter_size, 1111);
    set_effect_detail(0);
    EXPECT_EQ(effect_detail().debris_shatter_size, 444);
}

TEST_F(ExplosionTest, ParticleFiftyOneThrowsThreeFiftiesThatEachBurstIntoASphere) {
    create_explosion(cell_centre(40), 65536, cell_centre(40), 12);
    run_effect_turn();
    const SimpleThing& e = *simple_thing_at(simple_things_of(THING_TYPE_EXPLOSION)[0]);
    int fifties = 0;
    for (uint16_t p = e.value2; p != 0; p = particles[p].next) {
        // The chain still holds other particles besides the thrown ones, so they are told apart by
        // type.
        if (particles[p].phwoar_type != 50) continue;
        ++fifties;
        EXPECT_LE(std::abs(particles[p].vy), 16);
        EXPECT_GE(particles[p].spawn_timer, 3);
        EXPECT_LE(particles[p].spawn_timer, 10);
    }
    EXPECT_EQ(fifties, 3);
    int forty_nines = 0;
    // The thrown particles wait at most 10 turns, so 12 turns let each of them burst. The count
    // starts again each turn, so the check sees the chain as it stands after the last one: 3 * 45
    // = 135.
    for (int turn = 0; turn < 12; ++turn) {
        run_effect_turn();
        forty_nines = 0;
        for (uint16_t p = e.value2; p != 0; p = particles[p].next)
            forty_nines += particles[p].phwoar_type == 49;
    }
    // A sphere of globe 2 from each: 9 on the equator, 8, 6 and 4 above, each mirrored.
    EXPECT_EQ(forty_nines, 3 * (9 + 2 * (8 + 6 + 4)));
    EXPECT_EQ(check_effect_invariants(), "");
}

TEST_F(ExplosionTest, TheFlashCounterRisesPastAHundredAndFour) {
    create_explosion(cell_centre(40), 0, cell_centre(40), 50);
    SimpleThing& e = *simple_thing_at(simple_things_of(THING_TYPE_EXPLOSION)[0]);
    std::vector<int> states;
    // A flash starts at state 100 and is updated directly, without the rest of the turn. Four
    // updates take it to 104, the fifth back to 0, and the sixth shows that 0 does not start
    // counting again.
    for (int turn = 0; turn < 6; ++turn) {
        update_explosion(&e);
        states.push_back(e.state);
    }
    EXPECT_EQ(states, (std::vector<int>{101, 102, 103, 104, 0, 0}));
}

TEST_F(ExplosionTest, AFireballClimbsWhileFastAndBurstsOnceItSlows) {
    create_explosion(cell_centre(40), 0, cell_centre(40), 115);
    const int16_t index = simple_things_of(THING_TYPE_EXPLOSION)[0];
    SimpleThing& e = *simple_thing_at(index);
    // The chain is searched for the fireball without a test for its end, which relies on type 115
    // making one, as its row in the type table checks.
    uint16_t f = e.value;
    while (fragments[f].kind != FRAGMENT_FIREBALL) f = fragments[f].next;
    // In these three updates the fireball loses a quarter of its speed, rounded down: a quarter of
    // 124 is 31, of 65 is 16 and of 32 is 8.
    const std::vector<int> speeds = {124 - 31, 65 - 16, 32 - 8};  // 93, 49, 24 after turns 1, 3, 5
    std::vector<int> seen;
    for (int turn = 0; turn < 7 && e.value != 0; ++turn) {
        // Looks for the record in the chain before each update. Once the fireball has left it, the
        // record may belong to another fragment and its speed would mean nothing here.
        const bool present = [&] {
            for (uint16_t g = e.value; g != 0; g = fragments[g].next)
                if (g == f) return true;
            return false;
        }();
        if (!present) break;
        update_explosion(&e);
        seen.push_back(fragments[f].vy);
    }
    // seen[k] is the speed after update k + 1, so the indexes 0, 2 and 4 are turns 1, 3 and 5.
    EXPECT_EQ(seen[0], speeds[0]);
    EXPECT_EQ(seen[2], speeds[1]);
    EXPECT_EQ(seen[4], speeds[2]);
    // The seventh update finds it at 21 - 5 = 16: it burst into a small explosion.
    bool burst = false;
    // The fireball's own explosion begins with particle 150, so one whose chain starts with 63 is
    // the explosion it burst into.
    for (int16_t other : simple_things_of(THING_TYPE_EXPLOSION)) {
        const SimpleThing& o = *simple_thing_at(other);
        burst |= o.value2 != 0 && particles[o.value2].phwoar_type == 63;
    }
    EXPECT_TRUE(burst);
}

// Above the ground only the structure stops a fragment: it then raises dust even over water,
// where only a fragment below the ground splashes. A climbing fireball goes through it.
TEST_F(ExplosionTest, AFragmentAboveTheGroundLandsOnlyInStructure) {
    const uint16_t water = add_texture(64, 0);
    make_water(64, 0);
    // Heights 16 to 31 above the corner, which stop a point anywhere from 0 to 31.
    col_columns[1] = ColColumn{{0x2, 0x2, 0x2, 0x2}};
    // explosions_after counts the explosion itself, so 2 after a landing means one explosion of
    // dust. The fireball's row also ends at 2 although it does not land: it stays in the chain,
    // and the second explosion is one it made on its way.
    const struct {
        uint8_t kind;
        int8_t vy;
        bool column, wet, lands;
        size_t explosions_after;
    } cases[] = {
        {FRAGMENT_PLAIN, 0, true, false, true, 2},      {FRAGMENT_PLAIN, 0, true, true, true, 2},
        {FRAGMENT_PLAIN, 0, false, false, false, 1},    {FRAGMENT_PLAIN, 60, true, false, false, 1},
        {FRAGMENT_FIREBALL, 40, true, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int{c.kind} << " " << int{c.vy} << " " << c.column << " " << c.wet);
        reset_thing_pools();
        init_explosion_pools();
        map_cell(40, 40).texture = c.wet ? water : 1;
        map_cell(40, 40).column = c.column ? 1 : 0;
        // 60 up takes it to 37, clear of the column
        const auto [e, f] = explosion_with_one_fragment(30 << 8, c.vy, c.kind);
        update_explosion(&e);
        // A landed fragment is unlinked, which leaves the chain empty, while one that flies on
        // must still be the head.
        EXPECT_EQ(e.value, c.lands ? 0 : f);
        EXPECT_EQ(simple_things_of(THING_TYPE_EFFECT_SPRITE).size(), 0u);
        EXPECT_EQ(simple_things_of(THING_TYPE_EXPLOSION).size(), c.explosions_after);
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

TEST_F(ExplosionTest, AFragmentLandingInWaterSplashesAndOnLandRaisesDust) {
    const uint16_t water = add_texture(64, 0);
    make_water(64, 0);
    for (bool wet : {true, false}) {
        SCOPED_TRACE(wet);
        reset_thing_pools();
        init_explosion_pools();
        map_cell(40, 40).texture = wet ? water : 1;
        // Height 100 is less than half a unit above the ground, as heights carry 8 fraction bits,
        // so a fall of one turn takes the fragment below it.
        auto [e, f] = explosion_with_one_fragment(100, -10, FRAGMENT_PLAIN);
        update_explosion(&e);
        EXPECT_EQ(e.value, 0);
        // The two outcomes exclude each other: water gives a splash sprite and no new explosion,
        // land gives a dust explosion and no sprite.
        EXPECT_EQ(simple_things_of(THING_TYPE_EFFECT_SPRITE).size(), wet ? 1u : 0u);
        EXPECT_EQ(simple_things_of(THING_TYPE_EXPLOSION).size(), wet ? 1u : 2u);
        EXPECT_EQ(check_effect_invariants(), "");
    }
}

// However its records were linked, a chain's walk ends within the pool's size: a chain that
// comes back on itself, or names a record beyond its pool, is cut there.
TEST_F(ExplosionTest, AChainThatComesBackOnItselfIsCutAndTheTurnEnds) {
    struct Case {
        const char* name;
        bool particle_chain;
        std::vector<uint16_t> links;  // the chain from its head; a repeated record closes it
    };
    const Case cases[] = {
        {"particles round three records", true, {5, 6, 7, 5}},
        {"a particle linked to itself", true, {9, 9}},
        {"a particle beyond the pool", true, {5, 2000}},
        {"fragments round two records", false, {5, 6, 5}},
        {"a fragment beyond the pool", false, {600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_thing_pools();
        init_explosion_pools();
        auto [e, unused] = explosion_with_one_fragment(1 << 20, 0, FRAGMENT_PLAIN);
        // Returned to the pool because the chain is built from records chosen by number. The
        // explosion is kept merely as the owner of the two heads.
        free_fragment(unused);
        // A reference to the explosion's own field, so the count after the turns starts from
        // whatever head the updates left there.
        uint16_t& head = c.particle_chain ? e.value2 : e.value;
        head = c.links[0];
        // In a particle case the field still names the fragment just freed. It is cleared so that
        // the particle chain is the one broken chain the update meets.
        e.value = c.particle_chain ? 0 : e.value;
        // Every link but the last gets a record, since the last either repeats one already written
        // or lies beyond the pool. A chain of one link writes nothing, so there the head itself is
        // the bad index.
        for (size_t k = 0; k + 1 < c.links.size(); ++k) {
            const uint16_t at = c.links[k], next = c.links[k + 1];
            if (c.particle_chain) {
                particles[at] = Particle{};
                particles[at].frames_left = 14;
                particles[at].spawn_timer = 255;
                particles[at].next = next;
            } else {
                fragments[at] = Fragment{};
                fragments[at].x = fragments[at].z = cell_centre(40);
                // Far above the ground and without speed, so that the fragments don't land during
                // the three updates and leave the chain that way.
                fragments[at].y = 1 << 20;
                fragments[at].kind = FRAGMENT_PLAIN;
                fragments[at].next = next;
            }
        }
        // The first thing tested is that these calls return at all. A walk that trusted the links
        // would go round the closed chain without end.
        for (int turn = 0; turn < 3; ++turn) update_explosion(&e);
        int length = 0;
        // The count has its own limit, so it ends on a chain that is still closed: it then leaves
        // with length 1025 and the check fails.
        for (uint16_t i = head; i != 0 && length <= 1024; ++length)
            i = i >= 1024 ? 0 : c.particle_chain ? particles[i].next : fragments[i].next;
        EXPECT_LT(length, 1024);
    }
}

// The busy frame of the mission view's benchmark, set up twice: two large explosions made and
// every explosion in the world run for three turns, then those removed and the pools emptied,
// while the explosions the fragments left in those turns stay, naming records of the emptied
// pools that the next explosions take again. Every turn still ends.
TEST_F(ExplosionTest, TheTurnsEndWhenThePoolsWereEmptiedUnderLiveExplosions) {
    random_seed = 0x2468ACE1;
    for (int round = 0; round < 2; ++round) {
        for (int32_t cell : {39, 41})
            create_explosion(cell_centre(cell), 0, cell_centre(40), kExplosionLarge);
        // Gathered before the turns, so explosions born during them are not in the list. In the
        // second round the list also takes in those left from the first, whose heads name records
        // that the two new explosions may now be using.
        const std::vector<int16_t> gathered = simple_things_of(THING_TYPE_EXPLOSION);
        for (int turn = 0; turn < 3; ++turn)
            for (int16_t e : gathered) update_explosion(simple_thing_at(e));
        for (int16_t e : gathered) remove_simple_thing(e);
        init_explosion_pools();
    }
    // Confirms that explosions outlived the emptying of the pools. Without them the second round
    // would have run on sound chains and tested nothing.
    EXPECT_FALSE(simple_things_of(THING_TYPE_EXPLOSION).empty());
}

}  // namespace
