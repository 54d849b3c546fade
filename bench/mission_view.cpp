// A frame of the mission view of the demo city (started as "game -m1" starts it) at 640 x 480
// and at 320 x 200 from three cameras, as a share of a 60 Hz frame (the counter is printed
// with a time's unit: 0.04s reads as 4 per cent); beside it, where the time goes (the ground
// queued, the ground queued and drawn), what the rasteriser alone takes to fill the screen once
// in the ground's mode, and a memset of the screen. Last, the busy frame (a crowd of 64 people
// about the camera, in the rain, with two explosions) against the quiet frame of the same
// camera.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/demo_game.h"
#include "game/screen_setup.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/ground_pass.h"
#include "view/lighting.h"
#include "view/mission_view.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

DemoGame& mission() {
    static DemoGame m("mission-view-bench");
    return m;
}

struct Camera {
    int32_t x, z, yaw;
    int16_t zoom_low, zoom_high;  // at 320 x 200 and at 640 x 480
};
// Over the blocks, over the lake and the hill, and along the ring road with the tower.
constexpr Camera kCameras[] = {
    {12800, 12800, 0, 130, 400}, {8700, 11600, 1280, 130, 300}, {11000, 15000, 512, 160, 350}};

// Sets the screen and the camera; false, with the benchmark's error, when the mission does not
// run.
bool aim(benchmark::State& state, int64_t resolution, int64_t camera) {
    if (!mission().ready(state)) return false;
    const bool high = resolution != 0;
    setup_screen_mode(high ? MODE_640_480_8 : MODE_320_200_8);
    const Camera& c = kCameras[camera];
    camera_x = c.x;
    camera_z = c.z;
    camera_height = 0;
    camera_angle = c.yaw * 32;
    camera_turn = 0;
    camera_pitch = kCameraStartPitch;
    zoom = high ? c.zoom_high : c.zoom_low;
    zoom_setting = static_cast<uint16_t>(high ? (zoom * 256) / 520 : zoom);
    view_cells_x = view_cells_z = high ? 30 : 24;
    view_mode = 0;
    distance_shading = 1;
    return true;
}

