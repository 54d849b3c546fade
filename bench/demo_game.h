// The demo data written to a folder of its own and its first mission started on the test host,
// as "game -m1" starts it, for the benchmarks that measure the running game. A set-up that
// fails (no temporary folder, one the benchmark may not write in) is kept, for each benchmark
// to report as its error. Header only: each benchmark is a program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "bench/scratch_folder.h"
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

class DemoGame {
  public:
    explicit DemoGame(const char* name) : folder_(make_demo_data_folder(name, &failure_)) {
        if (folder_.empty()) return;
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
        started_ = true;
    }
    ~DemoGame() {
        if (started_) shut_down_game();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    // Whether the mission runs; when it does not, the benchmark reports why as its error.
    bool ready(benchmark::State& state) const {
        if (started_) return true;
        state.SkipWithError(failure_.c_str());
        return false;
    }
    bool started() const { return started_; }

  private:
    std::string failure_;  // why the mission did not start
    std::filesystem::path folder_;
    bool started_ = false;
};
