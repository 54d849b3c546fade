// Attacking, blocking, scaring and persuading: the handlers of the person's fighting states.
#pragma once

struct Thing;

// One turn of engaging the second target (TARG2, which must be set).
void engage_target(Thing* person);
void attack_person(Thing* person);      // ST_KILL_PERSON
void attack_building(Thing* person);    // ST_DESTROY_BUILDING
void save_victim(Thing* person);        // ST_INIT_SAVE_VICTIM, ST_SAVE_VICTIM
void persuade_target(Thing* person);    // ST_PERSUADE_PERSON
void block_person_turn(Thing* person);  // ST_BLOCK_PERSON
void scare_person_turn(Thing* person);  // ST_SCARE_PERSON

// The nearest a person's near distance is set to.
inline constexpr uint8_t kLeastNear = 2;
