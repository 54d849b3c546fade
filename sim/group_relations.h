// Group relations, line of sight and the choice of targets.
#pragma once

#include <cstdint>

struct Thing;

// The person looks for a target within its weapon's range.
void scan_for_target(Thing* person);

// 1 when the viewer's group counts the other's group as an enemy (buildings use their home
// group, others their effective group), else 0.
int32_t is_enemy_of(const Thing* viewer, const Thing* other);
