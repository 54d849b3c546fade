/*
 * Turns a blast into a scar on the map grid and prepares the textures that scar is drawn with. At
 * level start the crater records are appended to the level's textures and the index of the first
 * is kept in crater_texture. A blast then digs a fixed pattern of cells, fills in cells that
 * crater nearly encloses, and last writes rim codes on the cells left beside it. The steps pass
 * their results through the map itself: a cell counts as crater when its texture index equals
 * crater_texture.
 */
#include <algorithm>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"
#include "sim/craters.h"

// The value 0 doubles as "no crater textures": deform_ground does nothing while it holds.
uint16_t crater_texture = 0;

namespace {

constexpr uint16_t kTextureTopBits = 0xC000;
constexpr uint8_t kWalkSurfaceWater = 2;
// Bounds the index into walk_surface_kinds: with 64 tiles a page, the highest entry read is 9 * 64
// + 63 = 639.
constexpr int32_t kWalkSurfacePages = 10;

struct CraterCell {
    int8_t dx, dz;
    int8_t depth;  // lowered by this plus a draw & 3
    bool by_chance;
};

// The cells of each size in the order they are dug; the chance cells draw first and are dug
// only on an odd draw.
constexpr CraterCell kSize0[] = {{0, 0, 0, false}};
constexpr CraterCell kSize1[] = {
    {0, 0, 2, false}, {0, -1, 0, true}, {0, 1, 0, true}, {-1, 0, 0, true}, {1, 0, 0, true}};
constexpr CraterCell kSize2[] = {{0, 0, 4, false},  {0, -1, 2, false}, {0, 1, 2, false},
                                 {-1, 0, 2, false}, {1, 0, 2, false},  {-1, -1, 0, true},
                                 {1, -1, 0, true},  {-1, 1, 0, true},  {1, 1, 0, true}};
constexpr CraterCell kSize3[] = {
    {0, 0, 6, false},   {0, -1, 4, false}, {0, 1, 4, false},  {-1, 0, 4, false}, {1, 0, 4, false},
    {-1, -1, 2, false}, {1, -1, 2, false}, {-1, 1, 2, false}, {1, 1, 2, false},  {-2, -1, 0, true},
    {-2, 0, 0, false},  {-2, 1, 0, true},  {2, -1, 0, true},  {2, 0, 0, false},  {2, 1, 0, true},
    {-1, -2, 0, true},  {0, -2, 0, false}, {1, -2, 0, true},  {-1, 2, 0, true},  {0, 2, 0, false},
    {1, 2, 0, true}};

struct Shape {
    const CraterCell* cells;
    size_t count;
};
// Indexed directly by crater size, so the range check in deform_ground has to match the number of
// entries.
constexpr Shape kShapes[] = {{kSize0, std::size(kSize0)},
                             {kSize1, std::size(kSize1)},
                             {kSize2, std::size(kSize2)},
                             {kSize3, std::size(kSize3)}};

// The first record's corners and page, then each group's first record; the other three
// records of a group are quarter turns of its first.
struct CraterTexture {
    uint8_t page;
    uint8_t uv[8];
};
constexpr CraterTexture kFirstRecord = {0, {32, 96, 63, 96, 63, 127, 32, 127}};
// Eight groups of four records plus kFirstRecord make 33, which must stay equal to
// kCraterTextureRecords because the room check relies on it.
constexpr CraterTexture kGroups[] = {
    {2, {223, 32, 223, 63, 192, 63, 192, 32}},   {2, {192, 96, 223, 96, 223, 127, 192, 127}},
    {0, {224, 32, 255, 32, 255, 63, 224, 63}},   {0, {192, 32, 223, 32, 223, 63, 192, 63}},
    {2, {255, 63, 224, 63, 224, 32, 255, 32}},   {2, {224, 96, 255, 96, 255, 127, 224, 127}},
    {0, {224, 96, 255, 96, 255, 127, 224, 127}}, {0, {192, 96, 223, 96, 223, 127, 192, 127}}};

// Cells off the map count as not crater, so neighbours can be asked for at the map's edge without
// a check.
bool is_crater(int32_t cx, int32_t cz) {
    return cell_on_map(cx, cz) && (map_cell(cx, cz).texture & kTextureIndexMask) == crater_texture;
}

// Whether a cell's texture is water, remembered by texture for the length of one crater: a
// crater reads the same few textures again and again, and changes no texture record.
class WaterTextures {
  public:
    bool is_water(const MapCell& cell) {
        const auto texture = static_cast<uint16_t>(cell.texture & kTextureIndexMask);
        // Textures 16 apart share a slot, as 5 and 21 do; the newcomer replaces the old entry,
        // which costs a repeated lookup but never a wrong answer.
        Slot& slot = slots_[texture % kSlots];
        if (slot.texture != texture) slot = {texture, is_water_tile(texture) != 0};
        return slot.water;
    }

