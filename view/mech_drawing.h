// The walking machine in the 3D view: its drawn parts, where the world's turn placed them.
#pragma once

struct Thing;

// Queues every drawn part of the machine (a vehicle of model 59).
void render_mech(Thing* vehicle);
