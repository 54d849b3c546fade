// Small routines of movement that the mission scripts call: arming a person for a fight, and
// finding an enemy inside a command's area.
#pragma once

#include <cstdint>

struct Thing;

// A person without a weapon in hand chooses one for a fight at 1280 map units; its frame then
// follows the new animation kind in the same facing.
void ensure_weapon_in_hand(Thing* person);
// The first living person of the person list whose home group is neither the person's nor at
// truce with it and who stands inside the command's area: its index, or 0.
int16_t find_enemy_in_area(Thing* person, uint16_t command);
