// The front end's drawing with the demo's resource files loaded as the game loads them: the
// pixel files into a map-file buffer inside the game's address space.
#pragma once

#include <filesystem>
#include <string>

#include "frontend/front_end_resources.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/missions.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/gfx/game_folder.h"

class FrontEndResourcesTest : public FrontEndTest {
  protected:
    static constexpr uint32_t kMapFileRoom = 2 * 1024 * 1024;

    void SetUp() override {
        FrontEndTest::SetUp();
        ASSERT_TRUE(fixtures::write_demo_front_end(folder_.path()));
        main_buffer = place(std::vector<uint8_t>(kMapFileRoom + kBriefingTextRoom));
        map_file_buffer = main_buffer;
        memory_pool_size = static_cast<int32_t>(kMapFileRoom + kBriefingTextRoom);
        display_state = DISPLAY_STATE_FRONT_END;
        missing_reported = 0;
        front_end_hooks.resources_missing = [] { ++missing_reported; };
    }
    void TearDown() override {
        forget_front_end_resources();
        main_buffer = map_file_buffer = nullptr;
        memory_pool_size = 0;
        display_state = 0;
        FrontEndTest::TearDown();
    }
    std::filesystem::path file(const std::string& name) const { return folder_.path() / name; }

    GameFolder folder_;
    static inline int missing_reported = 0;
};
