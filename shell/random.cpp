#include "shell/random.h"

uint32_t random_seed = kInitialRandomSeed;
uint32_t local_random_seed = kInitialRandomSeed;

uint16_t local_random() {
    local_random_seed = local_random_seed * 0xBB40E62Du;
    // Arithmetic shift of the seed taken as signed; bits 8 to 22 survive the mask either way.
    return static_cast<uint16_t>((local_random_seed >> 8) & 0x7FFF);
}
