// Protectors, supporters and persuaded followers.
#pragma once

#include <cstdint>

struct Thing;

void protect_person_turn(Thing* guard);      // ST_PROTECT_PERSON
void support_person_turn(Thing* supporter);  // ST_SUPPORT_PERSON
// Every turn of a persuaded person.
void follow_leader_turn(Thing* follower);
void persuaded_turn(Thing* person);  // ST_PERSUADED
// The follower draws or puts away its weapon as the leader does.
void match_leader_weapon(Thing* follower, const Thing* leader);
// Fires at PTARG while it stands in the line of sight within the weapon's range.
void shoot_if_in_sight(Thing* person);
// Whether a guard holding own_weapon may take on the target of a leader holding leader_weapon.
bool can_share_target(uint8_t leader_weapon, uint8_t own_weapon);
