#include "view/light_placing.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cstdint>
#include <iterator>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/square_root_angle.h"
#include "shell/surface_normals.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/building_collapse.h"
#include "view/face_drawing.h"
#include "view/light_records.h"

namespace {

constexpr uint32_t kMostQuickLights = 64000;
constexpr int32_t kSmallestWeight = 3;  // (intensity x weight) >> 8 must pass it to show
constexpr int64_t kCornerReachSquared = 73662464;
constexpr uint16_t kNormalLimit = 10000;

uint32_t quick_light_limit() {
    return quick_lights ? std::min(level_array_capacity(LEVEL_ARRAY_QUICK_LIGHTS), kMostQuickLights)
                        : 0;
}

int32_t light_intensity(uint16_t light) {
    return light < level_array_capacity(LEVEL_ARRAY_FULL_LIGHTS) ? full_lights[light].intensity : 0;
}

// The chain with a new QuickLight pushed at its head.
int16_t pushed(int16_t chain, uint32_t weight, uint16_t light) {
    quick_lights[next_quick_light] =
        QuickLight{static_cast<uint16_t>(weight), light, static_cast<uint16_t>(chain)};
    return static_cast<int16_t>(next_quick_light++);
}

bool among(std::span<const PlacedLight> lights, uint16_t light) {
    for (const PlacedLight& p : lights)
        if (p.light == light) return true;
    return false;
}

// The chain without the lights' entries; each one gives back a QuickLight.
int16_t without_lights(int16_t chain, std::span<const PlacedLight> lights) {
    const uint32_t room = quick_light_limit();
    auto head = static_cast<uint16_t>(chain);
    uint16_t previous = 0;
    uint16_t link = head;
    for (uint32_t n = 0; n < room && link != 0 && link < room; ++n) {
        QuickLight& q = quick_lights[link];
        const uint16_t next = q.next;
        if (q.light != 0 && among(lights, q.light)) {
            if (previous == 0) {
                head = next;
            } else {
                quick_lights[previous].next = next;
            }
            q.light = 0;
            if (next_quick_light > 1) --next_quick_light;
        } else {
            previous = link;
        }
        link = next;
    }
    return static_cast<int16_t>(head);
}

// Which objects a walk of a cell's buildings takes in: lights are placed on standing
// buildings only, but are taken off ruins as well, since a building may fall in the turn
// after a light reached it.
enum class Fallen { kLeftOut, kTakenIn };

// Calls visit(object) for each object of every building on the cell, turrets left out.
template <class Visit>
void for_each_building_object(const MapCell& cell, Fallen fallen, Visit visit) {
    int32_t walked = 0;
    for (int32_t i = cell.mapwho_head; i != 0 && walked < kThingRecords + kSimpleThingRecords;
         ++walked) {
        if (is_thing_index(i)) {
            const Thing* t = thing_at(i);
            const bool built = t->type == THING_TYPE_BUILDING ||
                               (fallen == Fallen::kTakenIn && t->type == THING_TYPE_RUIN);
            if (built && t->subtype != BUILDING_GUN_TURRET) {
                for (int32_t k = 0; k < t->object_count; ++k)
                    visit(static_cast<uint16_t>(t->first_command + k));
            }
            i = t->mapwho_next;
        } else if (is_simple_thing_index(i)) {
            i = simple_thing_at(i)->mapwho_next;
        } else {
            break;
        }
    }
}

template <class Visit>
void for_each_cell_in_reach(int32_t x, int32_t z, Visit visit) {
    const int32_t cx = x >> 8, cz = z >> 8;
    const int32_t x_from = std::max(cx - kLightReachBefore, 1);
    const int32_t x_to = std::min(cx + kLightReachAfter, kMapCells - 1);
    const int32_t z_to = std::min(cz + kLightReachAfter, kMapCells - 1);
    for (int32_t z1 = std::max(cz - kLightReachBefore, 1); z1 <= z_to; ++z1)
        for (int32_t x1 = x_from; x1 <= x_to; ++x1) visit(x1, z1);
}

// Calls visit(face, index) for the object's triangles, then its quads, until it returns false.
template <class Visit>
void for_each_face(const WorldObject& o, Visit visit) {
    const uint32_t faces_end =
        std::min<uint32_t>(uint32_t{o.first_face} + o.face_count, next_object_face);
    const uint32_t quads_end =
        std::min<uint32_t>(uint32_t{o.first_quad} + o.quad_count, next_object_face4);
    for (uint32_t f = o.first_face; f < faces_end; ++f)
        if (!visit(object_faces[f], f)) return;
    for (uint32_t f = o.first_quad; f < quads_end; ++f)
        if (!visit(object_faces4[f], f)) return;
}

uint16_t normal_of(ObjectFace&, uint32_t face) {
    return add_face_normal(face);
}
uint16_t normal_of(ObjectFace4&, uint32_t quad) {
    return add_quad_normal(quad);
}

// a / b for b > 0: the quotient of the wide division, worked out narrow when both fit, which
// is several times quicker for the many corners and vertices a light reaches.
int64_t quotient(int64_t a, int64_t b) {
    constexpr int64_t kNarrow = INT32_MAX;
    if (a >= -kNarrow && a <= kNarrow && b <= kNarrow)
        return static_cast<int32_t>(a) / static_cast<int32_t>(b);
    return a / b;
}

struct Vec {
    int64_t x, y, z;
};

// The cached dot product of a face's normal with the direction from the light, or -1 when
// the face turns away from the light.
int32_t face_dot(uint16_t normal_index, const Vec& away) {
    if (normal_index >= level_array_capacity(LEVEL_ARRAY_NORMALS)) return -1;
    Normal& n = normals[normal_index];
    if (n.light == kNormalLightUnknown) {
        const int64_t dot = (n.x * away.x + n.y * away.y + n.z * away.z) >> 8;
        if (dot < 0) return -1;
        n.light = static_cast<int32_t>(dot);
    }
    return n.light;
}

// Each vertex of a lit face gets the light's weight there, when it is strong enough to show.
template <class Face>
void light_vertices(const WorldObject& o, Face& face, int32_t dot, const Vec& light_at,
                    uint16_t light) {
    const int32_t intensity = light_intensity(light);
    for (size_t k = 0; k < std::size(face.points); ++k) {
        const uint16_t point = face.points[k];
        if (point >= level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS)) continue;
        const ObjectPoint& p = object_points[point];
        const int64_t dx = int64_t{o.x} + p.x - light_at.x;
        const int64_t dy = int64_t{static_cast<int16_t>(o.base_height)} + p.y - light_at.y;
        const int64_t dz = int64_t{o.z} + p.z - light_at.z;
        const int64_t d2 = std::max<int64_t>(1, (dx * dx + dy * dy + dz * dz) >> 8);
        const int64_t w = quotient(int64_t{dot} * 256, d2);
        if (((intensity * w) >> 8) > kSmallestWeight && quick_light_room())
            face.light_chains[k] =
                pushed(face.light_chains[k], static_cast<uint32_t>(w) & 0xFFFF, light);
    }
}

