/*
 * Tests the pointer against things, faces and sprites, and records hits through set_local_pick.
 * Things are tested by a circle around their projected centre, sprites by a box and faces by their
 * screen triangle. A face hit also carries the pointer over to the map, in pointer_world_x and
 * pointer_world_z. The item test reads the kind already picked, so its outcome depends on the
 * tests run before it. Name labels use the same boxes but write the name_label variables instead
 * of a pick.
 */
#include "view/mouse_picking.h"

#include <cstdint>

#include "gfx/mouse_pointer.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "view/anim_frames.h"
#include "view/camera.h"
#include "view/camera_pointer.h"
#include "view/draw_list.h"
#include "view/projection.h"
#include "view/sprite_frames.h"

int16_t name_label_agent = 0;
int32_t name_label_x = 0, name_label_y = 0;

namespace {

constexpr uint8_t kReplayPlaying = 2;
constexpr int32_t kPersonBoxWidth = 16, kPersonBoxHeight = 20;
constexpr uint16_t kExplosiveMine = 12, kElectricMine = 13;
constexpr int64_t kPickWeightOne = 1 << 16;

struct Box {
    int32_t x, y, w, h;
};

// The box of the sprite composed last: from its smallest element offsets, the frame's size.
bool sprite_box(const SortSprite& s, bool person, Box& box) {
    AnimFrame f;
    if (!read_anim_frame(s.frame, f)) return false;
    // Offsets scale by zoom / 256 but sizes by zoom / 512: at zoom 256 an offset of -10 stays -10
    // while a width of 40 becomes 20.
    box = {s.x + ((frame_offset_x * zoom) >> 8), s.y + ((frame_offset_y * zoom) >> 8),
           (f.width * zoom) >> 9, (f.height * zoom) >> 9};
    if (!person) return true;
    // People are easy to point at however small they are drawn.
    if (box.w < kPersonBoxWidth) {
        // The shift needs the old width, so x moves first. A width of 9 moves x left by 4 and
        // grows to 16, which keeps the box centred to within a pixel.
        box.x -= (kPersonBoxWidth + 1 - box.w) >> 1;
        box.w = kPersonBoxWidth;
    }
    if (box.h < kPersonBoxHeight) {
        box.y -= (kPersonBoxHeight + 1 - box.h) >> 1;
        box.h = kPersonBoxHeight;
    }
    return true;
}

// Strictly inside: a pointer on an edge is outside.
bool pointer_in(const Box& b) {
    return b.x < pointer_x && pointer_x < b.x + b.w && b.y < pointer_y && pointer_y < b.y + b.h;
}

void pick_sprite_box(uint16_t index, bool person, uint16_t kind) {
    const SortSprite* s = sprite_record(index);
    Box box;
    if (s == nullptr || !sprite_box(*s, person, box) || !pointer_in(box)) return;
    set_local_pick(static_cast<int16_t>(s->thing), kind);
}

// The map position (x, z) of a face's point.
struct FlatPoint {
    int64_t x, z;
};
bool world_point(uint16_t point, uint16_t object, FlatPoint& out) {
    if (point >= next_object_point || object >= next_object) return false;
    const ObjectPoint& p = object_points[point];
    // Points are stored relative to their object, so its place is added.
    out = {int64_t{p.x} + objects[object].x, int64_t{p.z} + objects[object].z};
    return true;
}

// The points of a picked triangle in the order the renderers hand them over.
bool picked_points(uint16_t index, int32_t part, uint16_t (&points)[3], uint16_t& object) {
    // Part 1 is a triangle of object_faces; any other part is half of a quad. The order of points
    // must match the a, c, b corners of set_pointer_on_face, or the map position would be mirrored
    // or skewed.
    if (part == 1) {
        if (index == 0 || index >= next_object_face) return false;
        const ObjectFace& f = object_faces[index];
        points[0] = f.points[0], points[1] = f.points[2], points[2] = f.points[1];
        object = f.object;
        return true;
    }
    if (index == 0 || index >= next_object_face4) return false;
    const ObjectFace4& q = object_faces4[index];
    if (part == 2) {
        points[0] = q.points[0], points[1] = q.points[2], points[2] = q.points[1];
    } else {
        points[0] = q.points[3], points[1] = q.points[1], points[2] = q.points[2];
    }
    object = q.object;
    return true;
}

// The ground point under the pointer on the picked triangle: the pointer's place between the
// screen corners, carried over to the corners on the map.
void set_pointer_on_face(const PolyPoint& a, const PolyPoint& c, const PolyPoint& b, uint16_t index,
                         int32_t part) {
    const int64_t det = int64_t{b.y - a.y} * (c.x - a.x) - int64_t{b.x - a.x} * (c.y - a.y);
    // A triangle seen edge-on has no area to divide by, so the last map position stays.
    if (det == 0) return;
    const int64_t px = pointer_x - a.x, py = pointer_y - a.y;
    // p is the share of the way from a to c and r from a to b, in 65536ths. With a (0, 0), c (100,
    // 0), b (0, 100) and the pointer at (25, 50), p is 16384 and r is 32768.
    const int64_t p = (px * (b.y - a.y) - py * (b.x - a.x)) * kPickWeightOne / det;
    const int64_t r = (py * (c.x - a.x) - px * (c.y - a.y)) * kPickWeightOne / det;
    if (p <= 0 || p > kPickWeightOne || r < 0 || r > kPickWeightOne) return;
    uint16_t points[3];
    uint16_t object;
    FlatPoint wa, wc, wb;
    if (!picked_points(index, part, points, object) || !world_point(points[0], object, wa) ||
        !world_point(points[1], object, wc) || !world_point(points[2], object, wb))
        return;
    pointer_world_x =
        static_cast<int32_t>(wa.x + ((p * (wc.x - wa.x)) >> 16) + ((r * (wb.x - wa.x)) >> 16));
    pointer_world_z =
        static_cast<int32_t>(wa.z + ((p * (wc.z - wa.z)) >> 16) + ((r * (wb.z - wa.z)) >> 16));
}

}  // namespace

