/*
 * Picks the link by which a wandering car leaves a node. A sole link is taken at once; otherwise
 * eight random draws look for an open plain link or an acceptable detour, and passes over the
 * slots in order settle it when the draws fail. Each choice shifts the car's two-bit detour
 * history, which later detour checks read, so calling this twice at one node would count two
 * departures.
 */
#include "sim/vehicle_road_exits.h"

#include "shell/random.h"
#include "shell/thing_records.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_nodes.h"

namespace {

constexpr int32_t kRoadExitTries = 8;
// Bit 1 is the latest choice and bit 0 the one before: from 0 a detour gives 2, a second gives 3,
// and a plain link after that gives 1.
constexpr int16_t kDetourTwice = 3, kDetourOnce = 2;

bool is_detour(const TrafficNode& n, int32_t slot) {
    return (n.link_kinds[slot] & kLinkDetour) != 0;
}

bool has_plain_link(const TrafficNode& n) {
    for (int32_t s = 0; s < 4; ++s) {
        if (n.links[s] != 0 && !is_detour(n, s)) return true;
    }
    return false;
}

// A link to a node that is neither a stop nor closed; a bridge counts as open.
bool leads_somewhere_open(int16_t link) {
    const TrafficNode* n = node_of_ref(link);
    return link > 0 || (n != nullptr && is_open_node(*n));
}

void remember(Thing& car, bool detour) {
    const int16_t history = static_cast<int16_t>(detour_history(car) >> 1);
    set_detour_history(car, detour ? static_cast<int16_t>(history | kDetourOnce) : history);
}

int32_t only_link(Thing& car, const TrafficNode& n, int32_t slot) {
    set_node_flags(car, node_flags(car) | kLeftSingleExit);
    remember(car, is_detour(n, slot));
    return slot;
}

bool detour_acceptable(const Thing& car, int16_t link) {
    const TrafficNode* behind = node_of_ref(link);
    if (behind != nullptr && is_reserved(*behind)) return false;
    const int16_t history = detour_history(car);
    if (history == kDetourTwice) return false;
    // After one detour the next node must itself offer a plain link, as a third detour in a row
    // would be refused there.
    if (history == kDetourOnce) return link > 0 || (behind != nullptr && has_plain_link(*behind));
    return has_onward_link(link) != 0;
}

}  // namespace

int32_t choose_wander_exit(Thing* vehicle, int32_t node_ref) {
    Thing& car = *vehicle;
    const TrafficNode* n = node_of_ref(node_ref);
    if (n == nullptr) return 0;
    int32_t links = 0, last = 0;
    for (int32_t s = 0; s < 4; ++s) {
        if (n->links[s] != 0) ++links, last = s;
    }
    if (links == 0) return 0;
    if (links == 1) return only_link(car, *n, last);
    for (int32_t attempt = 0; attempt < kRoadExitTries; ++attempt) {
        const int32_t slot = game_random() & 3;
        const int16_t link = n->links[slot];
        if (link == 0 || !leads_somewhere_open(link)) continue;
        if (!is_detour(*n, slot)) {
            remember(car, false);
            return slot;
        }
        if (detour_acceptable(car, link)) {
            remember(car, true);
            return slot;
        }
    }
    // The draws can miss, so each pass now asks less than the one before: open and plain, then
    // open, then merely present. The history is written here but not consulted.
    for (int32_t s = 0; s < 4; ++s) {
        if (n->links[s] != 0 && !is_detour(*n, s) && leads_somewhere_open(n->links[s])) {
            remember(car, false);
            return s;
        }
    }
    for (int32_t s = 0; s < 4; ++s) {
        if (n->links[s] != 0 && leads_somewhere_open(n->links[s])) {
            // The pass above has taken any open plain link, so what is left here is a detour.
            remember(car, true);
            return s;
        }
    }
    for (int32_t s = 0; s < 4; ++s) {
        if (n->links[s] != 0) {
            remember(car, is_detour(*n, s));
            return s;
        }
    }
    return 0;
}

int32_t has_onward_link(int32_t link) {
    if (link > 0) return 1;
    const TrafficNode* n = node_of_ref(link);
    if (n == nullptr) return 0;
    if (has_plain_link(*n)) return 1;
    // With no plain link at the node, the highest used slot decides alone; lower slots are not
    // looked at.
    for (int32_t s = 3; s >= 0; --s) {
        if (n->links[s] == 0 || !is_detour(*n, s)) continue;
        if (n->links[s] > 0) return 1;
        const TrafficNode* behind = node_of_ref(n->links[s]);
        return behind != nullptr && has_plain_link(*behind) ? 1 : 0;
    }
    return 0;
}
