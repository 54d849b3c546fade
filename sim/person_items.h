// Items, weapons carried and mines: what a person may carry, picking items up, dropping
// weapons and carried items, and planting mines. Item indices are negative SimpleThing
// indices; weapon numbers are those of the weapon table (31 is a modification item).
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint8_t kMaxStack = 4;
inline constexpr int32_t kMaxCarriedKinds = 6;

// Non-zero when the person may not take one more of weapon w.
int32_t cannot_carry(Thing* person, int32_t weapon);
// The kinds of weapon carried, the energy shield not counted.
int32_t count_carried_kinds(Thing* person);
// One weapon w more (delta 1) or less (any other delta); the item brought or made for it.
void change_carried_weapon(Thing* person, int32_t weapon, int32_t delta, int16_t item);

// Starts the pick-up animation for the item within reach.
void start_pick_up_item(Thing* person, int32_t item);
// Starts the walk to the item.
void start_get_item(Thing* person, int32_t item);
// 1 when the item lies within reach of the person.
int32_t find_item_in_reach(Thing* person, int32_t item);
// Another person fetches the item for the person: a persuaded follower; a guard of the
// player's squad (1 sent, 0 the person goes itself, 65535 none could).
void send_follower_for_item(Thing* person, int32_t item);
int32_t send_protector_for_item(Thing* person, int32_t item, int32_t player);
// The orders to walk (run) to an item and pick it up.
void order_get_item(Thing* person, int32_t item, int32_t player);
void order_run_get_item(Thing* person, int32_t item, int32_t player);

// Starts dropping weapon w (0: the current one).
void start_drop_weapon(Thing* person, int32_t weapon);
// Starts dropping a carried item the person owns.
void start_drop_carried_item(Thing* person, int32_t item);

// The orders to walk (run) to a point, on a face when face is not 0, and plant the mine in
// hand there.
void order_plant_mine(Thing* person, int32_t x, int32_t z, int32_t face);
void order_run_plant_mine(Thing* person, int32_t x, int32_t z, int32_t face);
// Lays the mine in hand (`drop_weapon`) at the person's feet.
void plant_mine(Thing* person);

// The turns of ST_GET_ITEM, ST_PICKUP_ITEM and ST_DROP_ITEM.
void get_item_turn(Thing* person);
void pick_up_turn(Thing* person);
void drop_turn(Thing* person);
