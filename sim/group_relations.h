// Group relations, line of sight and the choice of targets.
#pragma once

struct Thing;

// The person looks for a target within its weapon's range.
void scan_for_target(Thing* person);
