// Walks over the used Things and SimpleThings in list order. A walk reads the next index before
// it visits a record, so the visit may free that record; it ends after as many steps as the
// pool has records, so that a damaged list cannot hold it.
#pragma once

#include <cstdint>

#include "shell/thing_pools.h"

// visit(Thing*, index) returns false to stop the walk.
template <class Visit>
void for_each_used_thing(Visit visit) {
    int32_t walked = 0;
    for (int32_t i = used_thing_head; is_thing_index(i) && walked < kThingRecords; ++walked) {
        Thing* t = thing_at(i);
        const int32_t next = t->next;
        if (!visit(t, i)) return;
        i = next;
    }
}

// visit(SimpleThing*, negative index) returns false to stop the walk.
template <class Visit>
void for_each_used_simple_thing(Visit visit) {
    int32_t walked = 0;
    for (int32_t i = used_simple_thing_head;
         is_simple_thing_index(i) && walked < kSimpleThingRecords; ++walked) {
        SimpleThing* s = simple_thing_at(i);
        const int32_t next = s->next;
        if (!visit(s, i)) return;
        i = next;
    }
}
