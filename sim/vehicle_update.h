// The turn of every vehicle: the bookkeeping all kinds share (the crash countdown, burning),
// then the movement of its kind by its state. The world update calls it once a turn for every
// Thing of type 2; level start runs the train carriages 50 turns ahead with it.
#pragma once

struct Thing;

void update_vehicle(Thing* vehicle);

// A vehicle the level file brings: its wobble still (as every loaded vehicle starts) and its
// position and matrix within the values a vehicle can have, so that no file can make the
// vehicles' arithmetic run over.
void settle_level_vehicle(Thing* vehicle);
