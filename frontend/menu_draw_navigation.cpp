// Controller navigation: a direction moves the pointer to the nearest hotspot inside the
// 90-degree cone around it, once per push.
#include <cstdlib>

#include "frontend/front_end_pointer.h"
#include "frontend/menu_draw_list.h"
#include "gfx/controllers.h"
#include "gfx/mouse_pointer.h"

namespace {

enum class Direction { none, down, up, right, left };

// Down and up win over right and left, so a diagonal moves vertically.
Direction held_direction() {
    const int32_t y = controller_state.axis_direction[AXIS_Y][0];
    const int32_t x = controller_state.axis_direction[AXIS_X][0];
    if (y == 1) return Direction::down;
    if (y == -1) return Direction::up;
    if (x == 1) return Direction::right;
    if (x == -1) return Direction::left;
    return Direction::none;
}

struct Offsets {
    int32_t along, across;
};

// Along is the distance in the held direction, negative for a hotspot behind the pointer; across
// is the sideways distance without sign. Screen y grows downwards, so down is h.y - py.
Offsets offsets_towards(Direction direction, const MenuHotspot& h, int32_t px, int32_t py) {
    switch (direction) {
        case Direction::down:
            return {h.y - py, std::abs(h.x - px)};
        case Direction::up:
            return {py - h.y, std::abs(h.x - px)};
        case Direction::right:
            return {h.x - px, std::abs(h.y - py)};
        default:
            return {px - h.x, std::abs(h.y - py)};
    }
}

}  // namespace

void navigate_to_hotspot() {
    const Direction direction = held_direction();
    // After a push, both axes must return to 0 before another move. Changing from one direction
    // straight to another does nothing.
    if (navigation_latch) {
        if (controller_state.axis_direction[AXIS_Y][0] == 0 &&
            controller_state.axis_direction[AXIS_X][0] == 0)
            navigation_latch = 0;
        return;
    }
    if (direction == Direction::none) return;
    const int32_t px = front_end_pointer_x(), py = front_end_pointer_y();
    uint32_t best_score = 1u << 31;
    const MenuHotspot* best = nullptr;
    for (uint16_t i = 0; i < menu_hotspot_count; ++i) {
        const Offsets o = offsets_towards(direction, menu_hotspots[i], px, py);
        // Keeps what lies ahead and nearer the direction than 45 degrees: 100 along and 99 across
        // passes, 100 and 100 does not.
        if (o.along <= 0 || o.along <= o.across) continue;
        // Sideways distance counts half: 100 along and 40 across scores 120 and beats 90 and 80
        // with 130. On a tie the hotspot queued first stays.
        const auto score = static_cast<uint32_t>(o.along + o.across / 2);
        if (score == 0 || score >= best_score) continue;
        best_score = score;
        best = &menu_hotspots[i];
    }
    if (best) set_mouse_position(best->x, best->y);
    // Latched even when no hotspot was found, so a held direction is searched once.
    navigation_latch = 1;
}
