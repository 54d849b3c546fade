// The walking machine.
#pragma once

struct Thing;

// The machine (a vehicle of kind 59) falls apart: its parts fly off as fragments.
void destroy_mech(Thing* vehicle);
