// The sprite banks the game keeps loaded for the whole run: people and panel icons, the
// animation frames, the game font and the mouse pointers. Each is a table of Sprite records
// (first and end) and its pixel file (the base); the start-up load list fills them.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

extern uint8_t* people_sprite_data;
extern Sprite* people_sprites;
extern Sprite* people_sprites_end;

extern uint8_t* anim_sprite_data;
extern uint8_t* anim_sprite_data_end;
extern Sprite* anim_sprites;
extern Sprite* anim_sprites_end;

extern uint8_t* font_sprite_data;
extern Sprite* font_sprites;
extern Sprite* font_sprites_end;

extern uint8_t* pointer_sprite_data;
extern Sprite* pointer_sprites;
extern Sprite* pointer_sprites_end;

// Record n of a bank, or null when the bank has no such record.
inline const Sprite* bank_sprite(const Sprite* first, const Sprite* end, uint32_t n) {
    if (!first || !end || end <= first) return nullptr;
    return n < static_cast<uint32_t>(end - first) ? first + n : nullptr;
}
