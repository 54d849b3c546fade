#include "sim/weapon_fire.h"

// The shot makers arrive in the next change; the entry points exist so that callers link.
void fire_weapon(Thing*) {}
void fire_laser_beam(Thing*, int32_t) {}
void fire_electric_bolt(Thing*, int32_t) {}
void pass_aim_to_turret(Thing*, Thing*) {}
