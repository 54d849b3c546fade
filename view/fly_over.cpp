// The perspective renderer of the fly-over window and the end sequence: the ground and the
// buildings of a trapezoid of the map before the camera, with the far ground fading to black.
#include "view/fly_over.h"

#include <algorithm>
#include <array>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "view/building_drawing.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/face_drawing.h"
#include "view/ground_pass.h"
#include "view/lighting.h"
#include "view/mouse_picking.h"
#include "view/projection.h"
#include "view/raster_target.h"
#include "view/scene_walk.h"
#include "view/thing_drawing.h"
#include "view/view_hooks.h"

uint8_t flyby_active = 0;

namespace {

// The x of the last map column: 0x7F00 >> 8 = 127.
constexpr int32_t kLastRowX = 0x7F00;
constexpr int32_t kFarHalfWidth = 410, kNearScale = 80, kFarScale = 256;
constexpr int32_t kFadeFrom = 3000, kBlackAt = 3512;
constexpr int32_t kFlyOverRaisedExtraDepth = 1000, kFlyOverFlatExtraDepth = 2000;
// The trapezoid spans at most the map's rows, and one more widened row.
constexpr int32_t kMaxRows = kMapCells + 2;

int32_t film_counter = 0;

// A row of the trapezoid: its first and last x, map units.
struct RowSpan {
    int32_t first, last;
};
// The tiles and buildings go by spans; the ground corners go by widened, since a row of tiles also
// needs the corners on its right and far sides.
struct Trapezoid {
    int32_t first_z = 0;  // map units
    int32_t rows = 0;
    std::array<RowSpan, kMaxRows> spans{};
    std::array<RowSpan, kMaxRows + 1> widened{};
};

struct CellPoint {
    int64_t x, z;  // cells
};

// The four corners, in cells: far right, near right, near left, far left.
std::array<CellPoint, 4> trapezoid_corners() {
    // With a sine of 0, a cosine of 65536 and 20 by 20 view cells, ax is 8200 and bz 5120. The far
    // corners then lie 32 cells to the side and 20 ahead; the near ones, scaled by 80 / 256, about
    // 10 to the side and 6 behind.
    const int32_t yaw = camera_yaw();
    const int64_t s = sine_of(yaw), c = cosine_of(yaw);
    const int64_t vx = view_cells_x, vz = view_cells_z;
    const int64_t ax = (c * vx * kFarHalfWidth) >> 16, az = (-s * vx * kFarHalfWidth) >> 16;
    const int64_t bx = (s * vz) >> 8, bz = (c * vz) >> 8;
    // The camera is rounded down to its cell, so the trapezoid moves in whole cells.
    const int64_t ox = camera_x & 0xFF00, oz = camera_z & 0xFF00;
    auto corner = [&](int64_t x, int64_t z, int64_t scale) {
        return CellPoint{(ox + ((x * scale) >> 8)) >> 8, (oz + ((z * scale) >> 8)) >> 8};
    };
    return {corner(ax + bx, az + bz, kFarScale), corner(ax - bx, az - bz, kNearScale),
            corner(-ax - bx, -az - bz, kNearScale), corner(-ax + bx, -az + bz, kFarScale)};
}

// Walks the quadrilateral's edges one way round from the corner with the smallest z, row by
// row: the edge's x in 16.16 cells, stepped along each edge and starting afresh at each corner.
class EdgeWalk {
  public:
    // The direction is 1 or -1 through the corner array. The corners are held by reference and
    // must outlive the walk.
    EdgeWalk(const std::array<CellPoint, 4>& corners, int32_t start, int32_t direction)
        : corners_(corners), from_(start), direction_(direction) {
        begin(corners[start].z);
    }
    int64_t x() const { return x_; }
    void next_row(int64_t z) {
        if (z >= corners_[to_].z) {
            begin(z);
        } else {
            x_ += step_;
        }
    }

  private:
    // Skips corners at or below row z, which takes care of level edges. If no higher corner is
    // found, from_ and to_ end up equal, so the step is 0 and nothing is divided by zero.
    void begin(int64_t z) {
        for (int32_t k = 0; k < 4; ++k) {
            to_ = (from_ + direction_ + 4) & 3;
            if (corners_[to_].z > z) break;
            from_ = to_;
        }
        const CellPoint& a = corners_[from_];
        const CellPoint& b = corners_[to_];
        const int64_t dz = b.z - a.z;
        x_ = a.x * 65536;
        // Going from x 10 to x 14 over 8 rows gives 4 * 65536 / 8 = 32768, half a cell per row.
        step_ = dz > 0 ? (b.x - a.x) * 65536 / dz : 0;
    }

