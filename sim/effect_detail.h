// How many effects the world makes: level 0 dense, 1 sparse.
#pragma once

#include <cstdint>

void set_effect_detail(int32_t level);
