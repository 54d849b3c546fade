// Turning a drawn picture into a texture page.
#pragma once

#include <cstdint>

// Copies the top-left 256 x 256 pixels of the back buffer, row by row, into the 65536 bytes
// at destination.
void copy_screen_block(uint8_t* destination);
