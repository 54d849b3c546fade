// The language setup tool's decisions: from its command line and the current folder, the
// bytes of config.ini for one language, or the text that says why none are written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The tool reads the current folder into 128 bytes with the closing zero; a longer folder is
// refused rather than cut.
inline constexpr size_t kLongestFolder = 127;

// "Usage: glossa <eng|fre|ger|ita>" and a newline: every code the tool takes, and no other.
std::string usage_text();

// The name written for a language code ("eng", "fre", "ger" or "ita", exact case), or null.
const char* language_name(std::string_view code);

// The ten lines of config.ini, each Key="value" ending in CR LF: CD and InstallDrive the folder
// with one backslash after it, the language's name, then the fixed installation options.
std::string config_ini_lines(std::string_view folder, std::string_view language);

enum class SetupOutcome {
    write,    // `text` is config.ini
    usage,    // `text` is the usage, for standard output
    refused,  // `text` says why, for standard error
};

struct LanguageSetup {
    SetupOutcome outcome;
    std::string text;
};

// What `glossa` does with its arguments (argv[0] is the program) run in `folder`, the
// current folder as the game's machine names it ("C:\" for the game's own folder).
LanguageSetup set_up_language(int argc, const char* const* argv, std::string_view folder);
