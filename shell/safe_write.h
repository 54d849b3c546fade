// Writing a file safely: every file the game writes (colour tables, settings, recordings,
// screenshots, saved games) goes through here. The bytes go to a temporary file beside the
// target ("<name>.~<process number>.tmp"), are flushed to the disk, and only then is the
// temporary file put in the old one's place in one step. A write cut short (the game killed,
// the disk full) therefore leaves the old file whole; the failure is reported on the console
// for the file it concerns. What a killed writer left is cleared by the next write of the same
// kind of file into the same folder, also when its process number has since gone to another
// process (one started after the file was last written).
#pragma once

#include <cstdint>
#include <string>

// How the name is taken: as a game file (its folder redirected to the installation path as
// open_game_file does) or as it stands (open_plain_file).
enum class WriteNaming : uint8_t { kGameFile, kPlainName };

// Writes the whole file. Returns length, or -1 with the old file (if any) left as it was, no
// temporary file left behind, and "ERROR: File <name>: ..." on the console.
int32_t write_file_safely(const char* name, const void* data, uint32_t length,
                          WriteNaming naming = WriteNaming::kGameFile);

// The same for a name no file may hold yet (a numbered screenshot): a file that holds it, made
// by another program meanwhile, stays as it is and 0 is returned, without a message, so that
// the caller takes the next name.
int32_t write_new_file_safely(const char* name, const void* data, uint32_t length,
                              WriteNaming naming = WriteNaming::kGameFile);

// Whether the name is one of a temporary file this writer makes, a file that is not yet (or,
// its writer killed, never became) the file it is named after.
bool is_temporary_file_name(const char* name);

// The same for a name taken as it stands, without a message: for programs with a console of
// their own. True when written; else false with the reason (the system's words in brackets
// where it gave some) and the old file, if any, left as it was.
bool write_file_safely(const char* name, const void* data, uint32_t length, std::string* reason);
