// Saving the picture as a numbered IFF "PBM " file (chunky 256 colours) in c:\tmp.
#pragma once

#include <cstdint>

// Writes pixels (screen_width x screen_height bytes) and palette (768 bytes of 6-bit
// colours) to the file `name`, or, unless use_name_as_is, to c:\tmp\<prefix><n>.LBM where
// the prefix is `name` and n is one past the highest number already there (a number another
// program takes meanwhile is passed over: no file replaces another). Returns 1 when the whole
// file was written, 0 when it could not be created or written.
int32_t save_screenshot(const char* name, const uint8_t* pixels, const uint8_t* palette,
                        int32_t use_name_as_is);
// The largest number written at position offset - strlen(prefix) of the names of the files
// that match pattern, the safe writer's temporary files left out; 0 when there are none.
uint32_t find_highest_file_number(const char* pattern, int32_t offset, const char* prefix);
// How many numbers after the highest a numbered save tries, each taken meanwhile by another
// program, before it gives up rather than trying for ever.
inline constexpr int kFileNumbersTried = 1000;
