// Stand-in until the effect behaviours are built: effects stand still.
#include "sim/projectile_effects.h"

void update_effect_sprite(SimpleThing*, int16_t) {}
void update_blast_sprite(SimpleThing*, int16_t) {}
void update_smoke_emitter(SimpleThing*) {}
void update_gas_cloud(SimpleThing*) {}
void update_dome(SimpleThing*) {}
