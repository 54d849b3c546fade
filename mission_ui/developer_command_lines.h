// The text form of a mission-script command, one line per command, for the developer views.
#pragma once

#include <cstddef>
#include <cstdint>

// Mode 1 writes nothing and gives 0. Otherwise writes the command's prefixes (its number,
// "U ", "IU ", "!!!" by its flags) and its text into the buffer; 1 when the opcode has a line,
// else 0. A command outside the store gives 0 and an empty buffer.
int32_t print_command_line(char* buffer, size_t size, uint16_t command, int32_t mode);

// The developer name of a person state (empty for states without one).
const char* thing_state_name(uint16_t state);
// The developer name of a weapon (1 to 30); "?" for any other number.
const char* developer_weapon_name(int32_t weapon);
// The ID of the Thing (positive index) or SimpleThing (zero or negative) named; 0 for an index
// that names no record.
uint16_t thing_id(int32_t index);
