// Debris, explosions and fires in the view: what each queues from the world's effect records,
// where it sorts, how it draws, and that drawing leaves the records as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/colour_tables.h"
#include "shell/level_arrays.h"
#include "shell/thing_records.h"
#include "sim/debris.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "tests/view/view_world_fixture.h"
#include "view/debris_drawing.h"
#include "view/explosion_drawing.h"
#include "view/poly_mode.h"
#include "view/thing_drawing.h"

namespace {

// The view depth of a map point at height h (in heights of 32 world units), projected as the
// effects are.
int32_t effect_depth(int32_t x, int32_t h, int32_t z) {
    // project_point works in place: it takes the offset from the camera and leaves the view depth
    // in Z. The expected buckets therefore follow the camera the fixture set and need no fixed
    // numbers.
    ProjectedPoint p{};
    p.X = x - camera_x;
    p.Y = projection_height(h, CameraHeightRule::kNineTimes);
    p.Z = z - camera_z;
    project_point(&p);
    return p.Z;
}

// Runs each test on empty debris, explosion and fire pools. These and the two greys are globals,
// so they are reset or put back afterwards for the tests that follow.
class EffectDrawingTest : public ViewWorldTest {
  protected:
    // Different from each other and from the cleared canvas's 0, so that count() can tell a
    // fragment's two sides apart.
    static constexpr uint8_t kLightGrey = 7, kGrey = 9;

    void SetUp() override {
        ViewWorldTest::SetUp();
        init_debris_pool();
        init_explosion_pools();
        init_fire_pool();
        // Saved before the next lines overwrite them; TearDown restores from these copies.
        saved_light_grey_ = colour_light_grey;
        saved_grey_ = colour_grey;
        colour_light_grey = kLightGrey;
        colour_grey = kGrey;
        reset_explosion_drawing();
    }
    void TearDown() override {
        colour_light_grey = saved_light_grey_;
        colour_grey = saved_grey_;
        init_debris_pool();
        init_explosion_pools();
        init_fire_pool();
        ViewWorldTest::TearDown();
    }

    // A flat piece of the kind dx to the right of the map's middle, 16 units across.
    static uint16_t piece(uint8_t kind, int32_t dx, uint8_t colour) {
        // In a freshly initialised pool the first piece gets index 1; tests below rely on this
        // when they name debris[1] or expect index 1.
        const uint16_t i = allocate_debris();
        DebrisPiece& d = debris[i];
        d.kind = kind;
        d.mode = POLY_FLAT;
        d.colour = colour;
        d.life = 10;
        d.x = static_cast<int16_t>(kMiddle + dx);
        d.z = static_cast<int16_t>(kMiddle);
        // Offsets from the piece's centre in x, height, z, row by row rather than around the edge.
        // All heights are 0, so the piece lies level.
        const int16_t corners[4][3] = {{-8, 0, -8}, {8, 0, -8}, {-8, 0, 8}, {8, 0, 8}};
        std::memcpy(d.corners, corners, sizeof corners);
        // draw_debris queues nothing while this flag is set, so a piece placed by hand has to
        // clear it.
        debris_idle = 0;
        return i;
    }
    int count(uint8_t colour) {
        int n = 0;
        for (int y = 0; y < canvas().height(); ++y)
            for (int x = 0; x < canvas().width(); ++x) n += canvas().at(x, y) == colour;
        return n;
    }

