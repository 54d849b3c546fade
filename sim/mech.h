// The walking machine.
#pragma once

struct Thing;

// The machine (a vehicle of kind 59) falls apart: its parts fly off as fragments.
void destroy_mech(Thing* vehicle);
// One turn of the machine's legs and body parts.
void update_mech(Thing* vehicle);
// A falling part of a broken machine (a Thing of type 35 in ST_DEAD).
void update_mech_fragment(Thing* part);

// The machine (a vehicle of kind 59) falls apart: its parts fly off as fragments.
void destroy_mech(Thing* vehicle);
