/*
 * Builds the small flat world that the effect tests act on and records the calls it makes to
 * sound, view and scanner hooks. Setup runs the base fixture first, then installs the recording
 * hooks, points the animation globals at tables owned by the fixture, paints the map with one
 * texture and empties the effect pools. The helpers then append textures, things and box objects
 * to the global stores and return their indices. Teardown detaches the globals and hooks again, as
 * they outlive the fixture.
 */
#include "tests/sim/effect_world_fixture.h"

#include <cstring>

#include "nav/traffic_nodes.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/surface_normals.h"
#include "shell/texture_pages.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "sim/area_destruction.h"
#include "sim/building_collapse.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/sim_hooks.h"
#include "sim/world_simple_things.h"

namespace {

constexpr uint32_t kAnimations = 4000;
// The index the first add_texture call must return; setup asserts it before painting the map with
// it.
constexpr uint16_t kPlainTexture = 1;

// Shared by all tests of the program, so setup empties it before each one.
std::vector<std::string> noted;

void note(const std::string& line) {
    noted.push_back(line);
}

void install_recording_hooks() {
    // Only the owner and sample reach the note; the unnamed arguments are dropped, so tests cannot
    // tell calls apart by them.
    sim_hooks.play_sound_at = [](int32_t owner, uint16_t sample, uint8_t, uint8_t, uint16_t,
                                 uint8_t, uint8_t) {
        note("sound " + std::to_string(sample) + " at " + std::to_string(owner));
    };
    sim_hooks.stop_sample = [](int32_t owner, uint16_t sample) {
        note("stop " + std::to_string(sample) + " at " + std::to_string(owner));
    };
    sim_hooks.update_sound_volume_by_distance = [](int32_t owner, uint16_t sample, int32_t volume) {
        note("volume " + std::to_string(sample) + " at " + std::to_string(owner) + " " +
             std::to_string(volume));
    };
    sim_hooks.add_view_light = [](int16_t, int16_t, uint16_t strength) {
        note("light " + std::to_string(strength));
    };
    sim_hooks.clear_scanner_map = [] { note("clear scanner"); };
    sim_hooks.reshade_scanner_area = [](uint8_t r0, uint8_t c0, uint8_t r1, uint8_t c1) {
        note("reshade " + std::to_string(r0) + " " + std::to_string(c0) + " " + std::to_string(r1) +
             " " + std::to_string(c1));
    };
    sim_hooks.count_class_kill = [](int32_t k) { note("kill class " + std::to_string(k)); };
}

}  // namespace

std::vector<std::string>& EffectWorldTest::calls() {
    return noted;
}

void EffectWorldTest::SetUp() {
    WorldTest::SetUp();
    reset_sim_hooks();
    install_recording_hooks();
    noted.clear();
    game_turn = 0;
    map_number = 1;
    network_game = 0;
    player_group = 1;
    next_full_light = next_light_command = 1;
    next_traffic = 1;
    std::memset(walk_surface_kinds, 0, sizeof walk_surface_kinds);
    starts_.resize(kAnimations);
    frames_.assign(kAnimations * 8, 0);
    // Each frame takes eight bytes, with the following frame's number in bytes 6 and 7, low byte
    // first. Frame 299 is followed by 300, or 0x012C, so it stores 0x2C and then 0x01.
    for (uint32_t n = 0; n < kAnimations; ++n) {
        starts_[n] = static_cast<uint16_t>(n);
        const uint16_t next = static_cast<uint16_t>(n + 1);
        frames_[n * 8 + 6] = static_cast<uint8_t>(next);
        frames_[n * 8 + 7] = static_cast<uint8_t>(next >> 8);
    }
    // These point into the vectors' storage, so the vectors must not be resized while a test runs.
    anim_starts = starts_.data();
    anim_starts_end = starts_.data() + starts_.size();
    anim_frames = frames_.data();
    anim_frames_end = frames_.data() + frames_.size();
    // A failed assertion returns from here, leaving the map unpainted and the pools below
    // uninitialised.
    ASSERT_EQ(add_texture(0, 0), kPlainTexture);
    for (int32_t i = 0; i < kMapCells * kMapCells; ++i) my_big_map[i].texture = kPlainTexture;
    init_explosion_pools();
    init_debris_pool();
    init_fire_pool();
    set_effect_detail(0);
    effect_detail_level = 0;
    // Globals keep their values between tests, so what an earlier collapse or devastation left is
    // cleared here.
    crater_texture = 0;
    collapse_sound_thing = 0;
    devastation_countdown = devastation_x = devastation_z = 0;
    devastation_centre_x = devastation_centre_z = 0;
}

void EffectWorldTest::TearDown() {
    // Cleared while the vectors still exist, so the globals never point at freed storage.
    anim_starts = anim_starts_end = nullptr;
    anim_frames = anim_frames_end = nullptr;
    reset_sim_hooks();
    WorldTest::TearDown();
}

