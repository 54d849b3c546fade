// Protectors, supporters and persuaded followers.
#pragma once

struct Thing;

void protect_person_turn(Thing* guard);      // ST_PROTECT_PERSON
void support_person_turn(Thing* supporter);  // ST_SUPPORT_PERSON
// Every turn of a persuaded person.
void follow_leader_turn(Thing* follower);
void persuaded_turn(Thing* person);  // ST_PERSUADED
