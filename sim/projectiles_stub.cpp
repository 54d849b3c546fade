// Stand-in until projectiles, mines and arcs are built: nothing flies, nothing goes off.
#include "sim/projectiles.h"

void update_beam(Thing*) {}
void update_electric_bolt(Thing*) {}
void update_thrown_object(Thing*) {}
void update_mine(Thing*) {}
void update_mine(SimpleThing*) {}
void update_spark(SimpleThing*) {}
void update_electric_arc(SimpleThing*) {}