uint16_t EffectWorldTest::add_texture(uint8_t u, uint8_t v) {
    QuadTexture& t = textures[next_texture];
    t = QuadTexture{};
    // Corners are inclusive, so a texture spans 32 texels: u = 32 gives 32 and 63. They are stored
    // as two rows, low v first, not in order around the square.
    const uint8_t u1 = static_cast<uint8_t>(u + 31), v1 = static_cast<uint8_t>(v + 31);
    t.corners[0] = {u, v};
    t.corners[1] = {u1, v};
    t.corners[2] = {u, v1};
    t.corners[3] = {u1, v1};
    return next_texture++;
}

void EffectWorldTest::make_water(uint8_t u, uint8_t v) {
    // The table has one entry per 32 x 32 block, eight to a row: (64, 32) falls in column 2 of row
    // 1, entry 10. All textures starting within that block share the kind.
    walk_surface_kinds[(v >> 5) * 8 + (u >> 5)] = 2;
}

int16_t EffectWorldTest::add_thing(uint8_t type, uint8_t subtype, int32_t cell_x, int32_t cell_z) {
    const int16_t index = allocate_thing();
    Thing& t = *thing_at(index);
    // The index and list links set by the allocation must survive the clearing below, or the thing
    // would drop out of its list.
    const int16_t keep = t.index, prev = t.prev, next = t.next;
    std::memset(&t, 0, sizeof t);
    t.index = keep;
    t.prev = prev;
    t.next = next;
    t.type = type;
    t.subtype = subtype;
    t.x = cell_centre(cell_x);
    t.z = cell_centre(cell_z);
    t.health = 100;
    // Linked only once the position is set, because mapwho lists things by cell.
    link_thing_to_mapwho(index);
    return index;
}

int16_t EffectWorldTest::add_scenery(uint16_t sprite_number, int32_t cell_x, int32_t cell_z) {
    const int16_t index =
        take_simple_thing(THING_TYPE_SCENERY, cell_centre(cell_x), 0, cell_centre(cell_z));
    simple_thing_at(index)->anim_base = sprite_number;
    simple_thing_at(index)->radius = 64;
    link_simple_thing_to_mapwho(index);
    return index;
}

uint16_t EffectWorldTest::add_box_object(int32_t x0, int32_t z0, int32_t x1, int32_t z1,
                                         int16_t height, int16_t owner) {
    // Object coordinates have 256 units to a cell, so a box two cells wide gets w = 512. They must
    // fit in int16_t, which limits positions and sizes to 127 cells.
    const int16_t w = static_cast<int16_t>((x1 - x0) * 256),
                  d = static_cast<int16_t>((z1 - z0) * 256);
    WorldObject& o = objects[next_object];
    o = WorldObject{};
    o.x = static_cast<int16_t>(x0 * 256);
    o.z = static_cast<int16_t>(z0 * 256);
    o.owner = owner;
    o.first_point = next_object_point;
    // Writes the four ground corners as points 0 to 3, then the roof corners as 4 to 7, each four
    // in the order (0, 0), (w, 0), (0, d), (w, d), relative to the object's position.
    for (int16_t y : {int16_t{0}, height})
        for (auto [x, z] : {std::pair<int16_t, int16_t>{0, 0}, {w, 0}, {0, d}, {w, d}})
            object_points[next_object_point++] = ObjectPoint{0, x, y, z, 0, 0};
    // The last point is inclusive: first_point + 7.
    o.last_point = static_cast<uint16_t>(next_object_point - 1);
    o.first_quad = next_object_face4;
    // The walls at low z, high z, low x and high x, each with its two roof corners before the two
    // ground corners, then the roof. The box has no floor.
    constexpr uint16_t kQuads[5][4] = {
        {4, 5, 0, 1}, {7, 6, 3, 2}, {6, 4, 2, 0}, {5, 7, 1, 3}, {4, 5, 6, 7}};
    for (int q = 0; q < 5; ++q) {
        ObjectFace4& quad = object_faces4[next_object_face4++];
        quad = ObjectFace4{};
        // The table counts from the box's own first point; with first_point 9 the roof uses points
        // 13 to 16.
        for (int k = 0; k < 4; ++k)
            quad.points[k] = static_cast<uint16_t>(o.first_point + kQuads[q][k]);
        quad.texture = kPlainTexture;
        // Only the fifth quad, the roof, can be walked on.
        quad.flags = q == 4 ? kObjectFaceWalkable : 0;
        quad.object = next_object;
    }
    o.quad_count = 5;
    return next_object++;
}

int16_t EffectWorldTest::add_building(uint8_t kind, int32_t x0, int32_t z0, int32_t x1,
                                      int32_t z1) {
    const int16_t index = add_thing(THING_TYPE_BUILDING, kind, x0, z0);
    Thing& b = *thing_at(index);
    // Moves the building from the middle of its cell to the corner where its box starts, then
    // relinks it on mapwho. Both places lie in cell (x0, z0).
    b.x = x0 * 65536;
    b.z = z0 * 65536;
    unlink_thing_from_mapwho(&b);
    link_thing_to_mapwho(index);
    // For a building, first_command holds the index of its first object, and object_count says how
    // many there are.
    b.first_command = static_cast<int16_t>(add_box_object(x0, z0, x1, z1, 480, index));
    b.object_count = 1;
    // Replaces the health of 100 that add_thing gives.
    b.health = 1000;
    return index;
}
