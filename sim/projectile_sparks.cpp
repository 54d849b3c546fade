// Sparks: short streaks thrown off where a shot or a beam ends.
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_pools.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"

namespace pf = projectile_fields;

namespace {

constexpr uint16_t kMaxSimpleThingsForSparks = 1495;
constexpr int16_t kSparkTurns = 20;
constexpr int16_t kSparkColour = 2;
constexpr int32_t kFall = 32;

// Unlinks before freeing, while the index still belongs to this spark.
void remove_spark(SimpleThing* spark) {
    unlink_from_mapwho(spark->index);
    free_simple_thing(spark->index);
}

}  // namespace

// Every station makes every spark, whatever its camera sees: the two draws keep game_random
// in step between the stations and between a recording and its replay.
int16_t spawn_spark(int32_t x, int32_t y, int32_t z) {
    if (x < 0 || x > kMapUnitsSize || z < 0 || z > kMapUnitsSize) return 0;
    const int32_t a = game_random() & 2047;
    const int32_t b = game_random() & 2047;
    if (simple_things_in_use > kMaxSimpleThingsForSparks) return 0;
    const int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing& s = *simple_thing_at(index);
    s.index = index;
    // The first angle sets x and the vertical speed together, the second sets z alone. Sideways
    // speeds are scaled by 8 and the vertical by 2, so sparks spread more than they rise.
    pf::set_word(s, pf::kSparkVelocity + 0, (sine_of(a) >> 8) << 3);
    pf::set_word(s, pf::kSparkVelocity + 1, (cosine_of(a) >> 8) * 2);
    pf::set_word(s, pf::kSparkVelocity + 2, (sine_of(b) >> 8) << 3);
    for (int axis = 0; axis < 3; ++axis) pf::set_word(s, pf::kSparkPrevious + axis, 0);
    pf::set_word(s, pf::kSparkColour, kSparkColour);
    s.x = x << 8;
    s.y = y << 8;
    s.z = z << 8;
    s.type = THING_TYPE_SPARK;
    s.radius = 5;
    s.frame_timer = kSparkTurns;
    s.flags = 4;
    link_simple_thing_to_mapwho(index);
    return index;
}

void update_spark(SimpleThing* spark) {
    SimpleThing& s = *spark;
    // Read before the count, so a spark starting at 20 moves on 20 turns and is removed on the
    // 21st, or sooner if it is below the ground.
    const bool was_out = s.frame_timer == 0;
    --s.frame_timer;
    if (was_out || s.y < ground_height_at(s.x >> 8, s.z >> 8)) {
        remove_spark(spark);
        return;
    }
    // Stored before the move, in map units, so these words hold where the spark was one step ago.
    pf::set_word(s, pf::kSparkPrevious + 0, s.x >> 8);
    pf::set_word(s, pf::kSparkPrevious + 1, s.y >> 8);
    pf::set_word(s, pf::kSparkPrevious + 2, s.z >> 8);
    int32_t x = s.x + pf::word(s, pf::kSparkVelocity + 0);
    const int32_t y = s.y + pf::word(s, pf::kSparkVelocity + 1);
    int32_t z = s.z + pf::word(s, pf::kSparkVelocity + 2);
    // Lowered after this turn's step: an upward speed of 200 gives steps of 200, 168 and so on to
    // 8 on the seventh turn, and then the spark falls.
    pf::set_word(s, pf::kSparkVelocity + 1, pf::word(s, pf::kSparkVelocity + 1) - kFall);
    move_simple_thing(spark, x, y, z);
}