    const std::array<CellPoint, 4>& corners_;
    int32_t from_, to_ = 0, direction_;
    int64_t x_ = 0, step_ = 0;
};

// Starts two walks at the corner with the smallest z, one each way round, and takes the row's span
// between them. Rows run up to, but not including, the largest z.
Trapezoid build_trapezoid() {
    const std::array<CellPoint, 4> corners = trapezoid_corners();
    int32_t first = 0;
    int64_t last_z = corners[0].z;
    for (int32_t k = 1; k < 4; ++k) {
        if (corners[k].z < corners[first].z) first = k;
        last_z = std::max(last_z, corners[k].z);
    }
    Trapezoid t;
    const int64_t first_z = corners[first].z;
    t.first_z = static_cast<int32_t>(first_z * kCellUnits);
    EdgeWalk one(corners, first, 1), other(corners, first, -1);
    for (int64_t z = first_z; z < last_z && t.rows < kMaxRows; ++z) {
        const int64_t a = one.x() >> 16, b = other.x() >> 16;
        RowSpan& span = t.spans[t.rows++];
        // Clamped to the map's columns, with one cell added on the right because the shift rounds
        // down. A row wholly beside the map ends with last below first, so loops over it do
        // nothing.
        span.first = static_cast<int32_t>(std::max<int64_t>(0, std::min(a, b) * kCellUnits));
        span.last =
            static_cast<int32_t>(std::min<int64_t>(kLastRowX, (std::max(a, b) + 1) * kCellUnits));
        one.next_row(z + 1);
        other.next_row(z + 1);
    }
    for (int32_t r = 0; r < t.rows; ++r) {
        const RowSpan& now = t.spans[r];
        const RowSpan& before = t.spans[r > 0 ? r - 1 : 0];
        // Corner row r serves the tiles on both sides of it, so it joins its own span with the one
        // before. Cells 5 to 9 after 4 to 11 give 4 to 12, the added cell being the right-hand
        // corners.
        t.widened[r] = {std::min(before.first, now.first),
                        std::max(before.last, now.last) + kCellUnits};
    }
    if (t.rows > 0) t.widened[t.rows] = t.widened[t.rows - 1];
    return t;
}

void advance_flyby_film() {
    if (!(game_flags & GAME_FLAG_FILM_FRAMES)) return;
    film_counter += game_speed;
    // Time adds up by game speed; once it passes the limit one frame is played and any excess is
    // dropped.
    if (film_counter <= kFilmFrameTime) return;
    film_counter = 0;
    view_hooks.play_film_frame();
}

void draw_buildings(const Trapezoid& t) {
    for (int32_t r = 0; r < t.rows; ++r) {
        const int32_t z = t.first_z + r * kCellUnits;
        for (int32_t x = t.spans[r].first; x <= t.spans[r].last; x += kCellUnits) {
            // The spans limit x but not z, so rows off the map are turned away here before
            // map_cell is asked.
            if (x <= 0 || x >= kMapUnitsSize || z <= 0 || z >= kMapUnitsSize) continue;
            const int32_t owner = cell_building(map_cell(x >> 8, z >> 8));
            // A building covers several cells and would otherwise be drawn once for each of them.
            if (owner != 0 && !building_drawn_this_frame(owner)) draw_thing(owner);
        }
    }
}

// The perspective projection of a ground corner (its plain view height), its depth kept in
// the fly-over's scale.
void project_corner(GroundCorner& c, int32_t height) {
    ProjectedPoint p{};
    p.X = c.x - camera_x;
    p.Y = height;
    p.Z = c.z - camera_z;
    project_flyby_point(&p);
    c.clip = p.flags;
    // Position and depth keep their old values for such a corner, so users must look at clip
    // first, as make_tile does.
    if (p.flags & CLIP_BEHIND) return;
    c.sx = static_cast<int16_t>(p.sx);
    c.sy = static_cast<int16_t>(p.sy);
    c.depth = p.Z;
}

// The corner's light without the light map, fading to black far away.
int32_t faded_shade(const GroundCorner& c) {
    int32_t s = corner_light(c);
    // The light is whole up to depth 3000, half at 3256 (256 / 512) and 0 from 3512 on; the test
    // keeps the factor from turning negative.
    if (c.depth > kFadeFrom) s = kBlackAt - c.depth < 1 ? 0 : (s * (kBlackAt - c.depth)) >> 9;
    return std::max(0, cap_light(s));
}

void build_corner(GroundCorner& c, int32_t x, int32_t z) {
    // start_ground_corner runs first, as an argument: it stores the x and z that the projection
    // reads and the wave that the light needs.
    project_corner(c, start_ground_corner(c, x, z));
    if (!(c.clip & CLIP_BEHIND)) c.shade = faded_shade(c);
}

// Two rows of corners, by the cell column of their x.
using CornerRow = std::array<GroundCorner, kMapCells + 2>;

void build_row(CornerRow& row, const RowSpan& span, int32_t z) {
    for (int32_t x = span.first; x <= span.last && (x >> 8) < int32_t(row.size()); x += kCellUnits)
        build_corner(row[x >> 8], x, z);
}

// A tile sorts by its farthest corner. Textures flagged for extra depth are pushed further back,
// and the result is held between 1 and the last tile bucket.
int32_t tile_bucket(GroundCorner* const (&corners)[4], const MapCell& cell) {
    int32_t depth = corners[0]->depth;
    for (int k = 1; k < 4; ++k) depth = std::max(depth, corners[k]->depth);
    int64_t bucket = int64_t{depth} + kBucketDepthOffset;
    if (cell.texture & kTextureExtraDepth)
        bucket += cell.corner_height > 0 ? kFlyOverRaisedExtraDepth : kFlyOverFlatExtraDepth;
    if (bucket < 1) return 1;
    return bucket > kFarthestBucket ? kLastTileBucket : static_cast<int32_t>(bucket);
}

// False once the tile pool is full: the rest of the ground is dropped.
bool make_tile(CornerRow& near, CornerRow& far, int32_t x) {
    if (floor_tile_count + 2 > int64_t{floor_tile_capacity()}) return false;
    const int32_t column = x >> 8;
    if (column + 1 >= int32_t(near.size())) return true;
    // Near left, near right, far right, far left: fill_floor_tile takes the first corner as the
    // one that names the map cell.
    GroundCorner* corners[4] = {&near[column], &near[column + 1], &far[column + 1], &far[column]};
    // Bits survive only if all four corners share them, so a tile is dropped when it lies wholly
    // past one side, but kept when it reaches across the view.
    uint8_t all = CLIP_SIDES;
    for (GroundCorner* c : corners) {
        if (c->clip & CLIP_BEHIND) return true;
        all &= c->clip;
    }
    if (all & CLIP_SIDES) return true;
    if (x < 1 || x >= kMapUnitsSize || corners[3]->z < 1 || corners[3]->z >= kMapUnitsSize)
        return true;
    if (draw_list_count >= draw_list_capacity()) return false;
    const uint8_t kind = fill_floor_tile(floor_tiles[floor_tile_count], corners);
    queue_draw_entry(kind, floor_tile_count,
                     tile_bucket(corners, corner_cell(corners[0]->x, corners[0]->z)));
    ++floor_tile_count;
    return true;
}

// Keeps just two rows of corners and swaps them by the parity of r: each new row is the far side
// of the tiles whose near side is the row before. The rows outlast the frame, so a tile may use
// only corners that the widened spans have rebuilt.
void draw_ground(const Trapezoid& t) {
    static CornerRow rows[2];
    if (t.rows == 0) return;
    build_row(rows[0], t.widened[0], t.first_z);
    for (int32_t r = 1; r < t.rows; ++r) {
        const int32_t z = t.first_z + r * kCellUnits;
        if (z >= kMapUnitsSize) break;
        build_row(rows[r & 1], t.widened[r], z);
        const RowSpan& span = t.spans[r - 1];
        for (int32_t x = span.first; x <= span.last; x += kCellUnits)
            if (!make_tile(rows[(r - 1) & 1], rows[r & 1], x)) return;
    }
}

}  // namespace

void draw_world_flyby() {
    // Lives to the end of the function, and so through both the projecting and the rendering of
    // the list.
    const FlybyProjection perspective;
    begin_view_frame();
    // Tiles are numbered from 1; entry 0 of the pool is not filled.
    floor_tile_count = 1;
    const Trapezoid t = build_trapezoid();
    set_local_pick(0, PICK_NOTHING);
    advance_flyby_film();
    const int32_t yaw = camera_yaw();
    // Rounds the yaw, 2048 to a full turn, to the nearest of 8 and 16 directions: 200 gives (200 +
    // 128) >> 8 = 1 and (200 + 64) >> 7 = 2, while 2000 wraps to direction 0 of 8.
    view_direction8 = static_cast<uint8_t>(((yaw + 128) >> 8) & 7);
    view_direction16 = static_cast<uint8_t>(((yaw + 64) >> 7) & 15);
    draw_buildings(t);
    draw_ground(t);
    poly_texture = texture_page(kGroundPage);
    render_draw_list();
}

void render_idle_screen(int32_t) {}
