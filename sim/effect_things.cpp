#include "sim/effect_things.h"

#include <cstddef>
#include <cstring>

#include "shell/mapwho.h"
#include "shell/thing_pools.h"

int16_t take_simple_thing(uint8_t type, int32_t x, int32_t y, int32_t z) {
    const int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    // A record never linked must not name neighbours when it is unlinked.
    s->mapwho_prev = 0;
    s->mapwho_next = 0;
    s->subtype = 0;
    s->state = 0;
    s->type_list_next = 0;
    s->group_list_next = 0;
    s->radius = 0;
    // Everything from the animation fields to the end of the record.
    constexpr size_t kBodyStart = offsetof(SimpleThing, frame);
    std::memset(reinterpret_cast<uint8_t*>(s) + kBodyStart, 0, sizeof(SimpleThing) - kBodyStart);
    s->type = type;
    s->x = x;
    s->y = y;
    s->z = z;
    return index;
}

void remove_simple_thing(int16_t index) {
    if (!is_simple_thing_index(index)) return;
    unlink_from_mapwho(index);
    free_simple_thing(index);
}
