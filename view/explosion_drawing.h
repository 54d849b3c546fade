// Explosions and fires in the view: an explosion's flash, crackle, spinning fragments and
// animated particles, a fire's chain of flames.
#pragma once

#include <cstdint>

struct SimpleThing;

void draw_explosion(const SimpleThing& explosion);
void draw_particle_chain(const SimpleThing& fire);
