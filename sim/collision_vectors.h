// The collision vectors' free lists, threaded through the spare records behind the map's own.
#pragma once

#include <cstdint>

extern uint16_t free_col_vect;       // through ColVect +12, 0 = empty
extern uint16_t free_col_vect_link;  // through ColVectLink +2, 0 = empty