  private:
    static constexpr uint16_t kSlots = 16;
    struct Slot {
        uint16_t texture = 0xFFFF;  // above every texture index: nothing known yet
        bool water = false;
    };
    Slot slots_[kSlots];
};

void show_crater(MapCell& cell) {
    cell.texture = static_cast<uint16_t>((cell.texture & kTextureTopBits) | crater_texture);
    // Clears any rim code an earlier crater left here, since the cell is now inside a scar and not
    // at its edge.
    cell.column &= kColumnIndexMask;
}

// Digs one cell; false when it is off the map or water.
bool dig(int32_t cx, int32_t cz, int32_t depth, WaterTextures& water) {
    if (!cell_on_map(cx, cz)) return false;
    MapCell& cell = map_cell(cx, cz);
    // Must come before show_crater, which overwrites the texture this test reads.
    if (water.is_water(cell)) return false;
    show_crater(cell);
    // A depth of 4 lowers the corner by 4 to 7. The draw is made only for cells that are really
    // dug.
    const int32_t lowered = cell.corner_height - (depth + (game_random() & 3));
    cell.corner_height = static_cast<int16_t>(std::max<int32_t>(lowered, INT16_MIN));
    return true;
}

struct Box {
    int32_t x0, z0, x1, z1;
};

// Water is the dearer test, so it is asked only of the cells the crater's sides would take.
void fill_pass(const Box& box, WaterTextures& water) {
    for (int32_t cz = box.z0; cz <= box.z1; ++cz) {
        for (int32_t cx = box.x0; cx <= box.x1; ++cx) {
            if (is_crater(cx, cz)) continue;
            const int32_t sides = is_crater(cx, cz - 1) + is_crater(cx, cz + 1) +
                                  is_crater(cx - 1, cz) + is_crater(cx + 1, cz);
            MapCell& cell = map_cell(cx, cz);
            if (sides >= 3 && !water.is_water(cell)) show_crater(cell);
        }
    }
}

// The rim code of a cell from which of its neighbours are crater, or 0 for none.
uint16_t rim_code(int32_t cx, int32_t cz) {
    const bool s = is_crater(cx, cz + 1), e = is_crater(cx + 1, cz);
    const bool n = is_crater(cx, cz - 1), w = is_crater(cx - 1, cz);
    if (s && e) return 12;
    if (n && e) return 9;
    if (w && n) return 6;
    if (s && w) return 3;
    if (s) return 1;
    if (e) return 10;
    if (n) return 7;
    if (w) return 4;
    if (is_crater(cx + 1, cz + 1)) return 11;
    if (is_crater(cx + 1, cz - 1)) return 8;
    if (is_crater(cx - 1, cz - 1)) return 5;
    if (is_crater(cx - 1, cz + 1)) return 2;
    return 0;
}

// Runs after fill_pass so that the codes describe the finished outline. A cell with no crater
// neighbour keeps the rim code it had, which may belong to another crater.
void rim_pass(const Box& box, WaterTextures& water) {
    for (int32_t cz = box.z0; cz <= box.z1; ++cz) {
        for (int32_t cx = box.x0; cx <= box.x1; ++cx) {
            if (is_crater(cx, cz)) continue;
            const uint16_t code = rim_code(cx, cz);
            MapCell& cell = map_cell(cx, cz);
            if (code != 0 && !water.is_water(cell))
                cell.column = static_cast<uint16_t>((cell.column & kColumnIndexMask) |
                                                    (code << kRimCodeShift));
        }
    }
}

// Does not check for room; setup_crater_textures has done so for the whole set.
void append_texture(const CraterTexture& t) {
    QuadTexture& record = textures[next_texture];
    record = QuadTexture{};
    for (int k = 0; k < 4; ++k) record.corners[k] = {t.uv[2 * k], t.uv[2 * k + 1]};
    record.page = t.page;
    ++next_texture;
}

}  // namespace

