// The demo's animation tables come out the same on every build: the frame numbers they hold
// are what the world's people carry in their frame field, so a table laid out in another order
// by another compiler would give two stations different worlds from the same level.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "sim/person_animations.h"
#include "tests/fixtures/demo_people_animations.h"
#include "tests/fixtures/demo_sprites.h"

namespace {

using namespace fixtures;

TEST(DemoAnimationsTest, EachWalkStandsRightAfterItsStepInTheTables) {
    const AnimationTables tables = demo_animations(1000);
    constexpr uint16_t kSpriteRecordBytes = 6;
    for (uint16_t block : kPersonBlockStarts) {
        for (uint32_t direction = 0; direction < 8; ++direction) {
            SCOPED_TRACE(testing::Message() << "block " << block << " direction " << direction);
            const uint16_t still = tables.starts.at(block + direction);
            ASSERT_GT(still, 1u);
            const uint16_t step = static_cast<uint16_t>(still - 1);
            EXPECT_EQ(tables.frames.at(still).next, step);
            EXPECT_EQ(tables.frames.at(step).next, still);
            // The walk starts standing: front, back or side, never the stride.
            const uint16_t element = tables.frames.at(still).first_element;
            EXPECT_NE(tables.elements.at(element).sprite_offset,
                      kFigureStride * kSpriteRecordBytes);
        }
    }
}

// The animations of explosions, blasts and fires show smoke, fire or flames; the table's
// stand-in for an animation it does not draw, the standing figure, would put a crowd of people
// where a blast's smoke rises.
TEST(DemoAnimationsTest, ExplosionsBlastsAndFiresShowNoPerson) {
    const AnimationTables tables = demo_animations(1100);
    constexpr uint16_t kSpriteRecordBytes = 6;
    const struct {
        uint32_t animation;
        const char* what;
    } effects[] = {{900, "fireball"},        {905, "rising fireball"}, {907, "a blast's smoke"},
                   {908, "smoke"},           {923, "low flame"},       {924, "high flame"},
                   {925, "a rubble's smoke"}};
    for (const auto& e : effects) {
        const uint16_t frame = tables.starts.at(e.animation);
        ASSERT_GT(frame, 0u) << e.what;
        const uint16_t element = tables.frames.at(frame).first_element;
        EXPECT_NE(tables.elements.at(element).sprite_offset, kFigureFront * kSpriteRecordBytes)
            << e.animation << ", " << e.what;
    }
}

}  // namespace

namespace {

using namespace fixtures;

// Every animation the game asks for by number has a picture of its own in the demo: an
// animation the demo leaves out shows its stand-in, and one that fell back to a person would
// fill the field with people where a gas puff or a grenade belongs.
TEST(DemoAnimationsTest, EveryAnimationTheGameNamesHasAPictureOfItsOwn) {
    constexpr uint32_t kTableSize = 2000;
    const AnimationTables tables = demo_animations(kTableSize);
    constexpr uint16_t kSpriteRecordBytes = 6;
    // An entry the game never reads holds the demo's stand-in.
    const uint16_t stand_in = tables.starts.at(kTableSize - 1);
    std::vector<uint32_t> asked(std::begin(kAnimationsAsked), std::end(kAnimationsAsked));
    for (uint32_t k = 0; k < kAgentMarkerAnimationCount; ++k)
        asked.push_back(kAgentMarkerAnimations + k);
    ASSERT_LE(kAnimStartsNamed, kTableSize);
    for (uint32_t animation : asked) {
        SCOPED_TRACE(testing::Message() << "animation " << animation);
        ASSERT_LT(animation, kAnimStartsNamed);
        const uint16_t frame = tables.starts.at(animation);
        EXPECT_NE(frame, stand_in);
        ASSERT_LT(frame, tables.frames.size());
        const uint16_t sprite =
            tables.elements.at(tables.frames.at(frame).first_element).sprite_offset /
            kSpriteRecordBytes;
        // Only a follower and the view's stand-in for a person are people.
        const bool person = animation == kFollowerAnimation || animation == kStandInAnimation;
        if (!person) {
            for (uint16_t figure :
                 {kFigureFront, kFigureBack, kFigureSide, kFigureStride, kFigureFiring})
                EXPECT_NE(sprite, figure);
        }
    }
}

// The things thrown and the effects they make each have a picture of their kind.
TEST(DemoAnimationsTest, ThrownThingsAndTheirEffectsShowTheirOwnKind) {
    const AnimationTables tables = demo_animations(2000);
    constexpr uint16_t kSpriteRecordBytes = 6;
    const struct {
        uint32_t animation;
        uint16_t figure;
    } cases[] = {{kCrazyGasAnimation, kFigureCrazyGas},
                 {kSmokeAnimation, kFigureSmoke},
                 {kGrenadeItemAnimation, kFigureGrenade},
                 {kCanisterItemAnimation, kFigureCanister},
                 {kSplashAnimation, kFigureSplash}};
    for (const auto& c : cases) {
        const uint16_t frame = tables.starts.at(c.animation);
        EXPECT_EQ(tables.elements.at(tables.frames.at(frame).first_element).sprite_offset,
                  c.figure * kSpriteRecordBytes)
            << c.animation;
    }
}

}  // namespace
