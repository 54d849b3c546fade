// The behaviours of effect sprites, blasts, smoke, gas clouds and domes.
#pragma once

#include <cstdint>

struct SimpleThing;

void update_effect_sprite(SimpleThing* sprite, int16_t index);
void update_blast_sprite(SimpleThing* blast, int16_t index);
void update_smoke_emitter(SimpleThing* emitter);
void update_gas_cloud(SimpleThing* cloud);
void update_dome(SimpleThing* dome);
