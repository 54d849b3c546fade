// Writing a file whole or not at all: the bytes go to a temporary file beside it, which takes
// the old file's place only once everything is written, so that a full disk or an unwritable
// folder never leaves a cut or empty file behind.
#pragma once

#include <string>
#include <string_view>

// True when the file `name` now holds exactly `bytes`. Else false with the reason, the old
// file untouched and no temporary file left.
bool replace_whole_file(const char* name, std::string_view bytes, std::string* reason);
