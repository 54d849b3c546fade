// Projectiles, mines and electric arcs: their turns in the world's walks.
#pragma once

struct Thing;
struct SimpleThing;

void update_beam(Thing* beam);  // types 11, 29 and 38
void update_electric_bolt(Thing* bolt);
void update_thrown_object(Thing* thrown);
// A placed mine (a Thing of type 15), or an item mine lying on the ground.
void update_mine(Thing* mine);
void update_mine(SimpleThing* item);
void update_spark(SimpleThing* spark);
void update_electric_arc(SimpleThing* arc);