// What sparing the far corners needs of a light, worked out once for all the corners it
// reaches. A corner's weight is (intensity x w) >> 8 and must pass kSmallestWeight to show.
struct CornerLight {
    uint16_t light;
    int32_t intensity;
    // The largest w with which a corner of this light stays dark; -1 when any may show.
    int64_t dark_below;
};

CornerLight corner_light(uint16_t light) {
    const int32_t intensity = light_intensity(light);
    CornerLight l{light, intensity, -1};
    if (intensity == 0) l.dark_below = 256;
    if (intensity > 0)
        l.dark_below = std::min<int64_t>(((kSmallestWeight + 1) * 256 - 1) / intensity, 256);
    return l;
}

// Whether a ground corner dy below the light (view height units) and d2 from it (the
// weighted square of the distance, over 256) is sure to get too little of the light to show.
// A light reaches many corners and most of them far off: this spares them the root and the
// divisions. The root of q is at least 16 dy, so the elevation's cosine never passes 256 and
// w never passes 65536 / d2 (nor 256); a light level with a corner, or below it, gives it
// nothing.
bool corner_cannot_show(int64_t dy, int64_t d2, const CornerLight& l) {
    if (l.dark_below < 0) return false;
    if (dy <= 0 || l.dark_below >= 256) return true;
    // 65536 / d2 <= dark_below, without the division
    return 65536 < (l.dark_below + 1) * d2;
}

// Whether every ground corner this far across from the light stays dark, however high it
// stands: the weighted distance only grows with the height between them, so it is asked for a
// corner just below the light at the least weighted distance. Most of a light's reach is that
// far, and this is told without the corner or the spot's store.
bool too_far_to_show(int64_t across2, const CornerLight& l) {
    return corner_cannot_show(1, std::max<int64_t>(1, across2 >> 8), l);
}

// Whether a corner that passed corner_cannot_show stays dark all the same, told without the
// root: about a fifth of those that pass it end up too weak to show. With the cosine
// c = a / r (a = 4096 dy, r the floor of the root of q), w <= dark_below exactly when c < m
// below, that is when m r > a; and as r > sqrt(q) - 1, m (sqrt(q) - 1) >= a makes sure of it.
// Only corners whose root lies within one of the edge are left to the long way.
bool corner_stays_dark(int64_t q, int64_t a, int64_t d2, const CornerLight& l) {
    if (l.dark_below < 0) return false;
    const int64_t m = ((l.dark_below + 1) * d2 + 255) >> 8;
    return m * m * q >= (a + m) * (a + m);
}

