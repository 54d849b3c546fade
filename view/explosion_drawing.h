// Explosions and fires in the view: an explosion's flash, crackle, spinning fragments and
// animated particles, a fire's chain of flames. Their renderers are declared with the other
// renderers of things (view/thing_drawing.h).
#pragma once

#include <cstdint>

struct SimpleThing;

void draw_explosion(const SimpleThing& explosion);
void draw_particle_chain(const SimpleThing& fire);
// The crackle's own generator back to its first seed, so that a run of frames repeats.
void reset_explosion_drawing();
