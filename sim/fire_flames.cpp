// The pool of flames and the making of one flame.
#include "sim/fire_flames.h"

#include <cstring>

#include "shell/animation_tables.h"
#include "shell/random.h"
#include "shell/thing_records.h"
#include "shell/world_state.h"
#include "sim/anim_frames.h"

Flame flames[kFlameRecords];
uint16_t free_flame_head = 0;
uint32_t flames_in_use = 0;

namespace {

// Growth starts at 0 and takes this step every fourth turn, so a flame holds its size at first and
// then shrinks faster and faster.
constexpr int8_t kGrowthChange = -1;

// The mask is an unbroken run of bits only when the half width is one below a power of two: 31
// gives 63, a draw of 0 to 63 and an offset of -31 to 32. A half width of 0 returns before drawing
// and uses up no random number.
int32_t spread(uint8_t half_width) {
    if (half_width == 0) return 0;
    const int32_t mask = 2 * half_width + 1;
    return (game_random() & mask) - half_width;
}

// A base of 43 less a mask of 3 gives 40 to 43; a base of 53 plus a mask of 15 gives 53 to 68. A
// fixed count draws nothing.
uint8_t drawn_count(const Count& c) {
    switch (c.rule) {
        case CountRule::kPlus:
            return static_cast<uint8_t>(c.base + (game_random() & c.mask));
        case CountRule::kMinus:
            return static_cast<uint8_t>(c.base - (game_random() & c.mask));
        case CountRule::kFixed:
            break;
    }
    return c.base;
}

}  // namespace

// The loop stops at record 510, so 511 keeps the 0 of the memset and ends the list. Record 0 stays
// out of it, because index 0 means no flame.
void init_fire_pool() {
    std::memset(flames, 0, sizeof flames);
    for (int32_t i = 1; i + 1 < kFlameRecords; ++i) flames[i].next = static_cast<uint16_t>(i + 1);
    free_flame_head = 1;
    flames_in_use = 0;
}

void make_flame(SimpleThing& fire, const FlameKind& kind, int32_t x, int32_t y, int32_t z) {
    const uint8_t countdown = drawn_count(kind.countdown);
    const uint8_t life = drawn_count(kind.life);
    const int32_t dz = spread(kind.spread);
    const int32_t dx = spread(kind.spread);
    const uint8_t anim_speed = static_cast<uint8_t>(50 + (game_random() & 63));
    const uint16_t index = free_flame_head;
    if (index == 0) return;  // dropped before its frame and timer are drawn
    Flame& f = flames[index];
    // The head has to move on before the record is cleared, since clearing wipes the link to the
    // next free one.
    free_flame_head = f.next;
    ++flames_in_use;
    f = Flame{};
    f.mode = kind.mode;
    f.countdown = countdown;
    f.life = life;
    f.anim_speed = anim_speed;
    f.size = kind.size;
    f.growth_change = kGrowthChange;
    f.x = static_cast<int16_t>(x + dx);
    f.y = static_cast<int16_t>(y);
    f.z = static_cast<int16_t>(z + dz);
    // The loop below steps on while either low bit of a draw is set, so flames made together start
    // on different frames.
    f.frame = anim_start(kind.animation);
    while (game_random() & 3) f.frame = next_anim_frame(f.frame);
    f.anim_timer = static_cast<int8_t>(game_random() & 127);
    f.next = fire.value;
    fire.value = index;
}

// This overwrites `next`, so the caller must have read the flame's chain link already.
void release_flame(uint16_t index) {
    flames[index].next = free_flame_head;
    free_flame_head = index;
    --flames_in_use;
}

// A reset leaves the pool empty and chained, as start-up does.
void register_fire_world_state() {
    register_world_variable("flames", flames, sizeof flames,
                            [](std::span<uint8_t>) { init_fire_pool(); });
    register_world_variable("free_flame_head", &free_flame_head, sizeof free_flame_head,
                            [](std::span<uint8_t>) { free_flame_head = 1; });
    register_world_variable("flames_in_use", &flames_in_use, sizeof flames_in_use);
}
