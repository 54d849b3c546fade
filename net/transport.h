// The network links of every kind behind one front end.
#pragma once

#include <cstdint>

int32_t close_transport();
// Keeps the linear address of the block shared with the network launcher; -1 for 0.
int32_t set_launcher_block(uint32_t address);
