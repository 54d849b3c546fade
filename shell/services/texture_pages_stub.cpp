// Stand-in until the texture pages are loaded: no pages.
#include "shell/services/texture_pages.h"

uint8_t* texture_pages[kMaxTexturePages] = {};
uint8_t texture_page_max = 0;

void load_texture_pages() {}
void free_texture_pages() {}
int32_t load_walk_surface_table() {
    return -1;
}
