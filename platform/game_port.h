// The game port (0x201). Writing any byte fires the four one-shots; bits 0 to 3 then read 1
// until each line's time, which grows with the stick's position, has passed (a line with
// nothing on it never ends). Bits 4 to 7 are the four button lines, 0 while a button is
// held. A digital pad instead clocks its state out over the two button lines of its
// connector (pad 1: clock bit 4, data bit 5; pad 2: clock bit 6, data bit 7), one change per
// read, except just after the one-shots were fired, when the lines read as buttons.
// Time is the machine's clock, and at least a microsecond per read, as on the old bus.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint16_t kGamePort = 0x201;

// Nothing connected: every read gives 0xFF.
void game_port_attach();

// Positions run from -32768 (left, up) to 32767; a line's time follows its position.
void game_port_set_axis(int line, int32_t position);
void game_port_set_axis_time(int line, uint32_t microseconds);
void game_port_disconnect_axis(int line);
uint32_t game_port_axis_time_for(int32_t position);

// Bit i set: the button on line i (port bit 4 + i) is held.
void game_port_set_buttons(uint8_t held);

// A digital pad on connector 1 or 2 sending 14 bits, the first bit most significant.
void game_port_connect_digital_pad(int pad, uint16_t bits);
void game_port_disconnect_digital_pad(int pad);

// The next reads return these values, whatever is connected (for broken frames).
void game_port_script_reads(std::vector<uint8_t> values);

uint32_t game_port_read_count();
uint32_t game_port_write_count();
