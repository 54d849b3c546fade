// Whether one thing sees another: a march from the viewer's eye to the target that stops at
// the ground, at built structure (for anything in or of a vehicle) or at a wall across the line.
#include <cstdlib>

#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "sim/collision_vectors.h"
#include "sim/group_relations.h"
#include "sim/map_traces.h"
#include "sim/person_frames.h"
#include "sim/segment_geometry.h"
#include "sim/world_faces.h"

namespace {

constexpr int32_t kEyeHeight = 18;
constexpr int32_t kConeHalf = 200;
constexpr int32_t kWallsLooked = 30;
constexpr int32_t kSightWallWindow = 160;
constexpr uint8_t kFaceSeeThrough = 0x04;
constexpr int kMarchStepShift = 6;
constexpr int kBuildingStepShift = 7;

bool in_or_of_vehicle(const Thing& t) {
    return t.type == THING_TYPE_VEHICLE || (t.flags & THING_FLAG_IN_VEHICLE);
}

// The facing cone is ±200 of the 2048 of a turn round the viewer's facing. A person's sight
// reaches one step further on the far side of the facing: it sees at 1847 too.
constexpr int32_t kLastHiddenToBuilding = 2048 - kConeHalf - 1;
constexpr int32_t kLastHiddenToSight = kLastHiddenToBuilding - 1;

bool outside_cone(const Thing& viewer, int32_t angle, int32_t last_hidden) {
    const int32_t diff = (viewer.facing * 256 - angle) & 2047;
    return diff > kConeHalf && diff <= last_hidden;
}

uint32_t clamped_root(int64_t squared) {
    return compute_square_root(squared > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(squared));
}

int32_t sign_of(int32_t v) {
    return (v > 0) - (v < 0);
}

void face_towards(Thing* viewer, int32_t angle) {
    const auto facing = static_cast<uint8_t>(((angle + 128) & 2047) >> 8);
    if (viewer->type == THING_TYPE_PERSON) {
        turn_person(viewer, facing);
    } else {
        viewer->facing = facing;
    }
}

struct Sight {
    int32_t x1, z1, x2, z2;
    int32_t wall_height;  // 8 x the eye height: the units walls keep their height in
};

// The first wall of the cell that stands across the line of sight, or 0. Walls of walkable
// faces (window sills, floors' edges) and walls far above or below the eye do not block.
int32_t wall_blocks_line(int32_t cx, int32_t cz, const Sight& s) {
    int32_t looked = 0;
    for (uint16_t l = cell_col_vect_head(cx, cz); l != 0 && looked < kWallsLooked; ++looked) {
        const ColVectLink* link = col_vect_link_at(l);
        if (link == nullptr) return 0;
        const uint16_t next = link->next & kColVectLinkIndexMask;
        const ColVect* v = col_vect_at(link->col_vect);
        if (link->owner >= 0 && v != nullptr && !(face_flags(v->face) & kFaceSeeThrough) &&
            std::abs(v->y1 - s.wall_height) < kSightWallWindow &&
            segments_cross(s.x1, s.z1, s.x2, s.z2, v->x1, v->z1, v->x2, v->z2))
            return l;
        l = next;
    }
    return 0;
}

// The walls of each point's cell and of its three neighbours towards the target. The march
// never steps back, so a cell it looks at again is one of the step before, whose walls were
// found clear of the same line then: those are passed over.
class WallLook {
  public:
    WallLook(const Sight& sight, int32_t sx, int32_t sz) : sight_(sight), sx_(sx), sz_(sz) {}

    bool blocks(int32_t x, int32_t z) {
        const int32_t cx = x >> 8, cz = z >> 8;
        const bool blocked = blocks_at(cx, cz) || (sx_ != 0 && blocks_at(cx + sx_, cz)) ||
                             (sz_ != 0 && blocks_at(cx, cz + sz_)) ||
                             (sx_ != 0 && sz_ != 0 && blocks_at(cx + sx_, cz + sz_));
        last_x_ = cx;
        last_z_ = cz;
        looked_ = true;
        return blocked;
    }

  private:
    bool looked_last_step(int32_t cx, int32_t cz) const {
        return looked_ && (cx == last_x_ || cx == last_x_ + sx_) &&
               (cz == last_z_ || cz == last_z_ + sz_);
    }
    bool blocks_at(int32_t cx, int32_t cz) const {
        return !looked_last_step(cx, cz) && wall_blocks_line(cx, cz, sight_) != 0;
    }

    const Sight& sight_;
    int32_t sx_, sz_;
    int32_t last_x_ = 0, last_z_ = 0;
    bool looked_ = false;
};

// The ground under the march, for points on the map. A cell whose four corners stand level is
// as high all over, so its height is read once for all the points of the march on it.
class GroundUnder {
  public:
    bool below(int32_t x, int32_t y, int32_t z) {
        if (my_big_map == nullptr) return below_ground(x, y, z) != 0;
        const int32_t cx = x >> 8, cz = z >> 8;
        if (cx != cx_ || cz != cz_) {
            cx_ = cx;
            cz_ = cz;
            const CellCorners corners = cell_corners(cx, cz);
            level_ = corners.level();
            height_ = corners.h00;
        }
        return level_ ? y < height_ : below_ground(x, y, z) != 0;
    }

