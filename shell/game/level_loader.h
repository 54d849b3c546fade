// Loading a level file of the current map.
#pragma once

#include <cstdint>

// A negative level number selects that level of the current map.
int32_t load_level(int32_t level);
