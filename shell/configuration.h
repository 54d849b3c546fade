// config.ini: the install path, the language and which data groups stay on the CD; then the
// language text, the source of nearly all texts shown to the player.
//
// config.ini is lines of Key="value", each ending in LF (CR LF as written). Only its first
// 1024 bytes count, and a line starting with Ctrl-Z or a zero byte ends it. Keys, exact and
// case-sensitive: CD (the install path, cut to 51 characters), Language (its first three
// letters, lower case), and Data, Intro, Anims, Maps, Levels and Sound, each of which reads
// its folder locally (clears its redirect flag) when the value's second character is 'a'
// ("Max"). Other keys and lines that break the form are passed over.
#pragma once

#include <cstdint>

inline constexpr uint32_t kConfigBytesRead = 1024;
inline constexpr uint32_t kInstallPathLength = 51;  // characters, without the closing zero
inline constexpr int kLanguageStringCount = 653;

extern char language_code[4];  // three lower-case letters, empty until config.ini sets it
extern char* language_text;    // the whole language text, from the memory manager
extern uint32_t language_text_length;
extern const char* language_strings[kLanguageStringCount];

// Reads config.ini (missing: everything keeps its default; a folder in its place is refused
// with -1), then loads the language text:
// "%slanguage/%s/text.dat" with the install path and language code while the "data" folder is
// redirected, else "data/text.dat". Returns the text's length, -1 when it could not be
// loaded, 0 when it is empty or no memory was had for it; a text that is missing, empty or
// damaged is named with its reason.
int32_t load_config();
// Applies the text of a config.ini, of which only the first 1024 bytes count.
void read_config_text(const char* text, uint32_t length);

// Points language_strings at the successive zero-terminated strings of the language text.
// The walk stays within the loaded length: strings past the end of a missing or short text
// are empty. Returns how many of them the text held (kLanguageStringCount when it is whole).
uint32_t split_language_strings();
// The name load_config read the language text from ("data/text.dat" or the language folder's).
const char* language_text_name();
// The same over any text: points the n entries of `table` at the successive strings of the
// `length` bytes of `text` (followed by a zero), empty ones past its end; returns where the
// next string starts.
const char* split_text_strings(const char* text, uint32_t length, const char** table, uint32_t n);
// Gives the language text back to the memory manager (shutdown).
void free_language_text();
