// The balls, the bricks they break, the items that fall from them and the paddle.
#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "frontend/bonus_game.h"
#include "frontend/front_end_hooks.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"

namespace {

constexpr int32_t kBrickWidth = 2048, kBrickHeight = 1024, kBrickTop = 0x700;
constexpr int32_t kBrickDepth = 0x400;  // of the brick's rectangle below its top
// Limits for a ball's centre, in 1/256 pixel: walls at pixels 1 and 95, ceiling at 1, floor at 62.
// The paddle catches from pixel 60 and items from 59.
constexpr int32_t kLeftWall = 256, kRightWall = 0x5F00, kCeiling = 256, kFloor = 0x3E00;
constexpr int32_t kPaddleTop = 0x3C00, kCatchLine = 0x3B00;
constexpr int32_t kServeX = 0x3000, kServeY = 0x3100;
constexpr int32_t kNormalWidth = 0x600, kWideWidth = 0xB00, kThinWidth = 0x400;
constexpr int32_t kWideningFrames = 164;
constexpr uint16_t kExtraLifeSample = 71, kBrickHitSample = 72, kUnbreakableSample = 74;
constexpr uint16_t kBrickBrokenSample = 75, kPaddleSample = 76;
// Half of the draws give no kick; the others push vx by 512 to the left or right.
constexpr int32_t kSideKick[4] = {-2, 0, 0, 2};

BonusGame& g = bonus_game;

void play(uint16_t sample) {
    play_front_end_sample(sample, kSamplePlayRestart);
}

// The balls and the items each keep a list in use and a free list, threaded through `next`.
template <class Record, size_t N>
int8_t take_record(Record (&pool)[N], int8_t& free, int8_t& used) {
    // Moves the head of the free list to the head of the used list and clears the record. A walk
    // already under way does not meet the new record, because it joins in front. Returns -1 when
    // the pool is exhausted.
    const int8_t i = free;
    if (i < 0) return -1;
    free = pool[i].next;
    pool[i] = Record{};
    pool[i].next = used;
    used = i;
    return i;
}

template <class Record, size_t N>
void return_record(Record (&pool)[N], int8_t& free, int8_t& used, int8_t index) {
    // The link that points at the record is found first, so the head and a middle record are
    // unlinked the same way.
    int8_t* link = &used;
    while (*link >= 0 && *link != index) link = &pool[*link].next;
    // An index that is not in use is ignored, so returning a record twice does not damage the free
    // list.
    if (*link != index) return;
    *link = pool[index].next;
    // From here `next` leads into the free list, so a caller walking the used list must read
    // `next` before returning a record.
    pool[index].next = free;
    free = index;
}

void return_ball(int8_t index) {
    return_record(g.balls, g.free_balls, g.used_balls, index);
}

void return_item(int8_t index) {
    return_record(g.items, g.free_items, g.used_items, index);
}

void slow_by_eighth(BonusBall& b) {
    b.vx -= b.vx >> 3;
    b.vy -= b.vy >> 3;
}

void slow_by_quarter(BonusBall& b) {
    b.vx -= b.vx >> 2;
    b.vy -= b.vy >> 2;
}

void drop_item_at(int32_t x, int32_t y) {
    // 43 of 256 values pass, so about one broken brick in six drops an item.
    if ((bonus_random() & 0xFF) > 42) return;
    // The limits below share out 32 values: wide 7, thin 7, double 6, slow 5, quadruple 4, life 2
    // and next level 1.
    const int32_t pick = bonus_random() % 32;
    const uint8_t kind = pick <= 6    ? BONUS_ITEM_WIDE
                         : pick <= 13 ? BONUS_ITEM_THIN
                         : pick <= 19 ? BONUS_ITEM_DOUBLE
                         : pick <= 24 ? BONUS_ITEM_SLOW
                         : pick <= 28 ? BONUS_ITEM_QUADRUPLE
                         : pick <= 30 ? BONUS_ITEM_LIFE
                                      : BONUS_ITEM_NEXT_LEVEL;
    const int32_t fall = (bonus_random() & 63) + 95;
    const int8_t i = take_bonus_item();
    if (i < 0) return;
    g.items[i].kind = kind;
    g.items[i].x = x;
    g.items[i].y = y;
    g.items[i].fall_speed = fall;
}

void bounce_off_brick(BonusBall& b, int32_t column, int32_t row) {
    uint8_t& brick = g.grid[row * kBonusColumns + column];
    const int32_t left = column * kBrickWidth, right = left + kBrickWidth;
    const int32_t top = row * kBrickHeight + kBrickTop, bottom = top + kBrickDepth;
    g.score += 10;
    brick |= kBrickFlash;
    // Bits 4 and 5 are the hits taken before the one that breaks the brick. 0x13 is reduced to
    // 0x03 by the first hit and broken by the second, for 10 + 30 = 40 points.
    const int32_t hits = (brick >> 4) & 3;
    const bool hard = (brick & 7) == 5;
    b.vx += 256 * kSideKick[bonus_random() & 3];
    // The position before the step tells which face was struck; y grows downwards, so a smaller y
    // means from above. A ball that began the step inside the brick keeps its direction, but the
    // hit still counts.
    if (b.previous_y <= top) {
        b.vy = -b.vy;
        if (hard && hits > 1) {
            // Scatters the ball sideways by up to about |vy| either way. The minimum of 4095 keeps
            // the divisor of the remainder above zero when vy is 0.
            const int32_t reach = std::max(2 * std::abs(b.vy), 4095);
            b.vx += (bonus_random() * 256) % reach - reach / 2;
            if (bonus_speed(b.vx, b.vy) < bonus_speed_limit()) {
                b.vx += b.vx >> 1;
                b.vy += b.vy >> 1;
            }
        } else {
            slow_by_eighth(b);
        }
    } else if (b.previous_y >= bottom) {
        b.vy = -b.vy;
        slow_by_quarter(b);
    } else if (b.previous_x <= left || b.previous_x >= right) {
        b.vx = -b.vx;
        slow_by_quarter(b);
    }
    if (hits > 0 && hard) {
        // Takes back the points given above: a brick that cannot be worn down scores nothing.
        g.score -= 10;
        play(kUnbreakableSample);
    } else if (hits > 0) {
        brick = static_cast<uint8_t>((brick & ~0x30) | ((hits - 1) << 4));
        play(kBrickHitSample);
    } else {
        brick |= kBrickEmpty;
        g.score += 20;
        --g.bricks_left;
        play(kBrickBrokenSample);
        drop_item_at(left + kBrickWidth / 2, top + kBrickHeight / 2);
    }
}

void test_bricks(BonusBall& b) {
    // Needed before the division, which rounds towards zero: a point just left of or above the
    // bricks would otherwise count as column or row 0.
    if (b.new_x < 0 || b.new_y < kBrickTop) return;
    const int32_t column = b.new_x / kBrickWidth, row = (b.new_y - kBrickTop) / kBrickHeight;
    if (column >= kBonusColumns || row >= kBonusRows) return;
    const uint8_t brick = g.grid[row * kBonusColumns + column];
    if (brick & kBrickEmpty) return;
    const int32_t left = column * kBrickWidth, top = row * kBrickHeight + kBrickTop;
    const bool inside = b.new_x >= left && b.new_x <= left + kBrickWidth && b.new_y >= top &&
                        b.new_y <= top + kBrickDepth;
    if (inside) bounce_off_brick(b, column, row);
}

void hit_paddle(BonusBall& b) {
    // At least 1, because the width is a divisor below.
    const int32_t h = std::max(g.paddle_half_width, 1);
    if (b.new_y < kPaddleTop) return;
    if (b.new_x < (g.paddle - h) * 256 - 256 || b.new_x > (g.paddle + h) * 256 + 256) return;
    const int32_t speed = bonus_speed(b.vx, b.vy);
    b.vy = -std::abs(b.vy);
    // The further from the centre the ball lands, the flatter it leaves: at the paddle's end vx is
    // about equal to |vy|, at the centre about 0. The random part of -127 to 128 keeps a ball from
    // repeating one path.
    b.vx = static_cast<int32_t>(int64_t{b.new_x - g.paddle * 256} * std::abs(b.vy) / (h * 256)) +
           (bonus_random() & 0xFF) - 127;
    // Each hit speeds the ball up by an eighth, up to the limit. At level 1 a speed of 32000 wants
    // 36000, so both parts are scaled by 562 / 500. A ball above the limit is slowed instead.
    const int32_t wanted = std::min(speed + speed / 8, bonus_speed_limit());
    const int32_t divisor = std::max(speed / 64, 1);
    b.vx = static_cast<int32_t>(int64_t{b.vx} * (wanted / 64) / divisor);
    b.vy = static_cast<int32_t>(int64_t{b.vy} * (wanted / 64) / divisor);
    play(kPaddleSample);
    b.new_y = kPaddleTop;
}

// Returns false when the ball fell out.
bool step_ball(BonusBall& b) {
    b.vx -= b.vx >> 9;
    const int32_t pull = 32 * g.level + 188;
    // Gravity grows with the level, from 220 a step at level 1 to 508 at level 10. A falling ball
    // already at the limit gets no more of it.
    if (b.vy < 0 || bonus_speed(b.vx, b.vy) < bonus_speed_limit()) b.vy += pull;
    b.previous_x = b.x;
    b.previous_y = b.y;
    // The step is fixed before the collision tests, so a bounce off a brick or wall changes the
    // velocity only and shows in the next step.
    b.new_x = b.x + (b.vx >> 8);
    b.new_y = b.y + (b.vy >> 8);
    test_bricks(b);
    // The sign is set, not flipped: a ball still beyond the wall on the next step would otherwise
    // be turned back into it.
    if (b.new_x < kLeftWall) b.vx = std::abs(b.vx);
    if (b.new_x > kRightWall) b.vx = -std::abs(b.vx);
    if (b.new_y < kCeiling) b.vy = std::abs(b.vy);
    // Tested before the paddle, so a ball below the floor line is lost even with the paddle above
    // it.
    if (b.new_y > kFloor) return false;
    hit_paddle(b);
    b.x = b.new_x;
    b.y = b.new_y;
    return true;
}

void catch_item(const BonusItem& item) {
    switch (item.kind) {
        case BONUS_ITEM_WIDE:
        case BONUS_ITEM_THIN:
            g.paddle_target_width = item.kind == BONUS_ITEM_WIDE ? kWideWidth : kThinWidth;
            g.widening_timer = kWideningFrames;
            break;
        case BONUS_ITEM_SLOW:
            for (int8_t i = g.used_balls; i >= 0; i = g.balls[i].next) {
                g.balls[i].vx /= 4;
                g.balls[i].vy /= 4;
            }
            break;
        case BONUS_ITEM_DOUBLE:
            split_bonus_balls();
            break;
        case BONUS_ITEM_QUADRUPLE:
            split_bonus_balls();
            split_bonus_balls();
            break;
        case BONUS_ITEM_LIFE:
            ++g.lives;
            break;
        default:
            // run_play tests bricks_left after moving the items, so the level ends in the same
            // frame.
            g.bricks_left = 0;
            break;
    }
}

void ease_paddle_width() {
    if (g.widening_timer > 0) --g.widening_timer;
    if (g.widening_timer == 0) g.paddle_target_width = kNormalWidth;
    const int32_t gap = g.paddle_target_width - g.paddle_width;
    // Closes an eighth of the gap a frame: from 0x600 to 0xB00 the first change is 160. Below 8
    // the division would give 0 and the width would stop short, so it jumps to the target.
    g.paddle_width = std::abs(gap) < 8 ? g.paddle_target_width : g.paddle_width + gap / 8;
    g.paddle_half_width = g.paddle_width / 256;
}

}  // namespace

