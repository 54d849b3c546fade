// The level's mission objectives as the rest of the world asks after them.
#pragma once

#include <cstdint>

// Non-zero when the level objective is met; mode 2 is the mission scripts' test.
int32_t evaluate_objective(int32_t objective, int32_t mode);
