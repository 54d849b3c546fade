/*
 * Defines the bank pointers; they start null, and bank_sprite answers null for a bank until its
 * first and end records have both been set.
 */
#include "gfx/game_sprite_banks.h"

uint8_t* people_sprite_data = nullptr;
Sprite* people_sprites = nullptr;
Sprite* people_sprites_end = nullptr;

uint8_t* anim_sprite_data = nullptr;
uint8_t* anim_sprite_data_end = nullptr;
Sprite* anim_sprites = nullptr;
Sprite* anim_sprites_end = nullptr;

uint8_t* font_sprite_data = nullptr;
Sprite* font_sprites = nullptr;
Sprite* font_sprites_end = nullptr;

uint8_t* pointer_sprite_data = nullptr;
Sprite* pointer_sprites = nullptr;
Sprite* pointer_sprites_end = nullptr;
