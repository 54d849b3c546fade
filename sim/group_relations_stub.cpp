// Stand-in until targeting is built: nobody takes a target, and enemies are what the groups'
// enemy masks say, without the truces, the clone shield or the weapons carried.
#include "sim/group_relations.h"

#include "shell/services/level_records.h"
#include "shell/services/level_state.h"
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
