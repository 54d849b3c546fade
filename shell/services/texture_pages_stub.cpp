// Stand-in until the texture pages are loaded: no pages.
#include "shell/services/texture_pages.h"

uint8_t* texture_pages[kMaxTexturePages] = {};