void setup_crater_textures() {
    if (textures == nullptr || uint32_t{next_texture} + kCraterTextureRecords >
                                   level_array_capacity(LEVEL_ARRAY_TEXTURES)) {
        crater_texture = 0;
        return;
    }
    crater_texture = next_texture;
    append_texture(kFirstRecord);
    for (const CraterTexture& group : kGroups) {
        append_texture(group);
        for (int turn = 1; turn < 4; ++turn) {
            // Copies the record just written and turns the copy once more, so the turns add up to
            // one, two and three quarters.
            textures[next_texture] = textures[next_texture - 1];
            rotate_texture_corners(next_texture);
            ++next_texture;
        }
    }
}

void deform_ground(int32_t cell_x, int32_t cell_z, int32_t size) {
    if (map_number == kSkyMap || size < 0 || size > 3 || crater_texture == 0) return;
    // Starts as the blast's own cell, so when nothing is dug the passes still tidy the cells
    // around it.
    Box dug = {cell_x, cell_z, cell_x, cell_z};
    bool any = false;
    const Shape& shape = kShapes[size];
    WaterTextures water;
    for (size_t i = 0; i < shape.count; ++i) {
        const CraterCell& c = shape.cells[i];
        // The chance is drawn before the cell is tested for map or water, so this draw is used up
        // even where nothing can be dug.
        if (c.by_chance && !(game_random() & 1)) continue;
        const int32_t cx = cell_x + c.dx, cz = cell_z + c.dz;
        if (!dig(cx, cz, c.depth, water)) continue;
        dug = any ? Box{std::min(dug.x0, cx), std::min(dug.z0, cz), std::max(dug.x1, cx),
                        std::max(dug.z1, cz)}
                  : Box{cx, cz, cx, cz};
        any = true;
    }
    // One cell wider than the digging, to take in the rim, and cut to the map because both passes
    // call map_cell unchecked.
    const Box tidy = {std::max(dug.x0 - 1, 0), std::max(dug.z0 - 1, 0),
                      std::min(dug.x1 + 1, kMapCells - 1), std::min(dug.z1 + 1, kMapCells - 1)};
    // A blast well off the map leaves an inverted box: cell_x = -5 gives x0 = 0 and x1 = -4.
    if (tidy.x0 > tidy.x1 || tidy.z0 > tidy.z1) return;
    fill_pass(tidy, water);
    rim_pass(tidy, water);
}

int32_t is_water_tile(uint16_t texture) {
    if (textures == nullptr || texture == 0 || texture >= next_texture) return 0;
    const QuadTexture& t = textures[texture];
    if (t.page >= kWalkSurfacePages) return 0;
    // The smallest u and v name the same 32-unit tile however the corners are turned. On page 2
    // with smallest u 192 and v 32, the entry is 2 * 64 + 1 * 8 + 6 = 142.
    uint8_t u = 255, v = 255;
    for (const QuadTexture::Corner& c : t.corners) {
        u = std::min(u, c.u);
        v = std::min(v, c.v);
    }
    return (walk_surface_kinds[t.page * 64 + (v >> 5) * 8 + (u >> 5)] & kWalkSurfaceWater) != 0;
}

void register_crater_world_state() {
    register_world_variable("crater_texture", &crater_texture, sizeof crater_texture);
}
