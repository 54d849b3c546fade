/*
 * Reads a small driver INI into a KitIni. The whole file is loaded into one string and cut into
 * trimmed lines, and take_line stores each one that is neither blank nor a comment in the matching
 * name field. The first bad line ends the read with a reason that gives its number. The I/O
 * parameters stay zero, as no setting fills them.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_internal.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

constexpr uint32_t kLargestIni = 4096;

std::string_view trimmed(std::string_view text) {
    // The cast is needed because std::isspace is undefined for the negative values a plain char
    // can hold. A carriage return counts as space, so CR LF files read the same as LF ones.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool same_name(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool read_whole(const char* file_name, std::string& text) {
    const int32_t handle = dos_open_file(file_name, DosAccess::read);
    if (handle < 0) {
        kit_fail("%s is missing", dos_display_name(file_name).c_str());
        return false;
    }
    // Asks for one byte more than the limit, so a file that is too long shows itself by a count of
    // 4097.
    text.assign(kLargestIni + 1, '\0');
    const int32_t got = dos_read_file(handle, text.data(), kLargestIni + 1);
    dos_close_file(handle);
    if (got < 0 || static_cast<uint32_t>(got) > kLargestIni) {
        kit_fail("%s cannot be read or is longer than %u bytes",
                 dos_display_name(file_name).c_str(), kLargestIni);
        return false;
    }
    text.resize(static_cast<size_t>(got));
    return true;
}

// One "name = value" line into the INI; false with the reason when it is not one.
bool take_line(std::string_view line, KitIni* ini, const char* file_name, int number) {
    // Only the first '=' divides; a later one belongs to the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        kit_fail("%s, line %d: not \"name = value\"", file_name, number);
        return false;
    }
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    char* field = nullptr;
    if (same_name(name, "driver")) field = ini->driver_name;
    if (same_name(name, "device")) field = ini->device_name;
    if (!field) {
        kit_fail("%s, line %d: unknown setting \"%.*s\"", file_name, number,
                 static_cast<int>(name.size() > 40 ? 40 : name.size()), name.data());
        return false;
    }
    if (value.size() >= static_cast<size_t>(kKitNameSize)) {
        kit_fail("%s, line %d: the value is longer than %d characters", file_name, number,
                 kKitNameSize - 1);
        return false;
    }
    // The check above leaves room for the terminator: at most 127 characters and the zero in 128.
    // A setting given twice keeps the last value.
    std::memcpy(field, value.data(), value.size());
    field[value.size()] = '\0';
    return true;
}

}  // namespace

int32_t AIL_API_read_INI(KitIni* ini, const char* file_name) {
    kit_pump();
    *ini = {};
    std::string text;
    if (!file_name || !read_whole(file_name, text)) return 0;
    // Named in the reasons as the file lies in the game's folder.
    const std::string shown = dos_display_name(file_name);
    std::string_view rest(text);
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        // The last line may lack a newline; rest then becomes empty and the loop ends. The views
        // point into text, which must not change meanwhile.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (!take_line(line, ini, shown.c_str(), number)) {
            *ini = {};
            return 0;
        }
    }
    // Catches a "driver =" line without a value as well as a missing line.
    if (ini->driver_name[0] == '\0') {
        kit_fail("%s names no driver", shown.c_str());
        return 0;
    }
    std::snprintf(ini->file_name, sizeof ini->file_name, "%s", shown.c_str());
    return 1;
}