int32_t bonus_speed(int32_t vx, int32_t vy) {
    const int32_t a = std::abs(vx), b = std::abs(vy);
    const int32_t most = std::max(a, b), least = std::min(a, b);
    // Approximates the vector's length without a square root, as about 0.96 of the larger part
    // plus 0.40 of the smaller. For 30720 and 40960 it gives 51600, where the exact length is
    // 51200.
    return most - (most >> 5) - (most >> 7) + (least >> 2) + (least >> 3) + (least >> 6) +
           (least >> 7);
}

int32_t bonus_speed_limit() {
    return (6 * g.level + 30) * 1024;
}

int8_t take_bonus_ball() {
    return take_record(g.balls, g.free_balls, g.used_balls);
}

int8_t take_bonus_item() {
    return take_record(g.items, g.free_items, g.used_items);
}

// Rebuilds both free lists from scratch and so drops whatever was in use. It has to run before the
// first take or walk: in a zeroed record the links all lead to record 0 and a walk would not end.
void return_bonus_pools() {
    for (int i = 0; i < kBonusBalls; ++i)
        g.balls[i].next = static_cast<int8_t>(i + 1 < kBonusBalls ? i + 1 : -1);
    for (int i = 0; i < kBonusItems; ++i)
        g.items[i].next = static_cast<int8_t>(i + 1 < kBonusItems ? i + 1 : -1);
    g.free_balls = g.free_items = 0;
    g.used_balls = g.used_items = -1;
}

