// The demo data written to a folder of its own and its first mission started on the test host,
// as "game -m1" starts it, for the benchmarks that measure the running game. Header only: each
// benchmark is a program of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "game/map_loader.h"
#include "game/start_up.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"
#include "platform/video_devices.h"
#include "shell/configuration.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/demo_data.h"

class DemoGame {
  public:
    explicit DemoGame(const char* name) {
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string(name) + "-" + std::to_string(std::random_device{}()));
        fixtures::write_demo_data(folder_);
        set_dos_root(folder_.c_str());
        reset_interrupts();
        reset_ports();
        init_address_space();
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        install_video_devices();
        reset_start_up_settings();
        reset_memory_arena_table();
        front_end_start = 0;
        skip_menus = 1;
        map_number = current_mission = 1;
        game_flags |= GAME_FLAG_DIRECT_START;
        loaded_map_number = 0;
        load_config();
        init_game();
    }
    ~DemoGame() {
        shut_down_game();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

  private:
    std::filesystem::path folder_;
};
