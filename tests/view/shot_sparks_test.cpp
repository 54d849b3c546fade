// Where a shot lands is where a player sees it: an uzi shot at a guard of the demo city throws
// its sparks off the guard's body, at both screen sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/screen_state.h"
#include "shell/animation_tables.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_animations.h"
#include "sim/projectiles.h"
#include "sim/weapon_shots.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_scripts.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/view/city_view_fixture.h"
#include "view/camera.h"
#include "view/projection.h"
#include "view/sprite_frames.h"

namespace {

struct Pixel {
    int32_t x, y;
};

struct Box {
    int32_t left, top, right, bottom;
    bool holds(const Pixel& p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

class ShotSparksTest : public CityViewTest {
  protected:
    static Thing* person_saved_as(int16_t saved) {
        for (int32_t i = 1; i < kThingRecords; ++i) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_PERSON && t->serial == 1000 + saved) return t;
        }
        return nullptr;
    }
    // Every spark taken out of the world.
    static void remove_sparks() {
        for (int32_t i = -1; i > -kSimpleThingRecords; --i) {
            SimpleThing* s = simple_thing_at(i);
            if (s->type != THING_TYPE_SPARK) continue;
            unlink_from_mapwho(static_cast<int16_t>(i));
            free_simple_thing(i);
        }
    }
    // The pixels where the two frames differ.
    static std::vector<Pixel> differences(const std::vector<uint8_t>& a,
                                          const std::vector<uint8_t>& b) {
        std::vector<Pixel> out;
        for (int32_t y = 0; y < screen_height; ++y)
            for (int32_t x = 0; x < screen_width; ++x)
                if (a[y * screen_width + x] != b[y * screen_width + x]) out.push_back({x, y});
        return out;
    }
    // The screen box of a person's figure standing at its feet.
    static Box figure_of(const Thing& t) {
        ProjectedPoint p{};
        p.X = (t.x >> 8) - camera_x;
        p.Y = projection_height(8 * (t.y >> 8), CameraHeightRule::kPlain);
        p.Z = (t.z >> 8) - camera_z;
        project_point(&p);
        const int32_t w = fixtures::kFigureWidth * zoom >> 8;
        const int32_t h = fixtures::kFigureHeight * zoom >> 8;
        return {p.sx - w, p.sy - h, p.sx + w, p.sy};
    }
};

TEST_F(ShotSparksTest, AShotAtAGuardSparksOnTheGuardsBody) {
    const struct {
        uint16_t mode;
        int16_t zoom;
    } screens[] = {{MODE_320_200_8, 256}, {MODE_640_480_8, 520}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.mode);
        use_screen(s.mode);
        Thing* guard = person_saved_as(fixtures::kDemoSentry);
        Thing* agent = thing_at(local_player_record().agents[0]);
        ASSERT_NE(guard, nullptr);
        // Three cells west of the guard, facing it.
        agent->x = guard->x - (3 << 16);
        agent->z = guard->z;
        agent->y = guard->y;
        agent->facing = 2;
        agent->PTARG = static_cast<uint32_t>(guard->index);
        remove_sparks();
        fire_uzi_shot(agent);
        // A turn on, the four sparks fly apart, each a streak of its own.
        for (int32_t i = -1; i > -kSimpleThingRecords; --i)
            if (simple_thing_at(i)->type == THING_TYPE_SPARK) update_spark(simple_thing_at(i));
        aim(CityCamera{guard->x >> 8, guard->z >> 8, 0, 0, kCameraStartPitch, s.zoom, 24});
        // The first frame lights the people afresh; the second shows them as every later one.
        draw_frame();
        const std::vector<uint8_t> with_sparks = draw_frame();
        remove_sparks();
        const std::vector<uint8_t> without = draw_frame();
        const std::vector<Pixel> sparks = differences(with_sparks, without);
        EXPECT_GE(sparks.size(), 4u) << "the sparks are hidden";
        const Box body = figure_of(*guard);
        int32_t on_body = 0;
        for (const Pixel& p : sparks) on_body += body.holds(p);
        EXPECT_EQ(on_body, static_cast<int32_t>(sparks.size()))
            << "sparks off the body: first at " << sparks.front().x << "," << sparks.front().y
            << ", body " << body.left << "," << body.top << " to " << body.right << ","
            << body.bottom;
    }
}

// A person firing shows its shot's flash at the gun's muzzle: the element of its fifth layer
// whose choice is the shot's effect (1 a single shot, 3 a burst, 4 another weapon), and none
// once the effect is over.
TEST_F(ShotSparksTest, AFiringPersonShowsTheFlashOfItsShotAtTheMuzzle) {
    use_screen(MODE_320_200_8);
    zoom = kFullZoom;
    constexpr uint32_t kFiringRight = 16 + 2;  // the firing frames, seen from the right side
    const uint32_t frame = anim_start(kPersonBlockStarts[0] + kFiringRight);
    constexpr int32_t kX = 100, kY = 100;  // the foot
    const auto drawn = [&](uint8_t effect) {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        const uint8_t layers[5] = {0, 0, 0, 0, effect};
        draw_person_frame(layers, frame, kX, kY, 32, 2);
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    };
    // Any shot effect lights the figure (a brighter shade); the beam's choice 2 has no flash in
    // the demo's art, so it shows the lit figure alone, to hold the flashes against.
    const std::vector<uint8_t> lit = drawn(2);
    // Just past the gun's end, at the height it is held.
    const Box muzzle{kX + 4, kY - 15, kX + 9, kY - 10};
    for (const uint8_t effect : {1, 3, 4}) {
        const std::vector<Pixel> flash = differences(drawn(effect), lit);
        EXPECT_FALSE(flash.empty()) << "no flash for effect " << int{effect};
        for (const Pixel& p : flash)
            EXPECT_TRUE(muzzle.holds(p)) << "effect " << int{effect} << " at " << p.x << "," << p.y;
    }
}

}  // namespace
