// Stand-in until the sprite, shadow, line and bar renderers are built: nothing is drawn.
#include "view/sprite_renderers.h"

void render_sprite_item(uint16_t) {}
void render_person_sprite(uint16_t) {}
void render_person_shadow(uint16_t) {}
void render_health_bar(uint16_t) {}
void render_line(uint16_t) {}
