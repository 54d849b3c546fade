// Frames of the demo city at fixed cameras, compared by their hashes. A frame that differs is
// written as a PPM picture (convert it with pnmtopng) beside the tests, with its hash, so that
// a maintainer can look at it and take the new hash when the change is meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "sim/explosions.h"
#include "tests/view/city_view_fixture.h"
#include "view/draw_list.h"
#include "view/explosion_drawing.h"
#include "view/projection.h"

namespace {

enum class Look {
    kFlatUnlit,   // the flat view, no shading
    kLit,         // hills, water waves, lamps at night
    kSeeThrough,  // the glass tower between the camera and the view, seen through
    kRain,        // lit, in the rain
};

struct GoldenFrame {
    const char* name;
    uint16_t mode;
    CityCamera camera;
    Look look;
    uint64_t hash;
};

// Over the blocks, the lake and the hill, and behind the tower.
constexpr CityCamera kOverBlocks640{12800, 12800, 0, 0, kCameraStartPitch, 520, 24};
constexpr CityCamera kOverBlocks320{12800, 13312, 0, 0, kCameraStartPitch, 130, 28};
constexpr CityCamera kOverLake640{8700, 11600, 0, 512, kCameraStartPitch, 254, 30};
constexpr CityCamera kOverLake320{8700, 11600, 0, 1024 + 256, kCameraStartPitch, 130, 28};
constexpr CityCamera kBehindTower640{11600, 17400, 0, 0, kCameraStartPitch, 400, 24};
constexpr CityCamera kBehindTower320{11600, 17400, 0, 0, kCameraStartPitch, 200, 24};

constexpr GoldenFrame kGoldenFrames[] = {
    {"flat-unlit-640", MODE_640_480_8, kOverBlocks640, Look::kFlatUnlit, 0x30f1d2cef3f3cf24},
    {"flat-unlit-320", MODE_320_200_8, kOverBlocks320, Look::kFlatUnlit, 0xe316e9309f1611ad},
    {"lit-hills-water-640", MODE_640_480_8, kOverLake640, Look::kLit, 0x9af9394a24d6c911},
    {"lit-hills-water-320", MODE_320_200_8, kOverLake320, Look::kLit, 0xc19731c1f52aa031},
    {"lit-blocks-640", MODE_640_480_8, kOverBlocks640, Look::kLit, 0x7eab0b6ce363ed07},
    {"see-through-640", MODE_640_480_8, kBehindTower640, Look::kSeeThrough, 0x996495fcf13a5efb},
    {"see-through-320", MODE_320_200_8, kBehindTower320, Look::kSeeThrough, 0xf43ff20d4f865546},
    {"rain-640", MODE_640_480_8, kOverBlocks640, Look::kRain, 0xc8105489683f6831},
    {"rain-320", MODE_320_200_8, kOverBlocks320, Look::kRain, 0xd2117205aefc92b5},
};

constexpr uint32_t kGoldenTurn = 17;
constexpr uint32_t kGoldenSeed = 0x2468ACE1;
constexpr uint64_t kExplosionHash = 0x1f957c008f1b0daf;

class GoldenFrameTest : public CityViewTest {
  protected:
    static void set_look(Look look) {
        game_turn = kGoldenTurn;
        weather = look == Look::kRain ? WEATHER_RAIN : WEATHER_NONE;
        local_random_seed = kGoldenSeed;
        view_mode = look == Look::kFlatUnlit ? kViewModeFlatGround : 0;
        distance_shading = look == Look::kFlatUnlit ? 0 : 1;
        if (look == Look::kSeeThrough) {
            game_flags |= GAME_FLAG_SEE_THROUGH;
        } else {
            game_flags &= ~GAME_FLAG_SEE_THROUGH;
        }
    }
    // The second frame of the camera: people take their light from the ground as the frame
    // before lit it.
    static std::vector<uint8_t> frame_of(const GoldenFrame& g) {
        use_screen(g.mode);
        set_look(g.look);
        aim(g.camera);
        draw_frame();
        return draw_frame();
    }
    // The agents and the block, lit, on the second frame of the camera.
    static std::vector<uint8_t> agents_and_block() {
        constexpr CityCamera kAgentsAndBlock{12000, 12400, 0, 0, kCameraStartPitch, 400, 30};
        use_screen(MODE_640_480_8);
        for (int frame = 0; frame < 2; ++frame) {
            reset_explosion_drawing();
            set_look(Look::kLit);
            aim(kAgentsAndBlock);
            draw_frame();
        }
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    }
    // A large explosion between the agents and the block, made at a fixed seed and three turns
    // old: its flash, the spinning fragments and the fireball's particles. Its hash holds for
    // the city as the level start left it, so the demo city's golden test draws it after its
    // frames, as the first test of the demo city a run makes.
    static std::vector<uint8_t> explosion_frame() {
        int16_t agent = 1;
        while (thing_at(agent)->type != THING_TYPE_PERSON) ++agent;
        random_seed = kGoldenSeed;
        create_explosion(12300 << 8, thing_at(agent)->y, 12500 << 8, kExplosionLarge);
        std::vector<SimpleThing*> explosions;
        for (int16_t i = used_simple_thing_head; i != 0; i = simple_thing_at(i)->next) {
            if (simple_thing_at(i)->type == THING_TYPE_EXPLOSION)
                explosions.push_back(simple_thing_at(i));
        }
        EXPECT_FALSE(explosions.empty());
        for (int turn = 0; turn < 3; ++turn) {
            for (SimpleThing* e : explosions) update_explosion(e);
        }
        return agents_and_block();
    }
};

TEST_F(GoldenFrameTest, TheDemoCityLooksAsItDid) {
    for (const GoldenFrame& g : kGoldenFrames) {
        const std::vector<uint8_t> pixels = frame_of(g);
        const uint64_t hash = frame_hash(pixels);
        if (hash == g.hash) continue;
        ADD_FAILURE() << g.name << ": the frame's hash is 0x" << std::hex << hash << ", written to "
                      << write_picture(g.name, pixels);
    }
    const std::vector<uint8_t> pixels = explosion_frame();
    const uint64_t hash = frame_hash(pixels);
    EXPECT_EQ(hash, kExplosionHash) << "the frame's hash is 0x" << std::hex << hash
                                    << ", written to " << write_picture("explosion-640", pixels);
}

// The explosion is drawn over the city, the same each time, and leaves the pools empty.
TEST_F(GoldenFrameTest, AnExplosionShowsAndLeavesThePoolsEmpty) {
    const std::vector<uint8_t> city = agents_and_block();
    const std::vector<uint8_t> first = explosion_frame();
    EXPECT_EQ(draw_list_count, 1);
    EXPECT_EQ(screen_point_count, 0);
    EXPECT_EQ(agents_and_block(), first);
    // The fireballs show where the city was.
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i) changed += first[i] != city[i];
    EXPECT_GT(changed, 2000u);
}

