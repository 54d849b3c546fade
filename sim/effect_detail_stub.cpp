// Stand-in until the effect emitters are built: the level is only kept.
#include "sim/effect_detail.h"

namespace {
int32_t effect_detail_level = 0;
}

void set_effect_detail(int32_t level) {
    if (level == 0 || level == 1) effect_detail_level = level;
}
