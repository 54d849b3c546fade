// Folding gates: seven parts fold up about the x axis of the gate's first object, and the
// gate's walls let people through while it stands open.
#include "shell/level_arrays.h"
#include "shell/sine_table.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/building_behaviours.h"
#include "sim/building_fields.h"
#include "sim/collision_vectors.h"

namespace {

// Swings a gate between angle 127 (closed) and 0 (open) by 4 a turn, driven by the state and two
// request bits on its Thing. Each moving turn stores the new angle, switches the walls at one
// fixed angle on the way and has fold_gate_parts rebuild the seven parts from the first object.
// The resting states take up requests; a request made while the gate moves stays set until it
// comes to rest.
constexpr int32_t kGateStep = 4;
constexpr int32_t kGateClosedAngle = 127;
constexpr int32_t kPassableOpening = 111, kBlockingClosing = 112;
constexpr int16_t kGateRestTimer = 100;
constexpr int32_t kGateParts = 7;

// The walls are a run of consecutive link records. The skip mark shares the next field with other
// bits, so it is set and cleared by mask to keep the link intact. A missing record ends the run.
void set_gate_walls_passable(const Thing& g, bool passable) {
    const int32_t first = gate_first_wall(g);
    for (int32_t k = 0; k < gate_wall_count(g); ++k) {
        ColVectLink* link = col_vect_link_at(static_cast<uint32_t>(first + k));
        if (link == nullptr) return;
        if (passable) {
            link->next |= kColVectLinkSkip;
        } else {
            link->next &= static_cast<uint16_t>(~kColVectLinkSkip);
        }
    }
}

// Storing the exact end angle matters: the next swing has to start from 0 or 127 to hit the angle
// at which the walls switch.
void rest(Thing& g, int32_t angle, uint16_t state) {
    set_gate_angle(g, static_cast<uint8_t>(angle));
    set_gate_timer(g, kGateRestTimer);
    g.state = state;
}

}  // namespace

void update_gate(Thing* g) {
    switch (g->state) {
        case kGateOpening: {
            const int32_t angle = gate_angle(*g) - kGateStep;
            if (angle < 0) {
                rest(*g, 0, kGateOpen);
                return;
            }
            set_gate_angle(*g, static_cast<uint8_t>(angle));
            // An equality test works because opening starts at 127: 123, 119, 115, 111 on the
            // fourth turn. Another start or step could jump over it and leave the walls blocking.
            if (angle == kPassableOpening) set_gate_walls_passable(*g, true);
            fold_gate_parts(g);
            return;
        }
        case kGateClosing: {
            const int32_t angle = gate_angle(*g) + kGateStep;
            if (angle > kGateClosedAngle) {
                rest(*g, kGateClosedAngle, kGateClosed);
                return;
            }
            set_gate_angle(*g, static_cast<uint8_t>(angle));
            // Closing counts up from 0 in fours, so it meets 112 on turn 28 and passes 127 on turn
            // 32.
            if (angle == kBlockingClosing) set_gate_walls_passable(*g, false);
            fold_gate_parts(g);
            return;
        }
        case kGateOpen:
            if (g->flags & kGateCloseRequest) g->state = kGateClosing;
            // Both bits are dropped even when nothing starts, so asking an open gate to open
            // leaves nothing behind.
            g->flags &= ~(kGateOpenRequest | kGateCloseRequest);
            return;
        case kGateClosed:
            if (g->flags & kGateOpenRequest) g->state = kGateOpening;
            g->flags &= ~(kGateOpenRequest | kGateCloseRequest);
            return;
        default:
            // Any other state, such as that of a gate not yet set up, becomes closed.
            rest(*g, kGateClosedAngle, kGateClosed);
            return;
    }
}

// Part k is the first object turned by k times the gate angle: at angle 100 the parts stand at
// 100, 200 and so on to 700. Reading from the unturned first object each time keeps rounding from
// building up. Each part needs at least as many points as that object, because writes are bounded
// only by the end of the point table.
void fold_gate_parts(const Thing* g) {
    const auto o = static_cast<uint16_t>(g->first_command);
    if (objects == nullptr || o == 0 || o + kGateParts >= next_object) return;
    const WorldObject& base = objects[o];
    if (base.last_point < base.first_point) return;
    const int32_t n = base.last_point - base.first_point;
    for (int32_t k = 1; k <= kGateParts; ++k) {
        const WorldObject& part = objects[o + k];
        const int32_t a = gate_angle(*g) * k;
        const int64_t c = cosine_of(a), s = sine_of(a);
        for (int32_t i = 0; i <= n; ++i) {
            const uint32_t from = base.first_point + static_cast<uint32_t>(i);
            const uint32_t to = part.first_point + static_cast<uint32_t>(i);
            if (from >= next_object_point || to >= next_object_point) return;
            const ObjectPoint& p = object_points[from];
            ObjectPoint& q = object_points[to];
            q.x = p.x;
            // Sine and cosine are scaled by 65536, so the products are summed in 64 bits and
            // shifted back by 16.
            q.y = static_cast<int16_t>((p.y * c - p.z * s) >> 16);
            q.z = static_cast<int16_t>((p.y * s + p.z * c) >> 16);
        }
    }
}
