// The 3D view on maps as the loader accepts them: the lights, light commands, animated textures
// and 3D objects of a damaged but accepted map are used in place by the world's turn (lights,
// textures) and by a drawn frame, without reading or writing outside their arrays. The input
// damages the demo city's map as the map loader's target does (its first byte is ignored).
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/map_loader.h"
#include "platform/address_space.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fuzz/city_map_fuzzing.h"
#include "view/camera.h"
#include "view/light_border.h"
#include "view/light_commands.h"
#include "view/light_dynamic.h"
#include "view/lighting.h"
#include "view/raster_target.h"
#include "view/scene_walk.h"
#include "view/texture_animation.h"

namespace {

constexpr int kWidth = 160, kHeight = 100, kPages = 8;

struct Setup : CityMapMachine {
    std::vector<uint8_t> screen = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> pages = std::vector<uint8_t>(kPages * 65536, 7);
    std::vector<uint8_t> tables = std::vector<uint8_t>(kPolyColourTablesBytes, 3);
    Setup() {
        for (int p = 0; p < kPages; ++p) texture_pages[p] = pages.data() + p * 65536;
        set_poly_target(screen.data(), texture_pages[0], kWidth, kWidth, kHeight);
        set_poly_colour_tables(tables.data());
        // Every input damages it.
        reset_thing_pools();
        fixtures::require_set_up(load_map_image(city.data(), city.size()) == 1,
                                 "the demo city's map was refused");
    }
};

void run_turn_and_frame() {
    fade_map_border();
    game_speed = 10;
    game_flags |= GAME_FLAG_WORLD_DRAWN | GAME_FLAG_DYNAMIC_LIGHTS;
    display_state = DISPLAY_STATE_MISSION;
    map_number = 1;
    distance_shading = 1;
    camera_x = camera_z = 12800;
    camera_pitch = kCameraStartPitch;
    zoom = 256;
    view_mode = 0;
    view_cells_x = view_cells_z = kStartViewCells;
    for (int turn = 0; turn < 3; ++turn) {
        game_turn = static_cast<uint32_t>(turn);
        animate_textures();
        run_light_commands();
        remove_dynamic_lights();
        add_dynamic_light(12800, 100, 12800, 90, 0);
        add_view_light(12900, 12900, 40);
        setup_camera();
        draw_world();
    }
    remove_dynamic_lights();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const fixtures::Bytes image = patched_city_map(setup.city, data, size);
    reset_thing_pools();
    if (load_map_image(image.data(), image.size()) != 1) return 0;
    set_building_heights();
    run_turn_and_frame();
    return 0;
}
