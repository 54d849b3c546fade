/*
 * Stores in sim_hooks the calls through which the world's code reaches sound, camera, palette and
 * keyboard; a later assignment to the same entry replaces it, as install_sim_sound_hooks does to
 * play_sound_at and stop_sample when it runs afterwards.
 */
#include "shell/game/sim_hook_setup.h"

#include <cstdio>

#include "audio/samples.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "shell/services/colour_tables.h"
#include "shell/services/packed_files.h"
#include "sim/sim_hooks.h"
#include "view/camera.h"

void install_sim_hooks() {
    sim_hooks.play_sound_at = [](int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan,
                                 uint16_t rate, uint8_t loops, uint8_t mode) {
        play_sample(owner, sample, volume, pan, rate, loops, mode);
    };
    sim_hooks.stop_sample = [](int32_t owner, uint16_t sample) { stop_sample(owner, sample); };
    sim_hooks.camera_follow_thing = [] { return camera_follow_thing; };
    sim_hooks.move_camera_target = [](int32_t x, int32_t z) {
        camera_target_x = x;
        camera_target_z = z;
    };
    // The thermal view's colours end with the level's own palette read again.
    sim_hooks.end_thermal_view = [] {
        if (palette == nullptr) return;
        char name[32];
        // Palette number 3 gives qdata/pal3.dat, read over the current palette in place.
        std::snprintf(name, sizeof name, "qdata/pal%d.dat", palette_number);
        load_file(name, palette, kPaletteBytes);
    };
    sim_hooks.release_key = [](uint16_t key) {
        // A key code past the table's end is ignored, as the write would land outside it.
        if (key < kKeyTableSize) key_table[key] = 0;
    };
}