void share_of_a_60hz_frame(benchmark::State& state) {
    state.counters["share_of_60Hz"] = benchmark::Counter(
        1.0 / 60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MissionFrame(benchmark::State& state) {
    if (!aim(state, state.range(0), state.range(1))) return;
    for (auto _ : state) {
        draw_mission_view();
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

void BM_GroundQueued(benchmark::State& state) {
    if (!aim(state, state.range(0), state.range(1))) return;
    setup_camera();
    for (auto _ : state) {
        floor_tile_count = 1;
        draw_ground();
        reset_draw_pools();
    }
    share_of_a_60hz_frame(state);
}

void BM_GroundDrawn(benchmark::State& state) {
    if (!aim(state, state.range(0), state.range(1))) return;
    setup_camera();
    for (auto _ : state) {
        floor_tile_count = 1;
        draw_ground();
        render_draw_list();
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

// The rasteriser alone: the screen filled once in the ground's mode, two triangles.
void BM_ScreenFilledOnce(benchmark::State& state) {
    if (!aim(state, state.range(0), 0)) return;
    const int32_t w = screen_width, h = screen_height;
    const PolyPoint a{0, 0, 0, 0, 32 << 16}, b{w, 0, 255 << 16, 0, 40 << 16},
        c{0, h, 0, 255 << 16, 24 << 16}, d{w, h, 255 << 16, 255 << 16, 32 << 16};
    poly_texture = texture_pages[0];
    for (auto _ : state) {
        poly_mode = POLY_TEXTURED_SHADED;
        draw_poly_triangle(&a, &b, &c);
        draw_poly_triangle(&b, &d, &c);
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

void BM_ScreenMemset(benchmark::State& state) {
    if (!aim(state, state.range(0), 0)) return;
    uint8_t colour = 0;
    for (auto _ : state) {
        std::memset(back_buffer, ++colour, static_cast<size_t>(screen_width) * screen_height);
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

std::vector<int16_t> explosions_in_world() {
    std::vector<int16_t> found;
    for (int16_t i = used_simple_thing_head; i != 0; i = simple_thing_at(i)->next) {
        if (simple_thing_at(i)->type == THING_TYPE_EXPLOSION) found.push_back(i);
    }
    return found;
}

// 64 people in an 8 x 8 grid about the first camera's focus, two to a cell.
class Crowd {
  public:
    Crowd() {
        for (int32_t row = 0; row < 8; ++row) {
            for (int32_t column = 0; column < 8; ++column) {
                const int32_t x = kCameras[0].x + (column - 4) * 128;
                const int32_t z = kCameras[0].z - 1200 + (row - 4) * 128;
                const int16_t p = create_person(x, 0, z, static_cast<uint32_t>(1 + (row % 3)));
                if (p > 0) people_.push_back(p);
            }
        }
        weather = WEATHER_RAIN;
        // Two large explosions among them, at a fixed seed and a few turns old.
        random_seed = 0x2468ACE1;
        for (int32_t side : {-1, 1}) {
            create_explosion((kCameras[0].x + side * 300) << 8, 0, (kCameras[0].z - 1200) << 8,
                             kExplosionLarge);
        }
        explosions_ = explosions_in_world();
        for (int turn = 0; turn < 3; ++turn) {
            for (int16_t e : explosions_) update_explosion(simple_thing_at(e));
        }
    }
    ~Crowd() {
        // Every explosion goes before the pools are emptied, those the fragments left behind
        // in the crowd's turns too: one that stayed would still name records of the emptied
        // pools, and the next crowd's explosions would take the same records into their chains.
        for (int16_t e : explosions_in_world()) remove_simple_thing(e);
        init_explosion_pools();
        weather = WEATHER_NONE;
        for (int16_t p : people_) {
            unlink_thing_from_mapwho(thing_at(p));
            free_thing(p);
        }
    }
    size_t size() const { return people_.size(); }
    size_t explosions() const { return explosions_.size(); }

  private:
    std::vector<int16_t> people_;
    std::vector<int16_t> explosions_;
};

void BM_QuietFrame(benchmark::State& state) {
    if (!aim(state, 1, 0)) return;
    weather = WEATHER_NONE;
    for (auto _ : state) {
        draw_mission_view();
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

void BM_BusyFrame(benchmark::State& state) {
    if (!aim(state, 1, 0)) return;
    const Crowd crowd;
    if (crowd.size() != 64 || crowd.explosions() == 0)
        state.SkipWithError("the crowd or the explosions could not be placed");
    for (auto _ : state) {
        draw_mission_view();
        benchmark::ClobberMemory();
    }
    share_of_a_60hz_frame(state);
}

void register_all() {
    for (int64_t high : {1, 0}) {
        benchmark::RegisterBenchmark("memset_screen", BM_ScreenMemset)
            ->Args({high})
            ->ArgNames({"640x480"});
        benchmark::RegisterBenchmark("rasteriser_fills_screen", BM_ScreenFilledOnce)
            ->Args({high})
            ->ArgNames({"640x480"});
        for (int64_t camera = 0; camera < 3; ++camera) {
            using Run = void (*)(benchmark::State&);
            for (auto [name, run] : {std::pair<const char*, Run>{"mission_frame", BM_MissionFrame},
                                     {"ground_queued", BM_GroundQueued},
                                     {"ground_drawn", BM_GroundDrawn}}) {
                benchmark::RegisterBenchmark(name, run)
                    ->Args({high, camera})
                    ->ArgNames({"640x480", "camera"});
            }
        }
    }
}

const bool registered = (register_all(), true);
const bool busy_registered =
    (benchmark::RegisterBenchmark("quiet_frame_640x480", BM_QuietFrame),
     benchmark::RegisterBenchmark("busy_frame_640x480", BM_BusyFrame), true);

}  // namespace
