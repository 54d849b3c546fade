/*
 * Holds the counters of all groups, zeroed at start-up.
 */
#include "sim/group_counts.h"

GroupCount group_counts[kGroupCounts] = {};