  private:
    uint8_t saved_light_grey_ = 0, saved_grey_ = 0;
};

// Kinds 1 to 6 are live, the odd ones triangles and the even ones quads; 0 and 7 lie just outside
// either end and must take no points.
TEST_F(EffectDrawingTest, EachLiveKindOfDebrisTakesItsCornersAndIsQueued) {
    const struct {
        uint8_t kind;
        int points;  // screen points taken
    } cases[] = {{0, 0}, {1, 3}, {2, 4}, {3, 3}, {4, 4}, {5, 3}, {6, 4}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Both resets are needed in each round: one empties the queue of the last case's entry,
        // the other makes the new piece number 1 again.
        reset_draw_pools();
        init_debris_pool();
        piece(c.kind, 0, 5);
        // The crumbling kinds hold their corners where they are.
        if (c.kind == DEBRIS_CRUMBLING_TRIANGLE || c.kind == DEBRIS_CRUMBLING_QUAD) {
            // Turns the offsets into map positions, -8 becoming kMiddle - 8, and then zeroes the
            // centre so that it is not counted twice. The piece stays in the same place, and one
            // expected depth serves all kinds.
            for (auto& corner : debris[1].corners) {
                corner[0] = static_cast<int16_t>(corner[0] + debris[1].x);
                corner[2] = static_cast<int16_t>(corner[2] + debris[1].z);
            }
            debris[1].x = debris[1].z = 0;
        }
        const uint16_t before = screen_point_count;
        draw_debris();
        EXPECT_EQ(screen_point_count - before, c.points);
        const auto q = queued();
        if (c.points == 0) {
            EXPECT_TRUE(q.empty());
            continue;
        }
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].kind, DRAW_DEBRIS);
        EXPECT_EQ(q[0].index, 1);
        // Every corner lies at the same height: the deepest is the centre's depth.
        EXPECT_EQ(q[0].bucket, effect_depth(kMiddle, 0, kMiddle) + 5000);
    }
}

TEST_F(EffectDrawingTest, IdleDebrisAndPiecesOffTheScreenQueueNothing) {
    // The piece comes first because piece() clears debris_idle; set earlier, the flag would be
    // lost.
    piece(DEBRIS_SPINNING_QUAD, 0, 5);
    debris_idle = 1;
    draw_debris();
    EXPECT_EQ(screen_point_count, 0);
    EXPECT_TRUE(queued().empty());
    // Far to the left of the canvas: its points are used, nothing is queued.
    init_debris_pool();
    piece(DEBRIS_SPINNING_QUAD, -2000, 5);
    draw_debris();
    EXPECT_EQ(screen_point_count, 4);
    EXPECT_TRUE(queued().empty());
}

TEST_F(EffectDrawingTest, DebrisStopsWhereTheScreenPointsRunOut) {
    piece(DEBRIS_SPINNING_QUAD, 0, 5);
    piece(DEBRIS_SPINNING_TRIANGLE, 0, 5);
    // Leaves three points free. A quad that took some of them before giving up would leave the
    // triangle too few.
    screen_point_count = static_cast<uint16_t>(screen_point_capacity() - 3);
    draw_debris();
    // The quad finds no room for its four corners; the triangle takes the last three.
    EXPECT_EQ(screen_point_count, screen_point_capacity());
    const auto q = queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].index, 2);
}

TEST_F(EffectDrawingTest, DebrisShowsFromEitherSideAndLeavesItsRecordsAsTheyWere) {
    // The second piece is the first mirrored: its corners wind the other way on the screen.
    const uint16_t a = piece(DEBRIS_SPINNING_QUAD, -12, 5);
    // Centres 12 either side of the middle with half-widths of 8 cover -20 to -4 and 4 to 20, so
    // neither piece hides the other's pixels.
    const uint16_t b = piece(DEBRIS_SPINNING_QUAD, 12, 6);
    for (auto& corner : debris[b].corners) corner[0] = static_cast<int16_t>(-corner[0]);
    std::vector<uint8_t> before(sizeof debris);
    std::memcpy(before.data(), debris, sizeof debris);
    draw_debris();
    // Rendered directly, not through the draw list; draw_debris has to run first because it takes
    // the screen points for the corners.
    render_debris(a);
    render_debris(b);
    // Without this lower bound the equality below would also hold if neither piece were drawn.
    EXPECT_GT(count(5), 100);
    EXPECT_EQ(count(5), count(6));
    EXPECT_EQ(std::memcmp(before.data(), debris, sizeof debris), 0);
    EXPECT_TRUE(canvas().frame_untouched());
}

