// The game started on the demo data into its front end, on the test host: frames are run
// as the frame loop runs them, with keys and the mouse fed to the emulated devices.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "game/frame_loop.h"
#include "gfx/mouse_pointer.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"
#include "tests/fixtures/frame_pictures.h"
#include "tests/shell/start_up_fixture.h"
#include "view/raster_target.h"

class FrontEndGame : public StartUpTest {
  protected:
    void SetUp() override {
        // The side is the player's choice at a new game, which a campaign reset keeps; earlier
        // tests may have chosen another, whose colours the start-up loads.
        player_side = 0;
        link_config = {};  // likewise the link set-up's choices
        std::snprintf(link_socket_label, sizeof link_socket_label, "0000");
        StartUpTest::SetUp();
        attach_input_devices();
        // The status bar shows the real time; a fixed one keeps the frames the same.
        clock_fix_calendar({2024, 5, 14, 2, 10, 30, 0, 0});
        reset_front_end();
        reset_front_end_hooks();
        front_end_mode = FRONT_END_MODE_CAMPAIGN;
        reset_campaign();
        clear_mission_stats();
        // The driver's motion counters start again; so does the pointer's reading of them.
        last_mickey_x = last_mickey_y = 0;
        // The test host's mixer runs only when a test renders it, so no sample would ever end
        // and the front end's waits for one would each run to their time limit. These tests
        // do not listen.
        host_->set_audio_device(false);
        before_start();
        start();
    }
    // What a test lays in the game's folder before the game starts on it.
    virtual void before_start() {}
    void TearDown() override {
        clock_clear_fixed_calendar();
        forget_front_end_resources();
        // The beams' tables lie in the game's memory, which goes with the game.
        set_poly_colour_tables(nullptr);
        StartUpTest::TearDown();
        // The language text is freed; nothing may point into it any more.
        std::fill(std::begin(language_strings), std::end(language_strings), nullptr);
    }

    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) run_game_pass();
    }
    void tap_key(uint16_t key) {
        keyboard_controller_press(key);
        run_frames(1);
        keyboard_controller_release(key);
        run_frames(1);
    }
    // Moves the pointer by whole pixels (the front end's pointer moves a pixel a mickey).
    void move_pointer(int32_t dx, int32_t dy) {
        mouse_driver_move(dx, dy);
        run_frames(1);
    }

    static fixtures::FramePicture screen() {
        fixtures::FramePicture frame;
        frame.pixels = screen_pixels();
        const VideoPicture picture = video_picture();
        frame.width = picture.geometry.width;
        frame.height = picture.geometry.height;
        frame.palette = dac_colours();
        return frame;
    }
    // Compares the screen with a golden hash; a frame that differs is written out.
    void expect_screen(const std::string& name, uint64_t golden) {
        const fixtures::FramePicture frame = screen();
        const uint64_t hash = fixtures::frame_hash(frame);
        if (hash == golden) return;
        const auto path = fixtures::frame_folder() / (name + ".ppm");
        fixtures::write_ppm(path, frame);
        ADD_FAILURE() << name << ": frame hash 0x" << std::hex << hash << ", expected 0x" << golden
                      << "; the frame is in " << path.string();
    }
};
