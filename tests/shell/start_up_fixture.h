// A fresh machine (address space, video devices, the test host on the virtual clock) with the
// demo data as the game's folder, ready for start-up; everything start-up leaves behind is
// taken down again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end_network.h"
#include "game/map_loader.h"
#include "game/start_up.h"
#include "gfx/palette.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "nav/mesh.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"
#include "platform/video_devices.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_sections.h"
#include "shell/memory_manager.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screen_modes_reset.h"

class StartUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::write_demo_data(dir.path()));
        previous_root_ = dos_root();
        set_dos_root(dir.path().c_str());
        bring_up_machine();
    }

    void TearDown() override {
        take_down_machine();
        set_dos_root(previous_root_.c_str());
    }

    // A machine as the program's entry leaves it before the configuration is read.
    void bring_up_machine() {
        reset_interrupts();
        reset_ports();
        init_address_space();
        clock_use_virtual(true);
        auto test_host = std::make_unique<TestHost>();
        host_ = test_host.get();
        install_host(std::move(test_host));
        host_clear_quit_request();
        install_video_devices();
        reset_screen_state();
        reset_start_up_settings();
        reset_memory_arena_table();
        // A fresh address space holds no map: the next mission loads its own again.
        loaded_map_number = 0;
        map_things_start = nullptr;
        forget_meshes();
        front_end_start = 1;      // as the program's entry leaves it without -m or -p
        return_to_single_play();  // an earlier test's network game is over
        quit_game = 0;
        display_state = 0;
    }

    // Shutdown, then the machine taken apart.
    void take_down_machine() {
        shut_down_game();
        free_language_text();
        release_all_memory();
        remove_video_devices();
        shutdown_host_backend();
        clock_use_virtual(false);
        reset_interrupts();
        reset_ports();
        release_address_space();
        reset_memory_arena_table();
        reset_start_up_settings();
    }

    // The configuration and start-up, as the program's entry runs them.
    void start() {
        load_config();
        init_game();
    }

    std::vector<uint8_t> demo_file(const std::string& relative) const { return dir.read(relative); }

    static std::vector<uint8_t> screen_pixels() {
        const VideoPicture picture = video_picture();
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < picture.geometry.height; ++y) {
            const uint8_t* row = picture.pixels + static_cast<size_t>(y) * picture.geometry.pitch;
            pixels.insert(pixels.end(), row, row + picture.geometry.width);
        }
        return pixels;
    }
    static std::vector<uint8_t> dac_colours() {
        std::vector<uint8_t> colours(kPaletteBytes);
        video_dac_colours(colours.data());
        return colours;
    }

    ScratchDir dir;
    TestHost* host_ = nullptr;

  private:
    static void reset_screen_state() {
        fixtures::forget_screen_modes();
        screen_mode = MODE_320_200_8;
        screen_width = screen_height = 0;
        buffer_width = buffer_height = 0;
    }

    // The meshes of an earlier test's map lay in an address space that is gone.
    static void forget_meshes() {
        std::fill(std::begin(triangulations), std::end(triangulations), Triangulation{});
        triangulations_initialised = 0;
        current_triangulation = 0;
    }

    std::string previous_root_;
};
