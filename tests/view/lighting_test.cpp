/*
 * Runs the map's lighting and texture animation on a small test world and checks the results to
 * the exact number. A placed light takes a record in full_lights, and the corners it reaches get
 * weighted entries in quick_lights, chained from map cells and building faces; light commands then
 * change a light's intensity turn by turn. The tables and their next-free counters are global, and
 * index 0 stands for none, so many tests check that removing lights brings counters and chain
 * heads back to where they were. Corner weights are compared with a slow, plain calculation of the
 * same formula. One fixture gives the light tables room, a second builds a wall on top of it, and
 * a third sets up texture loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "tests/view/view_world_fixture.h"
#include "view/light_border.h"
#include "view/light_commands.h"
#include "view/light_dynamic.h"
#include "view/light_placing.h"
#include "view/texture_animation.h"

namespace {

class LightTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        // The counts include the unused entry 0, so there is room for 4000 quick lights and 10
        // full lights. Tests about running out of room lower these counts themselves.
        memory_arena_table[LEVEL_ARRAY_QUICK_LIGHTS].count = 4001;
        memory_arena_table[LEVEL_ARRAY_FULL_LIGHTS].count = 11;
        game_flags |= GAME_FLAG_DYNAMIC_LIGHTS;
    }
    // A FullLight of base intensity 256 driven by a new command; the command's index.
    static uint16_t commanded_light(LightCommand c) {
        const uint16_t l = next_full_light++;
        full_lights[l] = FullLight{};
        // Intensity starts equal to the base, so a reading of 256 in a test means the command left
        // the light alone or put it back to its base.
        full_lights[l].intensity = full_lights[l].base = 256;
        const uint16_t i = next_light_command++;
        // The link goes both ways: the command names its light, and the light names the command
        // that owns it. A command whose light names another owner no longer sets its level.
        c.light = static_cast<int16_t>(l);
        light_commands[i] = c;
        full_lights[l].command = i;
        return i;
    }
    // The light's intensity turn by turn.
    static std::vector<int> run_turns(uint16_t command, int turns) {
        // The intensity is read after each turn's run, so the first value is what the first turn
        // produced, not the starting level. All commands run each turn, not just the one asked
        // for.
        std::vector<int> seen;
        for (int t = 0; t < turns; ++t) {
            run_light_commands();
            seen.push_back(full_lights[light_commands[command].light].intensity);
        }
        return seen;
    }
};

TEST_F(LightTest, AFlickerHoldsLevelOneForItsDurationAndOneTurnMoreThenDipsForOne) {
    LightCommand c{};
    c.type = LIGHT_FLICKER;
    c.flags = LIGHT_AT_LEVEL_2;
    c.level_1 = 200;
    c.level_2 = 50;
    c.param_a = c.param_b = 5;
    // Starting at level 2 with no duration left, the first turn already switches to level 1. A
    // duration of 5 then gives six turns of 200 and one of 50, and two such cycles fill the 14
    // turns.
    const uint16_t i = commanded_light(c);
    const uint32_t seed = random_seed;
    EXPECT_EQ(run_turns(i, 14), (std::vector<int>{200, 200, 200, 200, 200, 200, 50, 200, 200, 200,
                                                  200, 200, 200, 50}));
    EXPECT_EQ(random_seed, seed);  // A = B: no draw
}

TEST_F(LightTest, AFlickerOfRandomLengthDrawsOnceACycle) {
    LightCommand c{};
    c.type = LIGHT_FLICKER;
    c.flags = LIGHT_AT_LEVEL_2;
    c.level_1 = 200;
    c.level_2 = 50;
    c.param_a = 9;
    c.param_b = 4;
    const uint16_t i = commanded_light(c);
    uint32_t seed = random_seed;
    // Draws the number the flicker is about to draw, then puts the seed back so the command gets
    // the same one.
    const uint16_t drawn = game_random();
    random_seed = seed;
    run_turns(i, 1);
    // The length is param_b plus the draw modulo the difference of the two parameters, 9 - 4 = 5.
    // A draw of 13 gives 4 + 3 = 7, and the result lies between 4 and 8, so param_a itself is not
    // reached.
    EXPECT_EQ(light_commands[i].level_1_duration, 4 + drawn % 5);
    // The seed is taken again after the first turn, since that turn made its one draw. With a
    // duration D, the first turn is followed by D more at level 1 and then the dip, hence D + 1
    // turns.
    seed = random_seed;
    run_turns(i, light_commands[i].level_1_duration + 1);  // up to the dip: no draw
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 50);
}

TEST_F(LightTest, APulseClimbsAndFallsBetweenItsLevels) {
    LightCommand c{};
    c.type = LIGHT_PULSE;
    c.flags = LIGHT_PULSE_RISING;
    c.level_1 = 200;
    c.level_2 = 50;
    c.param_b = 10;
    c.param_a = 20;
    // The pulse climbs by param_b and falls by param_a. From 170 it goes 180, 190, 200 and turns;
    // on the way down 60 - 20 would be 40, so it is held at 50 before climbing to 60.
    c.pulse = 170;
    const uint16_t i = commanded_light(c);
    EXPECT_EQ(run_turns(i, 12),
              (std::vector<int>{180, 190, 200, 180, 160, 140, 120, 100, 80, 60, 50, 60}));
}

TEST_F(LightTest, ABlinkOfNoLevelTwoTimeSwitchesOnlyItsFlag) {
    LightCommand c{};
    c.type = LIGHT_BLINK;
    c.flags = LIGHT_AT_LEVEL_2;
    c.level_1 = 200;
    c.level_2 = 50;
    c.param_b = 2;  // level 1 for 3 turns
    c.param_a = 0;  // level 2 for one turn, without a change of level
    const uint16_t i = commanded_light(c);
    // Level 2 is 50, so a single turn that really changed the level would stand out among the
    // 200s.
    EXPECT_EQ(run_turns(i, 8), (std::vector<int>{200, 200, 200, 200, 200, 200, 200, 200}));
    EXPECT_TRUE(light_commands[i].flags & (LIGHT_AT_LEVEL_1 | LIGHT_AT_LEVEL_2));
}

TEST_F(LightTest, ACommandInNeitherStateNeverChangesItsLight) {
    for (uint8_t type : {LIGHT_FLICKER, LIGHT_BLINK, LIGHT_TEXTURE}) {
        LightCommand c{};
        c.type = type;
        // Both levels are 10 and the light starts at 256, so a move to either level would be seen.
        // The flags stay 0, which is the neither state meant here.
        c.level_1 = 10;
        c.level_2 = 10;
        c.anim_tmap = 0;
        const uint16_t i = commanded_light(c);
        if (type == LIGHT_TEXTURE) continue;  // it looks for its texture instead
        EXPECT_EQ(run_turns(i, 5), (std::vector<int>{256, 256, 256, 256, 256})) << int(type);
    }
}

TEST_F(LightTest, ALightOwnedByAnotherCommandIsOnlySwitchedOff) {
    LightCommand c{};
    c.type = 0;  // the base level every turn
    const uint16_t i = commanded_light(c);
    // 77 is neither the base nor 0, so it shows whether the command wrote to the light. Clearing
    // the light's command breaks the ownership while the command still points at the light.
    full_lights[light_commands[i].light].intensity = 77;
    full_lights[light_commands[i].light].command = 0;
    run_light_commands();
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 77);
    // Switching off does not ask who owns the light: the intensity falls to 0 although the light
    // names no command.
    light_commands[i].flags = LIGHT_OFF;
    run_light_commands();
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 0);
}

TEST_F(LightTest, PeopleInTheRectangleKeepTheLightOn) {
    LightCommand c{};
    c.type = 0;
    c.flags = LIGHT_SWITCHED_BY_PEOPLE;
    c.switch_x0 = 10;
    c.switch_z0 = 10;
    c.switch_x1 = 12;
    c.switch_z1 = 12;
    const uint16_t i = commanded_light(c);
    // Thing positions have 16 bits below the cell number, so cx << 16 is the start of cell cx. The
    // position is set before the thing is linked, because the list it joins belongs to the cell it
    // stands in.
    auto place = [](uint8_t type, int32_t cx) {
        const int16_t t = allocate_thing();
        thing_at(t)->type = type;
        thing_at(t)->x = cx << 16;
        thing_at(t)->z = 11 << 16;
        link_thing_to_mapwho(t);
        return t;
    };
    // A person behind a car at the head of the list does not count.
    place(THING_TYPE_PERSON, 11);
    // The vehicle is linked after the person and so stands at the head of the same cell's list,
    // hiding the person from the check.
    place(THING_TYPE_VEHICLE, 11);
    run_light_commands();
    EXPECT_TRUE(light_commands[i].flags & LIGHT_OFF);
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 0);
    // While nobody is found the rectangle is looked at again after 4 turns; once someone is found
    // the light stays on for 20 before the next look.
    EXPECT_EQ(light_commands[i].switch_countdown, 4);
    // Cell 10 is the rectangle's first column, so this also shows that its lower edge counts as
    // inside.
    place(THING_TYPE_PERSON, 10);
    // The new person is noticed only when the countdown of 4 has run out. A countdown of exactly
    // 20 afterwards shows that the look fell on the last of these turns.
    for (int t = 0; t < 4; ++t) run_light_commands();
    EXPECT_FALSE(light_commands[i].flags & LIGHT_OFF);
    EXPECT_EQ(light_commands[i].switch_countdown, 20);
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 256);
}

TEST_F(LightTest, ATextureLightFollowsTheFramesOfTheTextureUnderIt) {
    next_anim_tmap = kFirstAnimTmap + 1;
    AnimTmap& a = anim_tmaps[kFirstAnimTmap];
    a = AnimTmap{};
    a.texture = 9;
    // The cell's texture word carries a higher bit beside the number 9, so the search has to match
    // on the number alone.
    map_cell(3, 4).texture = 0x4000 | 9;
    LightCommand c{};
    c.type = LIGHT_TEXTURE;
    c.flags = LIGHT_AT_LEVEL_2;
    c.level_1 = 200;
    c.level_2 = 50;
    // The lit range runs from param_b to param_a against the frame number plus one. With both at 3
    // only frame 2 lights it, while frame 0 counts as 1 and gives level 2.
    c.param_a = 3;  // frame 2 shows as 3: lit
    c.param_b = 3;
    const uint16_t i = commanded_light(c);
    // The position is set after commanded_light, which clears the whole light record. A cell is
    // 256 units wide, so this spot lies in cell 3, 4, whose texture the command then looks up.
    full_lights[light_commands[i].light].x = 3 * 256 + 10;
    full_lights[light_commands[i].light].z = 4 * 256 + 10;
    run_light_commands();  // finds its texture
    EXPECT_EQ(light_commands[i].anim_tmap, kFirstAnimTmap);
    a.current_frame = 2;
    run_light_commands();
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 200);
    a.current_frame = 0;
    run_light_commands();
    EXPECT_EQ(full_lights[light_commands[i].light].intensity, 50);
    // Without an animated texture under it the light is let go for good.
    map_cell(3, 4).texture = 8;
    // Clearing the found index makes the command search again, this time over texture 8, which no
    // loop animates.
    light_commands[i].anim_tmap = 0;
    run_light_commands();
    EXPECT_EQ(light_commands[i].type, LIGHT_STOPPED);
    EXPECT_EQ(full_lights[light_commands[i].light].command, 0);
}

TEST_F(LightTest, ALampDrivesEveryLightOfItsList) {
    const int16_t lamp = allocate_simple_thing();
    LightCommand c{};
    const uint16_t i = commanded_light(c);
    const uint16_t first = static_cast<uint16_t>(light_commands[i].light);
    const uint16_t second = next_full_light++;
    full_lights[second] = FullLight{};
    full_lights[second].base = 100;
    // The two lights are joined through next, and the lamp's record holds only the first, so the
    // second can be reached only by walking the list.
    full_lights[first].next = static_cast<int16_t>(second);
    set_record_field<uint16_t>(simple_thing_at(lamp), kLampLightListOffset, first);
    // The level is a share of 256 applied to each light's own base: 256 * 128 / 256 = 128 for the
    // first and 100 * 128 / 256 = 50 for the second.
    set_light_level(lamp, 128);
    EXPECT_EQ(full_lights[first].intensity, 128);
    EXPECT_EQ(full_lights[second].intensity, 50);
}

TEST_F(LightTest, DynamicLightsAreRefusedBeyondNineOrTwiceForAKey) {
    // Ten lights with key 0 are tried and nine get in, so key 0 does not count as a repeat. The
    // full light table still has entry 10 free, so the tenth is turned away by the limit of nine
    // and not for lack of room.
    for (int n = 0; n < 10; ++n) add_dynamic_light(kMiddle + n, 100, kMiddle, 50, 0);
    EXPECT_EQ(dynamic_light_count, 10);  // nine lights, entry 0 unused
    EXPECT_EQ(next_full_light, 10);
    remove_dynamic_lights();
    add_dynamic_light(kMiddle, 100, kMiddle, 50, 7);
    // The second light has another position but the same key 7, so the key alone decides and the
    // count stays at one light plus the unused entry.
    add_dynamic_light(kMiddle + 5, 100, kMiddle, 50, 7);
    EXPECT_EQ(dynamic_light_count, 2);
    remove_dynamic_lights();
}

TEST_F(LightTest, DynamicLightsAreRefusedOffTheAreaOffOrInANetworkGame) {
    // A cell is 256 units, so 128 units for each view cell is half the area's width. The spot
    // exactly that far out already counts as outside.
    add_dynamic_light(kMiddle + kStartViewCells * 128, 100, kMiddle, 50, 0);  // on the edge
    game_flags &= ~GAME_FLAG_DYNAMIC_LIGHTS;
    add_dynamic_light(kMiddle, 100, kMiddle, 50, 0);
    game_flags |= GAME_FLAG_DYNAMIC_LIGHTS;
    network_game = 1;
    add_dynamic_light(kMiddle, 100, kMiddle, 50, 0);
    network_game = 0;
    // One is the empty state, since entry 0 is unused. A single check at the end covers all three
    // refusals, as a light let in by any of them would have raised the count.
    EXPECT_EQ(dynamic_light_count, 1);
    EXPECT_EQ(next_full_light, 1);
}

TEST_F(LightTest, ATurnsDynamicLightsGoWithoutATrace) {
    MapCell& under = map_cell(64, 64);
    // A lasting light is put on the corner first, with a product of 30 * 40 = 1200, so there is
    // something for the removal to disturb. The counters are read after it and include its
    // entries.
    under.light_chain = chain_of(30, 40);
    const uint16_t quick_before = next_quick_light, full_before = next_full_light;
    const int16_t chain_before = under.light_chain;
    add_dynamic_light(kMiddle, 200, kMiddle, 100, 0);
    add_dynamic_light(kMiddle + 300, 200, kMiddle, 100, 3);
    EXPECT_GT(next_quick_light, quick_before);
    // New entries go in front of the old ones, so the head changes while the turn's lights are
    // there. Taking them off has to bring back the very same head, not just an equal sum.
    EXPECT_NE(under.light_chain, chain_before);
    EXPECT_GT(quick_light_sum(under.light_chain), 30 * 40);
    remove_dynamic_lights();
    EXPECT_EQ(next_quick_light, quick_before);
    EXPECT_EQ(next_full_light, full_before);
    EXPECT_EQ(under.light_chain, chain_before);
    EXPECT_EQ(quick_light_sum(under.light_chain), 30 * 40);
}

TEST_F(LightTest, ALightReachesTheCornersBelowItNotThoseAboveIt) {
    // Corner heights count in steps of 8 view height units, so 50 is 400 while the light is at
    // 200. The cell lies within the light's reach and stays dark only because of its height.
    map_cell(66, 64).corner_height = 50;  // 400 in view height units: above the light
    const uint16_t light = place_light(kMiddle, 200, kMiddle, 1000);
    ASSERT_NE(light, 0);
    ASSERT_NE(map_cell(64, 64).light_chain, 0);
    const QuickLight& below = quick_lights[map_cell(64, 64).light_chain];
    EXPECT_EQ(below.light, light);
    // Works out as 4 * 200 * 200 >> 8 = 625 and 65536 / 625 = 104. Straight below, the elevation
    // factor is its full 256 and only the distance lowers the weight.
    EXPECT_EQ(below.weight, 256 * 256 / ((4 * 200 * 200) >> 8));  // straight below, 200 up
    EXPECT_EQ(map_cell(66, 64).light_chain, 0);
    // The reach: 7 cells before its own, 6 after.
    EXPECT_NE(map_cell(57, 64).light_chain, 0);
    EXPECT_EQ(map_cell(56, 64).light_chain, 0);
    EXPECT_NE(map_cell(70, 64).light_chain, 0);
    EXPECT_EQ(map_cell(71, 64).light_chain, 0);
}

// The weight a ground corner dx, dz across and dy below a light gets, worked out the long way
// with a floating-point root; 0 when it gets none.
int64_t corner_weight_the_long_way(int64_t dx, int64_t dy, int64_t dz, int64_t intensity) {
    // Height counts 16 times as much as the ground distance in this sum, and twice as much in d2
    // below. With dx 256, dy 100 and dz 0, q is 2625536 and the root 1620, so c is 409600 / 1620 =
    // 252; d2 is 105536 >> 8 = 412, and the weight is 252 * 256 / 412 = 156.
    const int64_t q = dx * dx + 256 * dy * dy + dz * dz;
    if (q > 73662464) return 0;
    // A floating-point root may land one beside the whole root, so the two loops step it down or
    // up until it is the largest whole number whose square does not exceed q.
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(q)));
    while (root * root > q) --root;
    while ((root + 1) * (root + 1) <= q) ++root;
    const int64_t c = 16 * dy * 256 / std::max<int64_t>(1, root);
    // At least 1, since a light very close to the corner gives a sum below 256 that shifts to 0
    // and would then be divided by.
    const int64_t d2 = std::max<int64_t>(1, (dx * dx + 4 * dy * dy + dz * dz) >> 8);
    const int64_t w = std::min<int64_t>(c * 256 / d2, 256);
    // A weight counts only if it adds at least 4 at this intensity. For a corner above the light
    // the weight is negative, which a positive intensity leaves dark; with a negative intensity
    // the product is positive again and the negative weight is returned. Intensity -300 and dy
    // -120 straight above give -291, and 87300 >> 8 = 341 passes.
    return ((intensity * w) >> 8) > 3 ? w : 0;
}

// A corner's chain holds the light's entry with the weight the long way gives it, or nothing
// when the long way leaves it dark; counts the corner as lit or dark.
void expect_corner_as_the_long_way(int16_t chain, int64_t want, uint16_t light, int& lit,
                                   int& dark) {
    if (want == 0) {
        // A failed assertion leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well. The check also relies on the corner's
        // chain being empty before the light came.
        ASSERT_EQ(chain, 0);
        ++dark;
        return;
    }
    ASSERT_NE(chain, 0);
    // The stored weight is 16 bits without a sign, so a negative one is compared in its wrapped
    // form: -291 becomes 65245.
    EXPECT_EQ(quick_lights[chain].weight, static_cast<uint16_t>(want));
    EXPECT_EQ(quick_lights[chain].light, light);
    ++lit;
}

// The weight light_map_cell gives the ground corner of cell 64, 64 alone: 0 when it leaves the
// corner dark.
int64_t weight_given(MapCell& corner, int32_t x, int32_t y, int32_t z, uint16_t light) {
    // The chain and the counter are both reset, so each call uses entry 1 again and a sweep of
    // thousands of spots needs no more room. The caller has to set the light's intensity first,
    // and other chains must not be in use.
    corner.light_chain = 0;
    next_quick_light = 1;
    light_map_cell(64, 64, x, y, z, light);
    return corner.light_chain == 0 ? 0 : quick_lights[corner.light_chain].weight;
}

TEST_F(LightTest, EveryCornerInReachGetsTheWeightOfItsDistanceAndElevation) {
    constexpr uint16_t kLight = 1;
    const int16_t heights[] = {-40, 0, 1, 12, 100, 200, 800, 4000};
    // Intensity 3 stays dark over lower corners even at the full weight, as 3 * 256 >> 8 is 3,
    // while 4 shows only at a weight of 256. Together with 0 and the negative value they cover
    // both sides of the cut.
    const int16_t intensities[] = {-300, 0, 3, 4, 50, 100, 160, 1000, 32767};
    const int16_t offsets[] = {0, 37, 128, 255};  // within the light's own cell
    MapCell& corner = map_cell(64, 64);
    corner.corner_height = 10;  // 80 view height units
    int lit = 0, dark = 0;
    for (int16_t intensity : intensities) {
        full_lights[kLight].intensity = intensity;
        for (int16_t height : heights) {
            for (int32_t cells = -kLightReachBefore; cells <= kLightReachAfter; ++cells) {
                for (int16_t offset : offsets) {
                    // The light moves instead of the corner, so cells -7 to 6 put this one corner
                    // at every distance in the reach. Using three times the offset for z keeps the
                    // two axes from moving alike.
                    const int32_t x = kMiddle + cells * 256 + offset, z = kMiddle - 3 * offset;
                    corner.light_chain = 0;
                    next_quick_light = 1;
                    light_map_cell(64, 64, x, height, z, kLight);
                    const int64_t want = corner_weight_the_long_way(x - kMiddle, height - 80,
                                                                    z - kMiddle, intensity);
                    SCOPED_TRACE(::testing::Message() << "intensity " << intensity << " height "
                                                      << height << " x " << x << " z " << z);
                    ASSERT_NO_FATAL_FAILURE(
                        expect_corner_as_the_long_way(corner.light_chain, want, kLight, lit, dark));
                }
            }
        }
    }
    // Both kinds of corner were met: lit ones, and far or level ones left dark.
    EXPECT_GT(lit, 100);
    EXPECT_GT(dark, 100);
}

TEST_F(LightTest, CornerWeightsAreExactOverTheWholeReach) {
    // A sweep of heights and spots across the reach, with an intensity at which every
    // positive weight shows: each weight must match the long way to the bit.
    constexpr uint16_t kLight = 1;
    // At this intensity a weight of 1 gives 32767 >> 8 = 127, well over the cut, so a wrong weight
    // cannot hide behind a dark corner.
    full_lights[kLight].intensity = 32767;
    MapCell& corner = map_cell(64, 64);
    corner.corner_height = 0;
    int lit = 0;
    for (int32_t height = -30; height <= 560; height += 3) {
        for (int32_t across = -kLightReachBefore * 256; across < (kLightReachAfter + 1) * 256;
             across += 37) {
            // z moves a third as fast as x, so the sweep crosses the reach at a slant and both
            // ground distances enter the sum.
            const int32_t x = kMiddle + across, z = kMiddle + across / 3;
            const int64_t got = weight_given(corner, x, height, z, kLight);
            const int64_t want =
                corner_weight_the_long_way(x - kMiddle, height, z - kMiddle, 32767);
            ASSERT_EQ(got, static_cast<uint16_t>(want)) << "height " << height << " x " << x;
            lit += want != 0;
        }
    }
    EXPECT_GT(lit, 1000);
}

TEST_F(LightTest, CornersOnTheEdgeOfShowingAreLitOrLeftDarkExactly) {
    // Dim lights low over the ground, swept finely across the reach: many corners get a weight
    // just at or just past the least that shows at the light's intensity, and each must be
    // lit with its weight, or left dark, as the long way has it.
    constexpr uint16_t kLight = 1;
    const int16_t intensities[] = {5, 7, 13, 40, 99, 255, 256, 1023, 4000};
    MapCell& corner = map_cell(64, 64);
    corner.corner_height = 2;  // 16 view height units
    for (int16_t intensity : intensities) {
        full_lights[kLight].intensity = intensity;
        // This is 1024 divided by the intensity, rounded up. For intensity 5 it is 205: 5 * 205 >>
        // 8 = 4 shows, while 5 * 204 >> 8 = 3 does not.
        const int64_t least_shown = (4 * 256 + intensity - 1) / intensity;  // the least w shown
        int just_lit = 0, just_dark = 0;
        // Starts one unit above the corner's 16, so every light in the sweep is higher than the
        // corner and the low ones give small weights.
        for (int32_t height = 17; height <= 80; height += 9) {
            for (int32_t across = -kLightReachBefore * 256; across < (kLightReachAfter + 1) * 256;
                 across += 3) {
                const int32_t x = kMiddle + across, z = kMiddle + across / 5;
                const int64_t got = weight_given(corner, x, height, z, kLight);
                const int64_t want =
                    corner_weight_the_long_way(x - kMiddle, height - 16, z - kMiddle, intensity);
                ASSERT_EQ(got, want)
                    << "intensity " << intensity << " height " << height << " x " << x;
                // The weight the long way finds before the intensity's cut.
                const int64_t w =
                    corner_weight_the_long_way(x - kMiddle, height - 16, z - kMiddle, 32767);
                // Counts how often the weight falls exactly on the cut and exactly one under it.
                // Without these counts the test could pass on a sweep that missed the edge
                // altogether.
                just_lit += w == least_shown;
                just_dark += w == least_shown - 1;
            }
        }
        // The sweep met the edge from both sides.
        EXPECT_GT(just_lit, 0) << intensity;
        EXPECT_GT(just_dark, 0) << intensity;
    }
}

TEST_F(LightTest, APlacedLightLightsEveryCornerOfItsReachAsTheLongWayHasIt) {
    // Uneven ground over the whole reach, some of it above the light, and lights of every
    // strength at spots across a cell: each corner's entry, or none, as the long way has it.
    const int32_t heights[] = {0, 3, 9, 1, 14, 30, 2, 6, 0, 22, 5, 11, 60};
    for (int32_t cz = 64 - kLightReachBefore - 1; cz <= 64 + kLightReachAfter + 1; ++cz)
        for (int32_t cx = 64 - kLightReachBefore - 1; cx <= 64 + kLightReachAfter + 1; ++cx)
            map_cell(cx, cz).corner_height =
                static_cast<int16_t>(heights[(cx * 7 + cz * 3) % std::size(heights)]);
    const int16_t intensities[] = {-300, 0, 4, 9, 40, 255, 1000, 32767};
    const int32_t spots[][3] = {{0, 60, 0}, {128, 150, 77}, {255, 20, 255}, {31, 400, 200}};
    int lit = 0, dark = 0;
    for (int16_t intensity : intensities) {
        for (const auto& spot : spots) {
            const auto x = static_cast<int16_t>(kMiddle + spot[0]);
            const auto y = static_cast<int16_t>(spot[1]);
            const auto z = static_cast<int16_t>(kMiddle + spot[2]);
            // Weights are kept for a spot from one placing to the next. Each spot comes back with
            // every intensity, so they are dropped here to have the weights worked out afresh.
            forget_light_spots();
            const uint16_t light = place_light(x, y, z, intensity);
            // A light of zero or negative intensity still gets its record, even where it leaves
            // corners dark.
            ASSERT_NE(light, 0);
            for (int32_t cz = (z >> 8) - kLightReachBefore; cz <= (z >> 8) + kLightReachAfter;
                 ++cz) {
                for (int32_t cx = (x >> 8) - kLightReachBefore; cx <= (x >> 8) + kLightReachAfter;
                     ++cx) {
                    const MapCell& cell = map_cell(cx, cz);
                    const int64_t want = corner_weight_the_long_way(
                        x - cx * 256, y - cell.corner_height * 8, z - cz * 256, intensity);
                    SCOPED_TRACE(::testing::Message()
                                 << "intensity " << intensity << " spot " << x << " " << y << " "
                                 << z << " cell " << cx << " " << cz);
                    ASSERT_NO_FATAL_FAILURE(
                        expect_corner_as_the_long_way(cell.light_chain, want, light, lit, dark));
                }
            }
            // The next light expects empty chains, since only the head entry of each corner is
            // compared. The removal is given the light's position as well as its index.
            remove_lights(std::vector<PlacedLight>{{light, x, z}});
        }
    }
    EXPECT_GT(lit, 200);
    EXPECT_GT(dark, 200);
}

// Every corner chain in a light's reach: the weight and light of each entry, in order.
std::vector<int32_t> corner_chains_round(int32_t x, int32_t z) {
    std::vector<int32_t> all;
    for (int32_t cz = (z >> 8) - kLightReachBefore; cz <= (z >> 8) + kLightReachAfter; ++cz) {
        for (int32_t cx = (x >> 8) - kLightReachBefore; cx <= (x >> 8) + kLightReachAfter; ++cx) {
            // The -1 marks where a corner begins, so an entry that moved to a neighbouring corner
            // makes a different list. Record numbers are left out, as only weights, lights and
            // their order matter.
            all.push_back(-1);
            for (int32_t q = map_cell(cx, cz).light_chain; q != 0; q = quick_lights[q].next) {
                all.push_back(quick_lights[q].weight);
                all.push_back(quick_lights[q].light);
            }
        }
    }
    return all;
}

TEST_F(LightTest, ALightPlacedAgainAtASpotLightsAsAFreshOneThereDoes) {
    // A flash at one spot turn after turn, brighter and dimmer, with the ground under it
    // raised and lowered on the way, and a light beside it now and then.
    struct Turn {
        int16_t intensity;
        int16_t raise;  // added to one corner's height before the turn
        int16_t x_shift;
    };
    // The raises add up: the corner stands at 0, then 30, -15 and 185. At 30 it is 240 view units
    // high, above the light at 150, so weights kept for the old ground would be wrong. Going from
    // 20 to 200 also brings back corners that were too dim to show the turn before.
    const Turn turns[] = {{60, 0, 0},    {20, 0, 0},    {200, 0, 0}, {200, 30, 0}, {5, 0, 0},
                          {-300, 0, 0},  {90, -45, 0},  {90, 0, 1},  {90, 0, 0},   {0, 0, 0},
                          {32767, 0, 0}, {120, 200, 0}, {120, 0, 0}};
    forget_light_spots();
    for (const Turn& t : turns) {
        SCOPED_TRACE(::testing::Message() << "intensity " << t.intensity << " raise " << t.raise);
        map_cell(63, 65).corner_height =
            static_cast<int16_t>(map_cell(63, 65).corner_height + t.raise);
        const auto x = static_cast<int16_t>(kMiddle + 40 + t.x_shift);
        const auto z = static_cast<int16_t>(kMiddle - 70);
        const uint16_t quick_before = next_quick_light;
        ASSERT_NE(place_light(x, 150, z, t.intensity), 0);
        const std::vector<int32_t> remembered = corner_chains_round(x, z);
        const uint16_t quick_remembered = next_quick_light;
        // The light just placed holds the last record taken, one below the next free one. Removing
        // it frees that record, so the second placing gets the same light index and the two lists
        // can be compared.
        remove_lights(std::vector<PlacedLight>{{static_cast<uint16_t>(next_full_light - 1), x, z}});
        ASSERT_EQ(next_quick_light, quick_before);
        // The same light with every kept weight forgotten first.
        forget_light_spots();
        place_light(x, 150, z, t.intensity);
        EXPECT_EQ(corner_chains_round(x, z), remembered);
        EXPECT_EQ(next_quick_light, quick_remembered);
        remove_lights(std::vector<PlacedLight>{{static_cast<uint16_t>(next_full_light - 1), x, z}});
        // What the next turn finds kept: this light's weights, as a game's next turn would.
        place_light(x, 150, z, t.intensity);
        remove_lights(std::vector<PlacedLight>{{static_cast<uint16_t>(next_full_light - 1), x, z}});
    }
}

TEST_F(LightTest, ALightByTheMapsEdgeReachesTheCellsOnTheMapOnly) {
    // Bright enough and low enough for every corner in reach to show; the map's first row and
    // column are never lit.
    struct Spot {
        int16_t x, z;
    };
    // The spots include cell corners, cell ends and both ends of the map. The light at 1800, 32000
    // lies in cell 7, 125 and would reach columns 0 to 13 and rows 118 to 131, but column 0 is
    // left out and the rows stop at the map's last one.
    const Spot spots[] = {{0, 0},       {300, 200},   {1800, 32000}, {32767, 32767},  {31000, 1000},
                          {2047, 2048}, {16400, 255}, {256, 30720},  {32512, kMiddle}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(::testing::Message() << "light at " << s.x << ", " << s.z);
        // Even a corner 2047 units away on both axes gets a weight of 189 * 256 / 33361 = 1, which
        // shows at this intensity. A dark corner therefore means out of reach and not too faint.
        const uint16_t light = place_light(s.x, 200, s.z, 32767);
        ASSERT_NE(light, 0);
        const int32_t cx = s.x >> 8, cz = s.z >> 8;
        for (int32_t z = 0; z < kMapCells; ++z) {
            for (int32_t x = 0; x < kMapCells; ++x) {
                const bool reached = x >= 1 && z >= 1 && x >= cx - kLightReachBefore &&
                                     x <= cx + kLightReachAfter && z >= cz - kLightReachBefore &&
                                     z <= cz + kLightReachAfter;
                ASSERT_EQ(map_cell(x, z).light_chain != 0, reached) << x << ", " << z;
            }
        }
        remove_lights(std::vector<PlacedLight>{{light, s.x, s.z}});
        for (int32_t z = 0; z < kMapCells; ++z)
            for (int32_t x = 0; x < kMapCells; ++x) ASSERT_EQ(map_cell(x, z).light_chain, 0);
        // Back to the empty state, so each spot starts with all the room again and no entry was
        // lost near the edge.
        EXPECT_EQ(next_quick_light, 1);
    }
}

TEST_F(LightTest, NoQuickLightIsTakenWithoutRoom) {
    memory_arena_table[LEVEL_ARRAY_QUICK_LIGHTS].count = 6;
    place_light(kMiddle, 200, kMiddle, 100);
    // Entries 1 to 5 are used up and the counter stops at the count, so the light reaches only
    // some of its corners and the table is not overrun.
    EXPECT_EQ(next_quick_light, 6);
    // Setting the count to the next free index leaves no full light to take, and place_light
    // answers with 0.
    memory_arena_table[LEVEL_ARRAY_FULL_LIGHTS].count = next_full_light;
    EXPECT_EQ(place_light(kMiddle, 200, kMiddle, 100), 0);
}

// A building with one wall facing south (-z), its normal pointing into the building.
class LitWallTest : public LightTest {
  protected:
    void SetUp() override {
        LightTest::SetUp();
        const uint16_t o = next_object++;
        WorldObject& w = objects[o];
        w = WorldObject{};
        w.x = kMiddle;
        w.z = kMiddle;
        w.first_point = next_object_point;
        // The top corners come first and then the bottom ones, with x 256 before x 0 in each pair.
        // Tests that look at a single vertex of the wall depend on this order.
        for (auto [x, y] : {std::pair{256, 200}, {0, 200}, {256, 0}, {0, 0}})
            object_points[next_object_point++] = ObjectPoint{0, int16_t(x), int16_t(y), 0, 0, 0};
        w.last_point = static_cast<uint16_t>(next_object_point - 1);
        w.first_quad = next_object_face4;
        w.quad_count = 1;
        quad_ = next_object_face4++;
        ObjectFace4& q = object_faces4[quad_];
        q = ObjectFace4{};
        for (int k = 0; k < 4; ++k) q.points[k] = static_cast<uint16_t>(w.first_point + k);
        q.object = o;
        q.normal = next_normal++;
        // The last value is the wall's light before anything has lit it, and a test checks that it
        // is still -1 after a light from behind.
        normals[q.normal] = Normal{0, 0, 256, -1};
        building_ = allocate_thing();
        Thing* b = thing_at(building_);
        b->type = THING_TYPE_BUILDING;
        b->x = kMiddle << 8;
        b->z = kMiddle << 8;
        // The building names its first object here and its number of objects below, while the
        // object names the building as owner and the face names the object. The lighting goes from
        // a building found on the map to its faces through these.
        b->first_command = static_cast<int16_t>(o);
        b->object_count = 1;
        w.owner = building_;
        link_thing_to_mapwho(building_);
    }
    uint16_t quad_ = 0;
    int16_t building_ = 0;
};

TEST_F(LitWallTest, AWallIsLitFromTheSideItFacesOnly) {
    // The normal points towards +z, and a light on that side leaves the wall dark. The same
    // distance towards -z lights all four vertices.
    place_light(kMiddle + 128, 100, kMiddle + 600, 100);  // behind the wall
    for (int16_t chain : object_faces4[quad_].light_chains) EXPECT_EQ(chain, 0);
    EXPECT_EQ(normals[object_faces4[quad_].normal].light, -1);
    place_light(kMiddle + 128, 100, kMiddle - 600, 100);  // in front of it
    for (int16_t chain : object_faces4[quad_].light_chains) EXPECT_NE(chain, 0);
    EXPECT_GT(normals[object_faces4[quad_].normal].light, 0);
}

TEST_F(LitWallTest, ATurnsDynamicLightsAroundABuildingGoAndTheLightsBeforeThemStay) {
    place_light(kMiddle + 128, 100, kMiddle - 600, 100);
    // Takes the chain heads, their sums and both counters, so a chain that is equal in brightness
    // but made of other entries still counts as changed.
    const auto chains = [&] {
        std::vector<int32_t> all;
        for (int16_t chain : object_faces4[quad_].light_chains) all.push_back(chain);
        for (int16_t chain : object_faces4[quad_].light_chains)
            all.push_back(quick_light_sum(chain));
        for (int z = 0; z < kMapCells; ++z)
            for (int x = 0; x < kMapCells; ++x) all.push_back(map_cell(x, z).light_chain);
        all.push_back(next_quick_light);
        all.push_back(next_full_light);
        return all;
    };
    const std::vector<int32_t> before = chains();
    // Lights in front of the wall whose reaches overlap, and one far off to the side.
    for (const auto& [dx, dz] : {std::pair{0, -300}, {-400, -500}, {500, -200}, {900, -900}})
        add_dynamic_light(static_cast<int16_t>(kMiddle + 128 + dx), 150,
                          static_cast<int16_t>(kMiddle + dz), 120, 0);
    // Four lights and the unused entry 0, so none was refused and all of them have to be undone.
    ASSERT_EQ(dynamic_light_count, 5);
    for (size_t k = 0; k < std::size(object_faces4[quad_].light_chains); ++k)
        EXPECT_NE(object_faces4[quad_].light_chains[k], before[k]) << k;
    remove_dynamic_lights();
    EXPECT_EQ(chains(), before);
}

// The turn's flashes light a building that then collapses: its ruin keeps the objects they lit,
// and their entries must go with the lights, or the next turn's lights are handed the records
// the ruin's faces still hold.
TEST_F(LitWallTest, ABuildingThatFallsAfterTheTurnsLightsLitItKeepsNoneOfThem) {
    const auto wall_and_count = [&] {
        std::vector<int32_t> all(std::begin(object_faces4[quad_].light_chains),
                                 std::end(object_faces4[quad_].light_chains));
        all.push_back(next_quick_light);
        return all;
    };
    const std::vector<int32_t> before = wall_and_count();
    add_dynamic_light(static_cast<int16_t>(kMiddle + 128), 150, static_cast<int16_t>(kMiddle - 300),
                      120, 0);
    ASSERT_NE(object_faces4[quad_].light_chains[0], before[0]);
    // The building changes its type between the lighting and the removal, so the removal has to
    // find the lit faces of a ruin too.
    thing_at(building_)->type = THING_TYPE_RUIN;
    thing_at(building_)->flags |= THING_FLAG_DESTROYED;
    remove_dynamic_lights();
    EXPECT_EQ(wall_and_count(), before);
}

TEST_F(LitWallTest, TheBorderIsDarkerEveryTimeItIsFaded) {
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x) map_cell(x, z).light_level = 100;
    map_cell(3, 60).light_chain = chain_of(10, 200);
    fade_map_border();
    EXPECT_EQ(map_cell(0, 60).light_level, 0);
    // Rounds down to 54, and the chain's weight of 200 becomes 109. Cells 5 and 122 keep their
    // 100, so they lie inside the border.
    EXPECT_EQ(map_cell(3, 60).light_level, 100 * 140 / 256);
    EXPECT_EQ(quick_lights[map_cell(3, 60).light_chain].weight, 200 * 140 / 256);
    EXPECT_EQ(map_cell(5, 60).light_level, 100);
    EXPECT_EQ(map_cell(60, 60).light_level, 100);
    EXPECT_EQ(map_cell(60, 122).light_level, 100);
    EXPECT_EQ(map_cell(60, 124).light_level, 100 * 140 / 256);
    // The cell lies in the band of both axes and is faded twice, from 100 to 54 and then to 29. A
    // second call has the same effect on a cell in one band, so fading is not to be repeated on a
    // map already faded.
    EXPECT_EQ(map_cell(3, 3).light_level, 100 * 140 / 256 * 140 / 256);  // two bands
    fade_map_border();
    EXPECT_EQ(map_cell(3, 60).light_level, 100 * 140 / 256 * 140 / 256);
}

TEST_F(LitWallTest, BuildingVerticesNearTheEdgeKeepAtMost140Of256OfTheirLight) {
    objects[object_faces4[quad_].object].x = 300;  // x 300 and 556: within 1536 of the edge
    for (uint16_t& level : object_faces4[quad_].vertex_normals) level = 256;
    fade_map_border();
    // At x 300 the level is 300 - 256 = 44, kept as 44 x 140 / 256 = 24; at x 556 it is above
    // 256 and 140 is kept.
    EXPECT_EQ(object_faces4[quad_].vertex_normals[1], 256 * 24 / 256);
    EXPECT_EQ(object_faces4[quad_].vertex_normals[0], 140);
}

TEST_F(LightTest, AGlowRightOnACornerAddsAtMost32) {
    // The first glow of 200 is held to 32 and the second adds its 8 whole, so the limit applies to
    // each glow and not to the sum.
    add_view_light(kMiddle + 256, kMiddle, 200);
    add_view_light(kMiddle + 256, kMiddle, 8);
    // The view map is centred on cell 64, so a cell's column is its distance from 64 plus half the
    // width. The glow lies exactly on the corner of column 65.
    const int32_t column = 65 - 64 + kStartViewCells / 2, row = 64 - 64 + kStartViewCells / 2;
    EXPECT_EQ(view_light_at(row * kStartViewCells + column), 32 + 8);
    // The view light map outlives the test, so the glows are cleared for the next one.
    clear_view_light_map();
}

class TextureAnimationTest : public ViewWorldTest {
  protected:
    AnimTmap& loop(uint16_t slot, std::vector<uint16_t> frames, uint8_t duration) {
        next_anim_tmap = kFirstAnimTmap + 1;
        AnimTmap& a = anim_tmaps[kFirstAnimTmap];
        a = AnimTmap{};
        a.texture = slot;
        for (size_t f = 0; f < frames.size(); ++f) a.frames[f] = frames[f];
        for (uint8_t& d : a.durations) d = duration;
        // Holds the index of the last frame, not the number of frames. The list must not be empty,
        // as the index would wrap to 255, and must fit the loop's ten slots.
        a.last_frame = static_cast<uint8_t>(frames.size() - 1);
        return a;
    }
};

TEST_F(TextureAnimationTest, AFrameOfNoDurationLastsTwoTurnsAtTheLargestStep) {
    game_speed = 80;  // steps are held to 10
    const uint16_t slot = texture(0, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}});
    const uint16_t f0 = texture(0, {{{10, 0}, {10, 0}, {10, 0}, {10, 0}}});
    const uint16_t f1 = texture(0, {{{20, 0}, {20, 0}, {20, 0}, {20, 0}}});
    AnimTmap& a = loop(slot, {f0, f1}, 0);
    std::vector<int> shown;
    for (int t = 0; t < 6; ++t) {
        animate_textures();
        // Packs the frame and the shown texture into one number, so 120 is frame 1 with the corner
        // of f1.
        shown.push_back(a.current_frame * 100 + textures[slot].corners[0].u);
    }
    // The first turn leaves the slot's own corner, 1, in place because nothing is copied before a
    // frame changes. From then on each frame stays for two turns.
    EXPECT_EQ(shown, (std::vector<int>{1, 120, 120, 10, 10, 120}));
}

TEST_F(TextureAnimationTest, ALoopOfOneFrameKeepsCopyingIt) {
    game_speed = 10;
    const uint16_t slot = texture(0, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}});
    const uint16_t f0 = texture(0, {{{10, 0}, {10, 0}, {10, 0}, {10, 0}}});
    AnimTmap& a = loop(slot, {f0}, 0);
    animate_textures();
    // As with two frames, the first turn changes nothing and the second moves on. With one frame
    // that leads back to frame 0, whose corner 10 replaces the slot's own 1.
    animate_textures();
    EXPECT_EQ(a.current_frame, 0);
    EXPECT_EQ(textures[slot].corners[0].u, 10);
}

TEST_F(TextureAnimationTest, ALastFrameBeyondTheTenSlotsWrapsAtTheTenth) {
    game_speed = 10;
    const uint16_t slot = texture(0, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}});
    AnimTmap& a = loop(slot, {slot}, 0);
    // The last frame is far past the ten slots, so only the limit on the slots can bring frame 9
    // back to 0 instead of on to 10.
    a.last_frame = 200;
    a.current_frame = 9;
    animate_textures();
    animate_textures();
    EXPECT_EQ(a.current_frame, 0);
}

TEST_F(TextureAnimationTest, AnimatedTexturesAreFoundByTheirSlotFromTheTenthOn) {
    next_anim_tmap = kFirstAnimTmap + 2;
    // This entry also has texture 5 but lies before the first one searched, so the answer for 5
    // must be the later entry. An answer of 0 means that no loop was found.
    anim_tmaps[3].texture = 5;
    anim_tmaps[kFirstAnimTmap].texture = 6;
    anim_tmaps[kFirstAnimTmap + 1].texture = 5;
    EXPECT_EQ(find_anim_tmap(0), 0);
    EXPECT_EQ(find_anim_tmap(5), kFirstAnimTmap + 1);
    EXPECT_EQ(find_anim_tmap(6), kFirstAnimTmap);
    EXPECT_EQ(find_anim_tmap(7), 0);
}

}  // namespace
