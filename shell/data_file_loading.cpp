/*
 * Reads small files whole and reports why one was refused. read_data_file checks sizes before it
 * allocates, then loads with room to unpack and trims the result to the true length. Messages pass
 * through print_refusal, and one switch silences them without changing any result. The once-only
 * reports also share a set of file names already spoken of.
 */
#include "shell/data_file_loading.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "platform/dos_paths.h"
#include "shell/file_services.h"
#include "shell/packed_files.h"

namespace {

bool reports_shown = true;

void print_refusal(const char* name, const char* format, va_list arguments) {
    // Longer reasons are cut to 255 characters.
    char why[256];
    std::vsnprintf(why, sizeof why, format, arguments);
    std::fprintf(stderr, "ERROR: File %s: %s.\n", dos_display_name(name).c_str(), why);
}

}  // namespace

void show_data_file_reports(bool shown) {
    reports_shown = shown;
}

void report_bad_data_file(const char* name, const char* format, ...) {
    if (!reports_shown) return;
    va_list arguments;
    va_start(arguments, format);
    print_refusal(name, format, arguments);
    va_end(arguments);
}

namespace {
std::set<std::string> spoken_of;
}  // namespace

bool first_word_on_file(const char* name) {
    DosPath path;
    // The resolved host path is the key where there is one, so different spellings of a file meet;
    // otherwise the name as given is used.
    std::string file = dos_resolve(name, &path) ? path.host : std::string(name);
    // The game's folder knows no case: two spellings of a missing name are one file.
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return spoken_of.insert(file).second;
}

void forget_words_on_files() {
    spoken_of.clear();
}

void report_bad_data_file_once(const char* name, const char* format, ...) {
    // The name is noted before the switch is tested, so a file first reported while messages are
    // off stays unmentioned after they are turned on.
    if (!first_word_on_file(name) || !reports_shown) return;
    va_list arguments;
    va_start(arguments, format);
    print_refusal(name, format, arguments);
    va_end(arguments);
}

// Returns false with or without a buffer, so a check can end in "return refusal.fail(...)" whether
// or not the caller wants the reason.
bool RefusalText::fail(const char* format, ...) const {
    if (why_ == nullptr || why_size_ == 0) return false;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(why_, why_size_, format, arguments);
    va_end(arguments);
    return false;
}

DataFileResult read_data_file(const char* name, uint32_t most, std::vector<uint8_t>& bytes) {
    int32_t length = packed_file_length(name);
    if (length < 0) {
        const char* why = packed_length_failure();
        // No reason behind a negative length means the file does not exist, which is left to the
        // caller to judge.
        if (why == nullptr) return DataFileResult::kMissing;
        report_bad_data_file(name, "%s", why);
        return DataFileResult::kRefused;
    }
    if (static_cast<uint32_t>(length) > most) {
        report_bad_data_file(name, "%d bytes is more than the %u it may hold", length, most);
        return DataFileResult::kRefused;
    }
    // A packed file can be stored longer than it unpacks, though never by much.
    int32_t stored = file_length(name);
    uint64_t room = static_cast<uint64_t>(length) + kUnpackMargin;
    if (stored > 0 && static_cast<uint64_t>(stored) > room) room = static_cast<uint32_t>(stored);
    // Bounds the allocation by the stored size too: with most = 4, a file stored in 516 bytes
    // still passes and one of 517 is refused.
    if (room > static_cast<uint64_t>(most) + 2 * kUnpackMargin) {
        report_bad_data_file(name, "%d bytes is more than the %u it may hold", stored, most);
        return DataFileResult::kRefused;
    }
    bytes.assign(static_cast<size_t>(room), 0);
    int32_t loaded = load_file(name, bytes.data(), static_cast<uint32_t>(room));
    // The length was measured before the load, so both a failure and a differing count are
    // refused. The earlier refusals leave bytes as the caller passed it, so only the result tells
    // whether it holds the file.
    if (loaded != length) {
        report_bad_data_file(name, "%s",
                             loaded < 0 ? load_file_failure() : "it changed while read");
        bytes.clear();
        return DataFileResult::kRefused;
    }
    // Drops the unpacking room, so that size() is the file's own length.
    bytes.resize(static_cast<size_t>(length));
    return DataFileResult::kLoaded;
}

DataFileResult read_needed_data_file(const char* name, uint32_t most, std::vector<uint8_t>& bytes) {
    const DataFileResult result = read_data_file(name, most, bytes);
    if (result == DataFileResult::kMissing) report_bad_data_file(name, "it is missing");
    return result;
}
