// The demo's animation tables come out the same on every build: the frame numbers they hold
// are what the world's people carry in their frame field, so a table laid out in another order
// by another compiler would give two stations different worlds from the same level.
#include <gtest/gtest.h>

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