// An agent fires at the block: the beam shows along the line from the agent to its end and
// nowhere else, and leaves the pools empty.
TEST_F(GoldenFrameTest, ABeamShowsBetweenItsEnds) {
    constexpr CityCamera kAgentsAndBlock{12000, 12400, 0, 0, kCameraStartPitch, 400, 30};
    use_screen(MODE_640_480_8);
    auto settled = [&] {
        set_look(Look::kLit);
        aim(kAgentsAndBlock);
        draw_frame();
        set_look(Look::kLit);
        aim(kAgentsAndBlock);
        return draw_frame();
    };
    const std::vector<uint8_t> city = settled();
    int16_t agent = 1;
    while (thing_at(agent)->type != THING_TYPE_PERSON) ++agent;
    const Thing& shooter = *thing_at(agent);
    const int32_t end_x = 12800, end_z = 12288;  // the block's near side, map units
    // Where the two ends are on the screen.
    auto screen_of = [](int32_t x, int32_t y8, int32_t z) {
        ProjectedPoint p{};
        p.X = x - camera_x;
        p.Y = projection_height(y8, CameraHeightRule::kPlain);
        p.Z = z - camera_z;
        project_point(&p);
        return std::pair{p.sx, p.sy};
    };
    for (uint8_t type : {11, 29}) {
        SCOPED_TRACE(testing::Message() << "type " << int(type));
        Thing* beam = thing_at(allocate_thing());
        beam->type = type;
        beam->leader = agent;
        beam->frame_timer = 2;
        beam->vx = end_x;
        beam->vy = 40;
        beam->vz = end_z;
        place_thing(shooter.x >> 8, shooter.y, shooter.z >> 8, beam->index);
        const std::vector<uint8_t> pixels = settled();
        EXPECT_EQ(draw_list_count, 1);
        EXPECT_EQ(screen_point_count, 0);
        setup_camera();
        const auto [ax, ay] = screen_of(shooter.x >> 8, 8 * (shooter.y >> 8), shooter.z >> 8);
        const auto [bx, by] = screen_of(end_x, 8 * 40, end_z);
        const double length = std::hypot(bx - ax, by - ay);
        ASSERT_GT(length, 100);
        size_t changed = 0, far_off = 0;
        for (int32_t y = 0; y < screen_height; ++y) {
            for (int32_t x = 0; x < screen_width; ++x) {
                if (pixels[y * screen_width + x] == city[y * screen_width + x]) continue;
                ++changed;
                // Distance from the line through the ends.
                const double d = std::abs((bx - ax) * (ay - y) - (ax - x) * (by - ay)) / length;
                far_off += d > 40;
            }
        }
        EXPECT_GT(changed, static_cast<size_t>(length));
        EXPECT_LT(far_off, changed / 20);
        unlink_thing_from_mapwho(beam);
        free_thing(beam->index);
    }
}

TEST_F(GoldenFrameTest, TheFramesShowTheCity) {
    // Most of each frame is drawn, in many colours.
    for (const GoldenFrame& g : kGoldenFrames) {
        const std::vector<uint8_t> pixels = frame_of(g);
        size_t black = 0;
        bool seen[256] = {};
        for (uint8_t p : pixels) {
            black += p == 0;
            seen[p] = true;
        }
        EXPECT_LT(black, pixels.size() / 10) << g.name;
        EXPECT_GT(std::count(std::begin(seen), std::end(seen), true), 20) << g.name;
    }
}

TEST_F(GoldenFrameTest, TheSameStateDrawnTwiceGivesTheSameFrame) {
    const GoldenFrame& g = kGoldenFrames[4];
    const std::vector<uint8_t> first = frame_of(g);
    EXPECT_EQ(frame_of(g), first);
}

TEST_F(GoldenFrameTest, DrawingLeavesTheWorldAsItWasAndThePoolsEmpty) {
    for (const GoldenFrame& g : kGoldenFrames) {
        use_screen(g.mode);
        set_look(g.look);
        aim(g.camera);
        const uint64_t before = world_digest();
        draw_frame();
        EXPECT_EQ(world_digest(), before) << g.name;
        EXPECT_EQ(draw_list_count, 1);
        EXPECT_EQ(screen_point_count, 0);
        EXPECT_EQ(sort_sprite_count, 0);
        EXPECT_TRUE(std::all_of(std::begin(depth_buckets), std::end(depth_buckets),
                                [](uint16_t head) { return head == 0; }));
    }
}

}  // namespace