int32_t point_in_triangle(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                          int32_t cx, int32_t cy) {
    const int64_t ux = int64_t{bx} - ax, uy = int64_t{by} - ay;
    const int64_t vx = int64_t{cx} - ax, vy = int64_t{cy} - ay;
    const int64_t det = ux * vy - uy * vx;
    if (det == 0) return 0;
    const int64_t dx = int64_t{px} - ax, dy = int64_t{py} - ay;
    // s and t are shares towards b and c in 256ths; dividing by the signed det makes either
    // winding work. With a (0, 0), b (100, 0) and c (0, 100), the point (25, 50) gives 64 + 128 =
    // 192, inside, while (60, 60) gives 153 + 153 = 306, outside.
    const int64_t s = (dx * vy - dy * vx) * 256 / det;
    const int64_t t = (ux * dy - uy * dx) * 256 / det;
    return s >= 0 && t >= 0 && s + t < 256 ? 1 : 0;
}

void pick_thing_under_mouse(Thing* thing, uint16_t kind) {
    const Thing& t = *thing;
    ProjectedPoint p{};
    p.X = (t.x >> 8) - camera_x;
    p.Y = projection_height(t.y >> 5, CameraHeightRule::kNineTimes);
    p.Z = (t.z >> 8) - camera_z;
    project_point(&p);
    // A radius of 256 at zoom 128 gives 32 * 128 >> 8 = 16 pixels. Squares are compared below,
    // which saves a root.
    const int64_t r = ((static_cast<uint16_t>(t.radius) >> 3) * int64_t{zoom}) >> 8;
    const int64_t dx = pointer_x - p.sx, dy = pointer_y - p.sy;
    if (dx * dx + dy * dy < r * r) set_local_pick(t.index, kind);
}

void pick_face_under_mouse(const PolyPoint* a, const PolyPoint* c, const PolyPoint* b,
                           uint16_t index, int32_t part) {
    if (replay_mode == kReplayPlaying) return;
    if (!point_in_triangle(pointer_x, pointer_y, a->x, a->y, c->x, c->y, b->x, b->y)) return;
    // The sign tells the arrays apart: triangles are picked by positive index, quads by negative,
    // the same for both halves. The pick stands even when no map position can be worked out.
    set_local_pick(static_cast<int16_t>(part == 1 ? index : -index), PICK_FACE);
    set_pointer_on_face(*a, *c, *b, index, part);
}

void pick_person_sprite(uint16_t sprite) {
    pick_sprite_box(sprite, true, PICK_PERSON);
}

void pick_corpse_sprite(uint16_t sprite) {
    pick_sprite_box(sprite, true, PICK_CORPSE);
}

void pick_item_sprite(uint16_t sprite) {
    const SortSprite* s = sprite_record(sprite);
    Box box;
    if (s == nullptr || !sprite_box(*s, false, box)) return;
    // A sprite whose thing is not a simple thing counts as 0, which passes the mine rule below.
    const uint16_t parameter =
        is_simple_thing_index(s->thing) ? simple_thing_at(s->thing)->value : uint16_t{0};
    if (local_pick_kind() == PICK_ITEM && parameter != 0) {
        // Over another item, only a mine is picked, and it is easier to point at.
        if (parameter != kExplosiveMine && parameter != kElectricMine) return;
        // Doubles the box about its centre: x 100 and width 10 become x 95 and width 20.
        box = {box.x - box.w / 2, box.y - box.h / 2, 2 * box.w, 2 * box.h};
    }
    if (pointer_in(box)) set_local_pick(static_cast<int16_t>(s->thing), PICK_ITEM);
}

void request_name_label(uint16_t sprite, int16_t agent) {
    const SortSprite* s = sprite_record(sprite);
    Box box;
    if (s == nullptr || !sprite_box(*s, true, box) || !pointer_in(box)) return;
    name_label_agent = agent;
    // The label is anchored at the middle of the widened box, 8 pixels above its top.
    name_label_x = box.x + box.w / 2;
    name_label_y = box.y - 8;
}