void empty_bonus_grid() {
    std::fill(std::begin(g.grid), std::end(g.grid), kBrickEmpty);
}

void serve_bonus_ball() {
    while (g.used_balls >= 0) return_ball(g.used_balls);
    // Between -768 and 1024. vy stays 0 from the cleared record, so gravity starts the ball's
    // fall.
    const int32_t vx = (bonus_random() & 7) * 256 - 0x300;
    const int8_t i = take_bonus_ball();
    if (i < 0) return;
    g.balls[i].x = kServeX;
    g.balls[i].y = kServeY;
    g.balls[i].vx = vx;
}

void split_bonus_balls() {
    // The copies join at the head of the list, so only the balls there before are split.
    int8_t i = g.used_balls;
    while (i >= 0) {
        const int8_t next = g.balls[i].next;
        const int8_t copy = take_bonus_ball();
        // With the pool exhausted the remaining balls stay single.
        if (copy < 0) return;
        const BonusBall& from = g.balls[i];
        BonusBall& to = g.balls[copy];
        to.x = from.x;
        to.y = from.y;
        to.vx = from.vx + bonus_random() - 0x7FFF;
        to.vy = from.vy + bonus_random() - 0x7FFF;
        i = next;
    }
}

void run_bonus_physics_step() {
    int8_t i = g.used_balls;
    while (i >= 0) {
        const int8_t next = g.balls[i].next;
        if (!step_ball(g.balls[i])) return_ball(i);
        i = next;
    }
}

