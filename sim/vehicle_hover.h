// The two vehicles that leave the roads: the armed hover vehicle, which floats above the
// ground and turns its turret towards its target or aim point, and the walking machine's body,
// whose legs are animated elsewhere. Both follow off-road routes.
#pragma once

struct Thing;

void update_parked_hover(Thing* hover);
void drive_hover(Thing* hover);
// Every turn after either: the turret turns towards the aim, with its motor sound.
void aim_hover_turret(Thing* hover);
void turn_parked_mech(Thing* mech);
void drive_mech(Thing* mech);
