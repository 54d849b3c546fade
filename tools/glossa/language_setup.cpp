/*
 * Turns a command line and a folder name into either the text of config.ini or a message, touching
 * no file or console itself. The language is checked before the folder's length, so an unknown
 * code gets the usage text even in a folder that is too long. One table of languages serves both
 * the lookup and the usage text, so an entry added there shows up in both.
 */
#include "tools/glossa/language_setup.h"

#include <utility>

namespace {

struct Language {
    std::string_view code;
    const char* name;
};
constexpr Language kLanguages[] = {
    {"eng", "English"},
    {"fre", "French"},
    {"ger", "German"},
    {"ita", "Italian"},
};

// Where each group of data files is read from: "Min" leaves it on the CD, "Max" has it in the
// game's folder. The language tool installs only the sound.
constexpr std::pair<const char*, const char*> kInstallOptions[] = {
    {"Intro", "Min"}, {"Anims", "Min"}, {"Sound", "Max"}, {"Levels", "Min"},
    {"Data", "Min"},  {"Maps", "Min"},  {"DOS", "Max"},
};

void add_line(std::string& text, std::string_view key, std::string_view value) {
    text.append(key).append("=\"").append(value).append("\"\r\n");
}

}  // namespace

const char* language_name(std::string_view code) {
    for (const Language& language : kLanguages) {
        if (language.code == code) return language.name;
    }
    return nullptr;
}

std::string usage_text() {
    std::string text = "Usage: glossa <";
    for (const Language& language : kLanguages) {
        // Comparing addresses finds the first entry, so a bar goes before each code except that
        // one.
        if (&language != kLanguages) text += '|';
        text.append(language.code);
    }
    return text + ">\n";
}

std::string config_ini_lines(std::string_view folder, std::string_view language) {
    const std::string folder_path = std::string(folder) + "\\";
    std::string text;
    add_line(text, "CD", folder_path);
    add_line(text, "InstallDrive", folder_path);
    add_line(text, "Language", language);
    for (const auto& [key, value] : kInstallOptions) add_line(text, key, value);
    return text;
}

LanguageSetup set_up_language(int argc, const char* const* argv, std::string_view folder) {
    // argv[1] is read only when exactly one argument was given; none or several end in the usage
    // text.
    const char* language = argc == 2 ? language_name(argv[1]) : nullptr;
    if (!language) return {SetupOutcome::usage, usage_text()};
    if (folder.size() > kLongestFolder) {
        const std::string length = std::to_string(folder.size());
        const std::string longest = std::to_string(kLongestFolder);
        return {SetupOutcome::refused, "the current folder is " + length +
                                           " characters long, more than the " + longest +
                                           " it can take; config.ini is left as it was"};
    }
    // What is passed on is the name found, not the code typed: ger is written as German.
    return {SetupOutcome::write, config_ini_lines(folder, language)};
}
