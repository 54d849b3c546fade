// The demo city started as "game -m1" starts it (the demo data, start-up, the first mission,
// or the demo mission a test names), ready for frames of the mission view at cameras the tests
// choose; and the frame written as a PPM picture through the game's palette, for a maintainer
// to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/map_loader.h"
#include "game/screen_setup.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/demo_city.h"
#include "tests/shell/start_up_fixture.h"
#include "view/camera.h"
#include "view/ground_pass.h"
#include "view/light_dynamic.h"
#include "view/lighting.h"
#include "view/mission_view.h"

// Where the mission view looks from: a focus point and height (map units), yaw, pitch, zoom.
struct CityCamera {
    int32_t x, z, height;
    int32_t yaw;
    int32_t pitch = kCameraStartPitch;
    int16_t zoom = kFullZoom;
    uint16_t cells = kStartViewCells;
};

class CityViewTest : public StartUpTest {
  protected:
    void SetUp() override {
        StartUpTest::SetUp();
        front_end_start = 0;
        skip_menus = 1;
        map_number = current_mission = mission_;
        game_flags |= GAME_FLAG_DIRECT_START;
        loaded_map_number = 0;  // a new machine holds no map, whatever the last test loaded
        // The rain's first drops land on the ground page from the world's generator: the same
        // drops whatever ran before.
        random_seed = kInitialRandomSeed;
        local_random_seed = kInitialRandomSeed;
        // The people of a frame take their light from the ground's corners as the frame before
        // drew them, and the view keeps those across missions: as a new program does, this
        // one's first frame finds none drawn, whatever city another test's frames lit.
        std::memset(ground_corner_light, 0, sizeof ground_corner_light);
        start();
        ASSERT_EQ(display_state, DISPLAY_STATE_MISSION);
        // The view's frames show the city alone; the panel and markers have frames of their own.
        game_flags &= ~GAME_FLAG_OVERLAYS;
    }
    void TearDown() override {
        clear_view_light_map();
        StartUpTest::TearDown();
    }

    static void use_screen(uint16_t mode) { setup_screen_mode(mode); }

    // The mission started; a test of another demo mission sets it in its constructor.
    uint16_t mission_ = fixtures::kDemoFirstMission;

    // Puts the camera there. The frame eases the zoom a step towards what the agent's weapon
    // and the zoom setting ask for, as every frame of the game does.
    static void aim(const CityCamera& c) {
        camera_x = c.x;
        camera_z = c.z;
        camera_height = c.height;
        camera_angle = c.yaw * 32;
        camera_turn = 0;
        camera_pitch = c.pitch;
        zoom = c.zoom;
        zoom_setting =
            static_cast<uint16_t>(screen_mode == MODE_320_200_8 ? c.zoom : (c.zoom * 256) / 520);
        view_cells_x = view_cells_z = c.cells;
    }

    // One frame of the mission view on a cleared back buffer; its pixels.
    static std::vector<uint8_t> draw_frame() {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
        draw_mission_view();
        return std::vector<uint8_t>(
            back_buffer, back_buffer + static_cast<size_t>(screen_width) * screen_height);
    }

    // 64-bit FNV-1a of the frame.
    static uint64_t frame_hash(const std::vector<uint8_t>& pixels) {
        uint64_t h = 0xCBF29CE484222325ull;
        for (uint8_t p : pixels) h = (h ^ p) * 0x100000001B3ull;
        return h;
    }

    // The frame as a binary PPM through the game's palette, in the folder of pictures that
    // a maintainer can look at; returns its path.
    static std::string write_picture(const std::string& name, const std::vector<uint8_t>& pixels) {
        const std::filesystem::path folder = std::filesystem::current_path() / "view-frames";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".ppm");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "P6\n" << screen_width << " " << screen_height << "\n255\n";
        for (uint8_t p : pixels) {
            for (int k = 0; k < 3; ++k) out.put(static_cast<char>(palette[p * 3 + k] * 255 / 63));
        }
        return file.string();
    }
};
