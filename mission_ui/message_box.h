// A one-line message over the screen that stays for two seconds or until Escape is held.
#pragma once

#include <cstdint>

// Draws the box and its text, shows the frame and waits; returns the hundredths of a second
// waited. Escape is left in the key table for the caller.
uint32_t show_message_box(const char* text);
