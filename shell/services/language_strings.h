// The language text split into its numbered strings: string k is the k-th zero-terminated
// text of the language file. Nearly every text the player sees is one of them.
#pragma once

#include <cstdint>

inline constexpr int kLanguageStringCount = 653;

extern const char* language_strings[kLanguageStringCount];

// Stores pointers to n successive zero-terminated texts of the `length` bytes at text into
// table and returns the address after the last one. Texts the bytes do not hold (the text
// ran out, or its last text has no terminator) become empty strings, so that every entry
// can be read.
const char* split_strings(const char* text, uint32_t length, const char** table, int32_t n);

// The language strings from the loaded language text (empty strings without one).
void split_language_text(const char* text, uint32_t length);
