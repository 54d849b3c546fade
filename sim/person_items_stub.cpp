// Stand-in until items and mines are built: nobody takes or drops anything.
#include "sim/person_items.h"

int32_t cannot_carry(Thing*, int32_t) {
    return 1;
}

void start_drop_weapon(Thing*, int32_t) {}
void get_item_turn(Thing*) {}
void pick_up_turn(Thing*) {}
void drop_turn(Thing*) {}
