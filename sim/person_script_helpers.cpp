/*
 * Gives an unarmed person a weapon for a fight and looks for an enemy standing in a command's
 * area. Arming changes the person's weapon and animation, while the search only reads the shared
 * list of persons and stops at the first match. Both accept finding nothing: the person then stays
 * unarmed, or the index returned is 0.
 */
#include "sim/person_script_helpers.h"

#include "shell/level_state.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_frames.h"
#include "sim/thing_lists.h"

namespace {

constexpr int32_t kArmingDistance = 1280;

bool at_truce(uint8_t group, uint8_t other) {
    return is_group_number(group) && is_group_number(other) &&
           (groups[group].truce_groups & (1u << other)) != 0;
}

}  // namespace

void ensure_weapon_in_hand(Thing* person) {
    if (person->current_weapon != 0) return;
    choose_best_weapon(person, kArmingDistance);
    if (person->current_weapon == 0) return;
    // Measured before the animation changes: a person 3 frames past the first frame of its facing
    // ends 3 frames past the new animation's start.
    const int32_t offset = person->frame - first_frame_facing(*person, person->facing);
    start_person_anim(person, get_weapon_anim_kind(person, 0));
    person->frame = static_cast<uint16_t>(person->frame + offset);
}

int16_t find_enemy_in_area(Thing* person, uint16_t command) {
    int32_t index = thing_lists[kPersonList];
    // The step limit ends the walk even if the links form a loop.
    for (int32_t walked = 0; is_thing_index(index) && walked < kPersonListLimit; ++walked) {
        const Thing& other = *thing_at(index);
        if (is_alive(other) && other.home_group != person->home_group &&
            !at_truce(person->home_group, other.home_group) &&
            point_in_command_area(command, other.x >> 8, other.z >> 8))
            return static_cast<int16_t>(index);
        index = other.type_list_next;
    }
    return 0;
}
