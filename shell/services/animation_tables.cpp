#include "shell/services/animation_tables.h"

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
