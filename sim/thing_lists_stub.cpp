// Stand-in until the world update is built: the lists stay as they are set.
#include "sim/thing_lists.h"

uint16_t thing_lists[kThingLists] = {};
