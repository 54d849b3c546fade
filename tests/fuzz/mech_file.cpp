// Feeds arbitrary walking-machine data files to their reader, in memory, then builds the demo's
// machine on the demo city, gives it whatever was accepted to play and, turn after turn, places
// its parts down a skeleton and draws them; at last the machine is destroyed where its parts
// stand and the fragments fly.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/world_state_setup.h"
#include "shell/data_file_loading.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/mech.h"
#include "sim/vehicle_fields.h"
#include "tests/fuzz/demo_city_world.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/mech_drawing.h"
#include "view/raster_target.h"

namespace {

constexpr int kTurns = 64;
constexpr int kDrawnEvery = 8;
constexpr int kFragmentTurns = 16;
constexpr int kWidth = 160, kHeight = 100;
constexpr int32_t kMachineCell = 50;

struct Setup {
    std::vector<uint8_t> screen = std::vector<uint8_t>(kWidth * kHeight);
    std::vector<uint8_t> page = std::vector<uint8_t>(65536, 7);
    std::vector<uint8_t> tables = std::vector<uint8_t>(kPolyColourTablesBytes, 3);
    WorldSnapshot city;
    Setup();
};

// The demo's machine at the middle of a cell, its parts linked as one chain, so that every
// part's place adds to its parent's: the longest sums there are.
int16_t chained_machine() {
    const int16_t v = allocate_thing();
    if (v == 0) return 0;
    Thing& t = *thing_at(v);
    t.type = THING_TYPE_VEHICLE;
    t.subtype = VEHICLE_MECH;
    t.x = t.z = kMachineCell * 65536 + 32768;
    t.comcur = next_rotation_matrix++;
    matrix_identity(rotation_matrices[t.comcur]);
    clear_mech_system();
    create_mech(v);
    if (mech_instance_of(t) != 0) return 0;
    for (int k = 0; k < kPartsPerMech; ++k) {
        MechPart& part = mech_arena.parts[k];
        part.joint = static_cast<int16_t>(k);
        part.offset[1] = -300;
        part.child_count = k + 1 < kPartsPerMech ? 1 : 0;
        part.children[0] = static_cast<int16_t>(k + 1);
    }
    return v;
}

void draw_machine(Thing* v) {
    camera_x = camera_z = kMachineCell * 256 + 128;
    camera_pitch = kCameraStartPitch;
    zoom = 256;
    setup_camera();
    reset_draw_pools();
    render_mech(v);
    render_draw_list();
}

// The parts are thrown from wherever the file's joints put them, however far out.
void break_up(Thing* v) {
    destroy_mech(v);
    for (int turn = 0; turn < kFragmentTurns; ++turn) {
        for_each_used_thing([](Thing* t, int32_t) {
            if (t->type == THING_TYPE_MECH_PART && t->state == ST_DEAD) update_mech_fragment(t);
            return true;
        });
    }
}

Setup::Setup() {
    register_world_state();
    const char* fault = demo_city_world::load();
    fixtures::require_set_up(fault == nullptr, fault);
    show_data_file_reports(false);
    set_poly_target(screen.data(), page.data(), kWidth, kWidth, kHeight);
    set_poly_colour_tables(tables.data());
    city = take_world_snapshot();
    // Every input's machine is built as this one is.
    fixtures::require_set_up(chained_machine() != 0, "the demo's walking machine cannot be built");
    restore_world_snapshot(city);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    show_data_file_reports(false);
    // Exactly the bytes given, so that a read past them is caught.
    const std::vector<uint8_t> image(data, data + size);
    static MechArena arena;
    std::string reason;
    if (!parse_mech_data(image, arena, reason)) return 0;
    restore_world_snapshot(setup.city);
    const int16_t v = chained_machine();
    if (v == 0) return 0;
    std::copy(std::begin(arena.poses), std::end(arena.poses), mech_arena.poses);
    std::copy(std::begin(arena.keyframes), std::end(arena.keyframes), mech_arena.keyframes);
    std::copy(std::begin(arena.sequences), std::end(arena.sequences), mech_arena.sequences);
    MechInstance& mi = mech_arena.instances[0];
    for (int ch = 0; ch < 2; ++ch) {
        mi.active[ch] = 1;
        mi.sequence[ch] = ch;
        mi.keyframe[ch] = mech_arena.sequences[ch].first_keyframe;
    }
    for (int turn = 0; turn < kTurns; ++turn) {
        update_mech(thing_at(v));
        if (turn % kDrawnEvery == kDrawnEvery - 1) draw_machine(thing_at(v));
    }
    break_up(thing_at(v));
    return 0;
}
