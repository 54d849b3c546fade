// Stand-in until the simulation core registers its state: the counters themselves.
#include "sim/group_counts.h"

GroupCount group_counts[kGroupCounts] = {};