TEST_F(EffectDrawingTest, AFragmentShowsOneColourOnEachSide) {
    SimpleThing explosion{};
    explosion.value = allocate_fragment();
    Fragment& f = fragments[explosion.value];
    f.next = 0;
    // Fragments hold x and z in 256ths of a map unit, hence the shift by 8.
    f.x = kMiddle << 8;
    f.y = 0;
    f.z = kMiddle << 8;
    f.kind = FRAGMENT_PLAIN;
    const uint8_t turns[] = {20, 90, 150, 220};
    int light = 0, dark = 0;
    for (uint8_t spin : turns) {
        SCOPED_TRACE(int(spin));
        reset_draw_pools();
        canvas().fill(0);
        f.spin_a = spin;
        // The sum wraps at 256: a spin of 220 gives 260, stored as 4.
        f.spin_b = static_cast<uint8_t>(spin + 40);
        draw_explosion(explosion);
        const auto q = queued();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].kind, DRAW_EXPLOSION_POLYGON);
        render_explosion_fragment(q[0].index);
        // Exactly one of the two windings faces the viewer.
        EXPECT_NE(count(kLightGrey) > 0, count(kGrey) > 0);
        light += count(kLightGrey) > 0;
        dark += count(kGrey) > 0;
    }
    // Over the four turns each side must appear at least once, or a fragment stuck on one colour
    // would pass.
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);
}

TEST_F(EffectDrawingTest, FireballsAreNotFragmentsParticlesAndFlamesSortNearerThanTheirDepth) {
    SimpleThing explosion{};
    explosion.value = allocate_fragment();
    // The fireball is in the chain, yet the two entries and two screen points expected below
    // belong to the particle and the flame alone.
    fragments[explosion.value].kind = FRAGMENT_FIREBALL;
    fragments[explosion.value].next = 0;
    explosion.value2 = allocate_particle();
    Particle& p = particles[explosion.value2];
    p.next = 0;
    p.x = kMiddle << 8;
    // A particle's height is in 32nds of the flame's unit: 64 << 5 = 2048 is the same height as
    // flame.y = 64, so both share one expected depth.
    p.y = 64 << 5;
    p.z = kMiddle << 8;
    SimpleThing fire{};
    fire.value = 1;
    Flame& flame = flames[1];
    flame = Flame{};
    flame.x = static_cast<int16_t>(kMiddle);
    flame.y = 64;
    flame.z = static_cast<int16_t>(kMiddle);
    // One buffer holds both snapshots, the particles first and the flames from offset sizeof
    // particles.
    std::vector<uint8_t> before(sizeof particles + sizeof flames);
    std::memcpy(before.data(), particles, sizeof particles);
    std::memcpy(before.data() + sizeof particles, flames, sizeof flames);
    draw_explosion(explosion);
    draw_particle_chain(fire);
    const int32_t depth = effect_depth(kMiddle, 64, kMiddle);
    const auto q = queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].kind, DRAW_CHAIN_SPRITE);
    // Debris sorts at depth + 5000; the flame's 4950 brings it 50 buckets nearer and the
    // particle's 4900 brings it 100 nearer, so the particle is drawn over the flame.
    EXPECT_EQ(q[0].bucket, depth + 4950);
    EXPECT_EQ(q[1].kind, DRAW_EXPLOSION_SPRITE);
    EXPECT_EQ(q[1].bucket, depth + 4900);
    EXPECT_EQ(screen_point_count, 2);
    EXPECT_EQ(std::memcmp(before.data(), particles, sizeof particles), 0);
    EXPECT_EQ(std::memcmp(before.data() + sizeof particles, flames, sizeof flames), 0);
}

TEST_F(EffectDrawingTest, EffectsTakeNoScreenPointBeyondThePool) {
    SimpleThing explosion{};
    explosion.value = allocate_fragment();
    fragments[explosion.value].kind = FRAGMENT_PLAIN;
    fragments[explosion.value].next = 0;
    explosion.value2 = allocate_particle();
    particles[explosion.value2].next = 0;
    SimpleThing fire{};
    fire.value = 1;
    flames[1] = Flame{};
    // Two points are free: the particle takes one, the first flame call the other, and the second
    // flame call must leave the count at capacity.
    screen_point_count = static_cast<uint16_t>(screen_point_capacity() - 2);
    draw_explosion(explosion);  // the fragment needs three: only the particle is drawn
    EXPECT_EQ(screen_point_count, screen_point_capacity() - 1);
    draw_particle_chain(fire);
    EXPECT_EQ(screen_point_count, screen_point_capacity());
    draw_particle_chain(fire);
    EXPECT_EQ(screen_point_count, screen_point_capacity());
}

}  // namespace
