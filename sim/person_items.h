// Items, weapons carried and mines, as the person's turn calls them.
#pragma once

#include <cstdint>

struct Thing;

// Non-zero when the person may not take one more of weapon w.
int32_t cannot_carry(Thing* person, int32_t weapon);
// Starts dropping weapon w (0: the current one).
void start_drop_weapon(Thing* person, int32_t weapon);
// The turns of ST_GET_ITEM, ST_PICKUP_ITEM and ST_DROP_ITEM.
void get_item_turn(Thing* person);
void pick_up_turn(Thing* person);
void drop_turn(Thing* person);
