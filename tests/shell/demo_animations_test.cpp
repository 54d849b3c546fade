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

}  // namespace
