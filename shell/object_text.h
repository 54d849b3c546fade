// The texts of the 3D objects: member textdata/obj.txt of the archive qdata/alltext, read
// into the start of the main buffer and split into lines.
#pragma once

#include <cstdint>

inline constexpr int kObjectTextLines = 170;

// Entry 1 is the first line; entries after the last line are null.
extern char* object_text_lines[kObjectTextLines];

// Reads the text into `buffer` of `capacity` bytes and splits it into lines at CR, LF, CR LF
// or LF CR (each line end becomes a zero). Returns the room the text takes (its length + 5,
// rounded down to a multiple of 4, which keeps a zero after the last line), or 0 when it is
// missing or does not fit.
uint32_t load_object_text(uint8_t* buffer, uint32_t capacity);

// The split alone, over `length` bytes of text with room for a zero after them.
void split_object_text(char* text, uint32_t length);
