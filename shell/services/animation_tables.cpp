#include "shell/services/animation_tables.h"

uint16_t* anim_starts = nullptr;
uint16_t* anim_starts_end = nullptr;
uint8_t* anim_frames = nullptr;
uint8_t* anim_frames_end = nullptr;
uint8_t* anim_elements = nullptr;
uint8_t* anim_elements_end = nullptr;