// A ground corner's weight w, the light's reach left out (kUnreached), and sure to stay
// dark at the light's intensity without the root and the divisions (kTooWeak).
constexpr int32_t kUnreached = INT32_MIN, kTooWeak = INT32_MIN + 1;
// w is the cosine (at most 256 either way) times 256 over a d2 of at least 1.
constexpr int32_t kLeastWeight = -256 * 256;

// The weight of a corner dy below the light (view height units) whose distance across from
// it (map units) has the square across2.
int32_t corner_weight(int64_t across2, int64_t dy, const CornerLight& l) {
    const int64_t q = across2 + (16 * dy) * (16 * dy);
    if (q > kCornerReachSquared) return kUnreached;
    const int64_t d2 = std::max<int64_t>(1, (across2 + (2 * dy) * (2 * dy)) >> 8);
    if (corner_cannot_show(dy, d2, l)) return kTooWeak;
    // The cosine of the light's elevation, heights exaggerated 16 times.
    const int64_t a = 16 * dy * 256;
    if (corner_stays_dark(q, a, d2, l)) return kTooWeak;
    // q is within the reach: below 2^32.
    const int64_t c =
        quotient(a, std::max<int64_t>(1, compute_square_root(static_cast<uint32_t>(q))));
    // c * 256 / d2, at most 256
    return static_cast<int32_t>(c >= d2 ? 256 : quotient(c * 256, d2));
}

[[gnu::always_inline]] inline void light_corner(MapCell& cell, int32_t w, const CornerLight& l) {
    if (w < kLeastWeight || !quick_light_room()) return;
    if (((l.intensity * int64_t{w}) >> 8) > kSmallestWeight)
        cell.light_chain = pushed(cell.light_chain, static_cast<uint32_t>(w), l.light);
}

// The weight of the corner of cell (cx, cz), at the given height, from a light at (x, y, z).
int32_t corner_weight_at(int32_t cx, int32_t cz, int16_t height, int32_t x, int32_t y, int32_t z,
                         const CornerLight& l) {
    const int64_t dx = int64_t{x} - cx * 256, dz = int64_t{z} - cz * 256;
    return corner_weight(dx * dx + dz * dz, int64_t{y} - height * 8, l);
}

// What a light gives a ground corner hangs only on where the two are: a flash burns at one
// spot for several turns and is placed afresh each turn, so the weights worked out for a spot
// are kept for the next light there, each with the height of the corner it was worked out
// for (a crater changes it). A corner passed over as too weak for one light is too weak for
// every dimmer one: the brightest such light is kept too.
constexpr int32_t kReachSide = kLightReachBefore + 1 + kLightReachAfter;
constexpr int32_t kNotKnown = INT32_MIN + 2;

struct SpotWeights {
    bool used = false;
    int16_t x = 0, y = 0, z = 0;
    uint64_t last_used = 0;
    std::array<int16_t, kReachSide * kReachSide> heights{};
    std::array<int32_t, kReachSide * kReachSide> weights{};
    std::array<int32_t, kReachSide * kReachSide> dark_up_to{};  // an intensity, 0 for none
};

std::array<SpotWeights, 16> spots;
uint64_t spot_clock = 0;

SpotWeights& weights_of_spot(int16_t x, int16_t y, int16_t z) {
    ++spot_clock;
    SpotWeights* oldest = &spots[0];
    for (SpotWeights& s : spots) {
        if (s.used && s.x == x && s.y == y && s.z == z) {
            s.last_used = spot_clock;
            return s;
        }
        if (s.last_used < oldest->last_used) oldest = &s;
    }
    SpotWeights& s = *oldest;
    s.used = true;
    s.x = x;
    s.y = y;
    s.z = z;
    s.last_used = spot_clock;
    s.weights.fill(kNotKnown);
    s.dark_up_to.fill(0);
    return s;
}

// The corner's weight from the spot's store, worked out and kept when it is not there yet.
int32_t remembered_weight(SpotWeights& spot, size_t slot, const MapCell& cell, int64_t across2,
                          const CornerLight& l) {
    const int16_t height = cell.corner_height;
    int32_t& w = spot.weights[slot];
    int32_t& dark_up_to = spot.dark_up_to[slot];
    if (spot.heights[slot] == height) {
        if (w != kNotKnown) return w;
        if (l.intensity > 0 && l.intensity <= dark_up_to) return kTooWeak;
    } else {
        spot.heights[slot] = height;
        w = kNotKnown;
        dark_up_to = 0;
    }
    const int32_t worked = corner_weight(across2, int64_t{spot.y} - height * 8, l);
    if (worked != kTooWeak) {
        w = worked;
    } else if (l.intensity > dark_up_to) {
        dark_up_to = l.intensity;
    }
    return worked;
}

