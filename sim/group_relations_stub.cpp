// Stand-in until targeting is built: nobody takes a target, calls for help or panics; a
// person sees whom its facing and the distance allow, through any wall; and enemies are what the
// groups' enemy masks say, without the truces, the clone shield or the weapons carried.
#include "sim/group_relations.h"

#include "shell/services/level_records.h"
#include "shell/services/level_state.h"
#include "shell/services/square_root_angle.h"
#include "shell/services/thing_flags.h"
#include "shell/services/thing_records.h"

void scan_for_target(Thing*) {}

int32_t is_enemy_of(const Thing* viewer, const Thing* other) {
    const uint8_t own =
        viewer->type == THING_TYPE_BUILDING ? viewer->home_group : viewer->effective_group;
    const uint8_t theirs =
        other->type == THING_TYPE_BUILDING ? other->home_group : other->effective_group;
    if (own >= kGroupCount || theirs >= 32) return 0;
    return (groups[own].enemy_groups >> theirs) & 1u;
}

int32_t check_line_of_sight(Thing* viewer, Thing* target, int32_t max_squared, int32_t flags) {
    if (viewer == nullptr || target == nullptr) return 0;
    if (target->flags2 & (THING_FLAG2_RELINK_DELAY | THING_FLAG2_OFF_MAPWHO)) return 0;
    const int32_t dx = (target->x >> 8) - (viewer->x >> 8);
    const int32_t dz = (target->z >> 8) - (viewer->z >> 8);
    const int64_t squared = int64_t{dx} * dx + int64_t{dz} * dz;
    if (squared > max_squared) return 0;
    if (!(flags & 1)) {
        const int32_t diff = (viewer->facing * 256 - compute_angle(dx, -dz)) & 2047;
        if (diff > 200 && diff < 1847) return 0;
    }
    const int32_t dist = static_cast<int32_t>(compute_square_root(static_cast<uint32_t>(squared)));
    return dist > 0 ? dist : 1;
}

int32_t check_line_to_building(Thing* viewer, Thing* building, int32_t max_squared, int32_t) {
    if (viewer == nullptr || building == nullptr) return 0;
    const int64_t dx = (building->x >> 8) - (viewer->x >> 8);
    const int64_t dz = (building->z >> 8) - (viewer->z >> 8);
    const int64_t squared = dx * dx + dz * dz;
    if (squared > max_squared) return 0;
    const int32_t dist = static_cast<int32_t>(compute_square_root(static_cast<uint32_t>(squared)));
    return dist > 0 ? dist : 1;
}

void start_fleeing(int32_t, int32_t, Thing*) {}

int32_t panic_from_armed_agents(Thing*) {
    return 0;
}
