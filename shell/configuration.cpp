/*
 * Turns config.ini into settings and then loads the one text file those settings point to. Each
 * line goes through apply_line to apply_setting, which changes the install path, the language code
 * or a redirect flag in directory_table. load_config reads these afterwards to build the text's
 * name, so the settings must be applied before the name is made. The loaded text stays in one
 * block, and split_language_strings has to run after each load because its table points into that
 * block.
 */
#include "shell/configuration.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/dos_paths.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/memory_manager.h"
#include "shell/packed_files.h"

char language_code[4] = "";
char* language_text = nullptr;
uint32_t language_text_length = 0;
const char* language_strings[kLanguageStringCount] = {};

namespace {

constexpr char kConfigFile[] = "config.ini";
constexpr char kCtrlZ = 0x1A;

// The keys that read their folder locally, and the folder each names.
struct DirectoryKey {
    std::string_view key;
    const char* directory;
};
// Each folder here must match a name in directory_table exactly, as find_directory compares case;
// a name without a match makes its key do nothing.
constexpr DirectoryKey kDirectoryKeys[] = {
    {"Data", "data"}, {"Intro", "intro"},   {"Anims", "data/equip"},
    {"Maps", "maps"}, {"Levels", "levels"}, {"Sound", "Sound"},
};

DirectoryEntry* find_directory(const char* name) {
    // The table ends at the entry whose name is null, so it must keep that closing entry.
    for (DirectoryEntry* entry = directory_table; entry->name; ++entry) {
        if (std::strcmp(entry->name, name) == 0) return entry;
    }
    return nullptr;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void set_install_path(std::string_view value) {
    // install_path needs room for 51 characters and the closing zero, which is written right after
    // the last character copied.
    size_t n = value.size() < kInstallPathLength ? value.size() : kInstallPathLength;
    std::memcpy(install_path, value.data(), n);
    install_path[n] = 0;
}

// The code becomes part of a file name, so only three letters are taken.
void set_language(std::string_view value) {
    // A value that fails here leaves the earlier code standing, so a bad line does not clear a
    // good one before it.
    if (value.size() < 3 || !is_letter(value[0]) || !is_letter(value[1]) || !is_letter(value[2]))
        return;
    for (int i = 0; i < 3; ++i) language_code[i] = ascii_lower(value[i]);
    language_code[3] = 0;
}

void apply_setting(std::string_view key, std::string_view value) {
    if (key == "CD") {
        set_install_path(value);
    } else if (key == "Language") {
        set_language(value);
    } else {
        for (const DirectoryKey& d : kDirectoryKeys) {
            if (key != d.key) continue;
            DirectoryEntry* entry = find_directory(d.directory);
            // The size is tested first because a value may be empty or a single character. Nothing
            // here sets the flag again, so a later line with another value does not undo an
            // earlier "Max".
            if (entry && value.size() >= 2 && value[1] == 'a') entry->redirect = 0;
        }
    }
}

// One line without its LF: the key runs to the first "=", the character after it (the
// opening quote) is passed over, and the value runs to the closing quote or the line's end.
void apply_line(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view key = line.substr(0, equals);
    // For Data="Max" the equals sign is at 4 and the value starts at 6, giving Max once the
    // closing quote is cut. A line that ends at the equals sign has no character to pass over, and
    // substr would throw past the end, so the value is empty.
    std::string_view value = equals + 2 <= line.size() ? line.substr(equals + 2) : "";
    // The CR is a stop as well, so a value without its closing quote does not keep the CR of a CR
    // LF ending. With neither present, find_first_of gives npos and the whole rest stays.
    value = value.substr(0, value.find_first_of("\"\r"));
    apply_setting(key, value);
}

bool data_redirected() {
    DirectoryEntry* data = find_directory("data");
    return data && data->redirect;
}

}  // namespace

void read_config_text(const char* text, uint32_t length) {
    std::string_view rest(text, length < kConfigBytesRead ? length : kConfigBytesRead);
    // The end marks are looked for only at the start of a line; a Ctrl-Z further along is part of
    // that line.
    while (!rest.empty() && rest[0] != kCtrlZ && rest[0] != 0) {
        size_t end = rest.find('\n');
        apply_line(rest.substr(0, end));
        // Without another LF the line just applied was the last, and an empty rest ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

// May be called with no text loaded. language_strings keeps its old pointers into the freed block
// until split_language_strings runs again, which then makes every entry empty.
void free_language_text() {
    if (language_text) free_memory(language_text);
    language_text = nullptr;
    language_text_length = 0;
}

namespace {

// Kept here, not in load_config, so that language_text_name can return it after the load; the next
// load_config writes over it.
char text_name[200] = "data/text.dat";

// The language text's name comes from config.ini: without a language there, the name has no
// folder of its own and it is config.ini that needs mending.
void report_missing_text(const char* name, bool config_found) {
    // With the data folder read locally, or with a language code set, the name was complete and
    // the text itself is what is absent. Only a redirected folder without a code puts the blame on
    // config.ini.
    if (!data_redirected() || language_code[0] != 0) {
        report_bad_data_file(name, "it is missing");
    } else if (!config_found) {
        report_bad_data_file(kConfigFile,
                             "it is missing, so the game has no language "
                             "(the language tool glossa writes it)");
    } else {
        report_bad_data_file(kConfigFile,
                             "it names no language (the language tool glossa "
                             "writes it)");
    }
}

}  // namespace

int32_t load_config() {
    int32_t handle = open_game_file(kConfigFile, 2);
    const bool config_found = handle != kNoFile;
    // A null reason means config.ini is simply absent, and loading goes on with the defaults; any
    // other reason stops it here.
    if (const char* why = config_found ? nullptr : why_game_file_unopened(kConfigFile)) {
        report_bad_data_file(kConfigFile, "%s", why);
        return -1;
    }
    if (config_found) {
        char text[kConfigBytesRead];
        int32_t n = read_file(handle, text, sizeof text);
        close_file(handle);
        if (n > 0) read_config_text(text, static_cast<uint32_t>(n));
    }

    char* name = text_name;
    if (data_redirected()) {
        std::snprintf(name, sizeof text_name, "%slanguage/%s/text.dat", install_path,
                      language_code);
    } else {
        std::snprintf(name, sizeof text_name, "data/text.dat");
    }
    // The old text goes before the new one is measured, so a second load does not leak it and each
    // failure below leaves no text behind.
    free_language_text();
    int32_t unpacked = packed_file_length(name);
    if (unpacked < 0) {
        // A negative length stands for two cases: with a reason the file is there but unusable,
        // without one it is missing.
        if (const char* why = packed_length_failure())
            report_bad_data_file(name, "%s", why);
        else
            report_missing_text(name, config_found);
        return -1;
    }
    if (unpacked == 0) {
        report_bad_data_file(name, "it is empty");
        return 0;
    }
    // Room for the unpacked text and its unpacking leeway, or the stored file when that is
    // longer, and a zero after the text.
    uint64_t room = static_cast<uint64_t>(unpacked) + kUnpackMargin;
    int32_t stored = file_length(name);
    if (stored > 0 && static_cast<uint64_t>(stored) > room) room = static_cast<uint64_t>(stored);
    if (room + 1 > UINT32_MAX) return 0;
    language_text = static_cast<char*>(allocate_memory(static_cast<uint32_t>(room + 1)));
    if (!language_text) return 0;
    int32_t loaded = load_file(name, language_text, static_cast<uint32_t>(room));
    if (loaded < 0) {
        report_bad_data_file(name, "%s", load_file_failure());
        free_language_text();
        return -1;
    }
    // The extra byte allocated beyond the room given to load_file keeps this zero inside the block
    // even when the load fills it.
    language_text[loaded] = 0;
    language_text_length = static_cast<uint32_t>(loaded);
    return loaded;
}

const char* split_text_strings(const char* text, uint32_t length, const char** table, uint32_t n) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (text && at < length) {
            table[i] = text + at;
            // The step passes the string and its zero. The last string may lack a zero within the
            // length: for "ab", a zero and "cd", five bytes in all, the strings start at 0 and 3
            // and the position ends at 6, which is cut back to 5 below.
            at += static_cast<uint32_t>(strnlen(text + at, length - at)) + 1;
        } else {
            table[i] = "";
        }
    }
    if (at > length) at = length;
    return text ? text + at : nullptr;
}

uint32_t split_language_strings() {
    split_text_strings(language_text, language_text_length, language_strings, kLanguageStringCount);
    constexpr auto kWhole = static_cast<uint32_t>(kLanguageStringCount);
    uint32_t held = 0;
    // Walks the text again, as split_text_strings does not tell how many entries were really
    // filled. Empty strings within the text count as held, and strings beyond the table's size are
    // not counted.
    for (uint32_t at = 0; language_text && at < language_text_length && held < kWhole; ++held)
        at += static_cast<uint32_t>(strnlen(language_text + at, language_text_length - at)) + 1;
    return held;
}

const char* language_text_name() {
    return text_name;
}