void unlight_object(uint16_t object, std::span<const PlacedLight> lights) {
    const WorldObject* o = object_record(object);
    if (o == nullptr) return;
    for_each_face(*o, [&](auto& face, uint32_t) {
        for (size_t k = 0; k < std::size(face.light_chains); ++k)
            face.light_chains[k] = without_lights(face.light_chains[k], lights);
        return true;
    });
}

}  // namespace

bool quick_light_room() {
    return next_quick_light < quick_light_limit();
}

void light_map_cell(int32_t cx, int32_t cz, int32_t x, int32_t y, int32_t z, uint16_t light) {
    MapCell& cell = map_cell(cx, cz);
    const CornerLight l = corner_light(light);
    light_corner(cell, corner_weight_at(cx, cz, cell.corner_height, x, y, z, l), l);
}

void light_object_faces(uint16_t object, int32_t x, int32_t y, int32_t z, uint16_t light) {
    const WorldObject* o = object_record(object);
    if (o == nullptr) return;
    const Vec light_at{x, y, z};
    // The direction from the light to the object. Normals point into the side the view draws
    // (they follow the winding of the faces), so a face turned towards the light has a
    // normal along this direction.
    const Vec to{int64_t{o->x} - x, int64_t{static_cast<int16_t>(o->base_height)} - y,
                 int64_t{o->z} - z};
    const int64_t d = std::max<int64_t>(
        1, square_root_wide(static_cast<uint64_t>(to.x * to.x + to.y * to.y + to.z * to.z)));
    const Vec away{256 * to.x / d, 256 * to.y / d, 256 * to.z / d};
    // Every face's normal is worked out afresh for this light.
    for_each_face(*o, [](auto& face, uint32_t f) {
        if (face.normal < 1 || face.normal >= kNormalLimit) face.normal = normal_of(face, f);
        if (face.normal < level_array_capacity(LEVEL_ARRAY_NORMALS))
            normals[face.normal].light = kNormalLightUnknown;
        return true;
    });
    for_each_face(*o, [&](auto& face, uint32_t) {
        if (!quick_light_room()) return false;
        const int32_t dot = face_dot(face.normal, away);
        if (dot >= 0) light_vertices(*o, face, dot, light_at, light);
        return true;
    });
}

uint16_t place_light(int16_t x, int16_t y, int16_t z, int16_t intensity) {
    if (full_lights == nullptr || next_full_light >= level_array_capacity(LEVEL_ARRAY_FULL_LIGHTS))
        return 0;
    const uint16_t light = next_full_light;
    FullLight& l = full_lights[light];
    l.intensity = l.base = l.initial = intensity;
    l.x = x;
    l.y = y;
    l.z = z;
    l.word_16 = l.word_18 = 0;
    const CornerLight corners = corner_light(light);
    SpotWeights& spot = weights_of_spot(x, y, z);
    const int32_t first_x = (x >> 8) - kLightReachBefore, first_z = (z >> 8) - kLightReachBefore;
    for_each_cell_in_reach(x, z, [&](int32_t cx, int32_t cz) {
        MapCell& cell = map_cell(cx, cz);
        const int64_t dx = int64_t{x} - cx * 256, dz = int64_t{z} - cz * 256;
        const int64_t across2 = dx * dx + dz * dz;
        if (!too_far_to_show(across2, corners)) {
            const auto slot = static_cast<size_t>((cz - first_z) * kReachSide + cx - first_x);
            light_corner(cell, remembered_weight(spot, slot, cell, across2, corners), corners);
        }
        for_each_building_object(cell, Fallen::kLeftOut, [&](uint16_t object) {
            light_object_faces(object, x, y, z, light);
        });
    });
    ++next_full_light;
    return light;
}

void forget_light_spots() {
    spots = {};
    spot_clock = 0;
}

void remove_lights(std::span<const PlacedLight> lights) {
    // Lights near each other reach many of the same cells: each cell is cleared once, of all
    // the lights together.
    std::bitset<kMapCells * kMapCells> cleared;
    for (const PlacedLight& p : lights) {
        for_each_cell_in_reach(p.x, p.z, [&](int32_t cx, int32_t cz) {
            const size_t at = static_cast<size_t>(cz * kMapCells + cx);
            if (cleared[at]) return;
            cleared[at] = true;
            MapCell& cell = map_cell(cx, cz);
            cell.light_chain = without_lights(cell.light_chain, lights);
            for_each_building_object(cell, Fallen::kTakenIn,
                                     [&](uint16_t object) { unlight_object(object, lights); });
        });
    }
    for (size_t n = 0; n < lights.size(); ++n)
        if (next_full_light > 1) --next_full_light;
}
