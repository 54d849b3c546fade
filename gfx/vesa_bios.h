// The calls into the VESA BIOS extensions that the screen modes and the banked copies use.
#pragma once

#include <cstdint>

// 1 when the controller information block carries the "VESA" signature, else -1.
int32_t get_vesa_info();
// 1 when the controller lists the mode number, else 0.
int32_t is_vesa_mode_listed(int32_t mode_number);
int32_t set_vesa_mode(int32_t mode_number);
int32_t get_vesa_mode_info(int32_t mode_number);
// Points the video window at 64 KB bank `bank` of video memory.
int32_t set_vesa_bank(uint16_t bank);
