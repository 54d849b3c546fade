// config.ini: the install path, the language and which data groups stay on the CD; then the
// language text.
#pragma once

#include <cstdint>

// The loaded length of the language text, -1 when it could not be loaded, 0 without room.
int32_t load_config();

// The whole language text file, held for the whole run (null when it could not be loaded),
// and its length.
extern uint8_t* language_text;
extern uint32_t language_text_length;