void update_bonus_items() {
    const int32_t h = g.paddle_half_width;
    int8_t i = g.used_items;
    while (i >= 0) {
        const int8_t next = g.items[i].next;
        BonusItem& item = g.items[i];
        item.y += item.fall_speed;
        if (item.kind == BONUS_ITEM_LIFE) play(kExtraLifeSample);
        // The catch zone reaches 3 pixels beyond each end of the paddle. An item that misses it at
        // pixel 59 can still be caught until it reaches the floor at 62.
        const bool over_paddle =
            item.x >= (g.paddle - h) * 256 - 768 && item.x <= (g.paddle + h) * 256 + 768;
        if (item.y >= kCatchLine && over_paddle) {
            const BonusItem caught = item;
            return_item(i);
            catch_item(caught);
        } else if (item.y >= kFloor) {
            return_item(i);
        }
        i = next;
    }
    ease_paddle_width();
}

void place_paddle_at_pointer() {
    // Brings the low-resolution pointer to the 640-pixel scale, so one division by 4 serves both
    // cases: x = 400 gives 20 + 48 = 68.
    const int32_t x = screen_mode == MODE_320_200_8 ? pointer_x * 2 : pointer_x;
    int32_t p = ((x - 320) >> 2) + 48;
    const int32_t h = g.paddle_half_width;
    // Keeps the whole paddle between pixels 1 and 95; with a half width of 6 the centre stays
    // within 7 to 89.
    if (p - h < 1) p = h + 1;
    if (p + h > 95) p = 95 - h;
    g.paddle = p;
}
