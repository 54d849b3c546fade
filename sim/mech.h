// The walking machine.
#pragma once

struct Thing;

// A falling part of a broken machine (a Thing of type 35 in ST_DEAD).
void update_mech_fragment(Thing* part);
