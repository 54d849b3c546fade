// A person's light for the drawing: its light level from the ground it stands on, and the
// direction and distance of the strongest light of its cell.
#pragma once

struct Thing;

// `glow` := the cell's corner light levels interpolated at the person's position.
void compute_person_light(Thing* person);
// The first `light_bytes` pair := direction and distance of the cell's strongest light.
void find_person_light(Thing* person);
