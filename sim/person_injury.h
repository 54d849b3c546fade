// What happens to a person's body: recoil, stagger, hit animation, burning, dying and lying
// dead, and the look-out of timid people.
#pragma once

struct Thing;

void recoil_turn(Thing* person);    // ST_RECOIL_HIT and THING_FLAG_RECOIL
void stunned_turn(Thing* person);   // THING_FLAG_STUNNED
void hit_anim_turn(Thing* person);  // THING_FLAG2_HIT_ANIM
void burning_turn(Thing* person);   // ST_PERSON_BURNING
void dying_turn(Thing* person);     // ST_DIEING
void dead_turn(Thing* person);      // ST_DEAD
// Every 4th turn: a timid person looks out for armed agents.
void look_out_turn(Thing* person);