  private:
    int32_t cx_ = -1, cz_ = -1;
    bool level_ = false;
    int32_t height_ = 0;
};

uint8_t walk_area_at(int32_t x, int32_t z) {
    return !map_point_on_map(x, z) || my_big_map == nullptr ? 0
                                                            : map_cell(x >> 8, z >> 8).walk_area;
}

}  // namespace

int32_t check_line_of_sight(Thing* viewer, Thing* target, int32_t max_squared, int32_t flags) {
    if (viewer == nullptr || target == nullptr) return 0;
    if (target->flags2 & (THING_FLAG2_RELINK_DELAY | THING_FLAG2_OFF_MAPWHO)) return 0;
    const bool solid = in_or_of_vehicle(*viewer) || in_or_of_vehicle(*target);
    const int32_t vx = viewer->x >> 8, vy = viewer->y >> 8, vz = viewer->z >> 8;
    const int32_t tx = target->x >> 8, ty = target->y >> 8, tz = target->z >> 8;
    const int32_t dx = tx - vx, dz = tz - vz, dy = ty - vy;
    const int64_t flat = int64_t{dx} * dx + int64_t{dz} * dz;
    if (flat > max_squared) return 0;
    const int32_t angle = compute_angle(dx, -dz);
    if (!(flags & 1) && outside_cone(*viewer, angle, kLastHiddenToSight)) return 0;
    int32_t dist = static_cast<int32_t>(clamped_root(flat + 64 * int64_t{dy} * dy));
    const int32_t steps = (dist >> kMarchStepShift) > 0 ? dist >> kMarchStepShift : 1;
    const Sight sight{vx, vz, tx, tz, 8 * (vy + kEyeHeight)};
    WallLook walls(sight, sign_of(dx), sign_of(dz));
    GroundUnder ground;
    // On level ground, a cell of the target's walk area is in plain view of it.
    const uint8_t area = dy == 0 ? walk_area_at(tx, tz) : 0;
    int32_t x = vx, y = vy + kEyeHeight, z = vz;
    for (int32_t i = 0; i < steps; ++i) {
        if (!map_point_on_map(x, z)) return 0;
        if (area != 0 && walk_area_at(x, z) == area) break;
        if (solid) {
            if (point_blocked(x, y, z)) return 0;
        } else {
            if (ground.below(x, y, z)) return 0;
            if (walls.blocks(x, z)) return 0;
        }
        x += dx / steps;
        y += dy / steps;
        z += dz / steps;
    }
    if (flags == 1 && (angle >> 8) != viewer->facing) face_towards(viewer, angle);
    return dist > 0 ? dist : 1;
}

int32_t check_line_to_building(Thing* viewer, Thing* building, int32_t max_squared, int32_t flags) {
    if (viewer == nullptr || building == nullptr) return 0;
    const int32_t vx = viewer->x >> 8, vz = viewer->z >> 8;
    const int32_t dx = (building->x >> 8) - vx, dz = (building->z >> 8) - vz;
    const int64_t flat = int64_t{dx} * dx + int64_t{dz} * dz;
    if (flat > max_squared) return 0;
    const int32_t angle = compute_angle(dx, -dz);
    if (flags & 1) {
        face_towards(viewer, angle);
    } else if (outside_cone(*viewer, angle, kLastHiddenToBuilding)) {
        return 0;
    }
    const int32_t dist = static_cast<int32_t>(clamped_root(flat));
    const int32_t steps = (dist >> kBuildingStepShift) > 0 ? dist >> kBuildingStepShift : 1;
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t x1 = vx + static_cast<int32_t>(int64_t{dx} * i / steps);
        const int32_t z1 = vz + static_cast<int32_t>(int64_t{dz} * i / steps);
        const int32_t x2 = vx + static_cast<int32_t>(int64_t{dx} * (i + 1) / steps);
        const int32_t z2 = vz + static_cast<int32_t>(int64_t{dz} * (i + 1) / steps);
        if (!map_point_on_map(x1, z1) || cell_col_vect_head(x1 >> 8, z1 >> 8) == 0) continue;
        const int32_t crossed = find_wall_crossing(x1, z1, x2, z2, x1 >> 8, z1 >> 8);
        if (crossed == 0) continue;
        const ColVectLink* link = col_vect_link_at(static_cast<uint32_t>(std::abs(crossed)));
        return link != nullptr && link->owner == building->index ? (dist > 0 ? dist : 1) : -1;
    }
    return dist > 0 ? dist : 1;
}
