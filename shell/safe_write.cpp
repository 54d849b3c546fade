#include "shell/safe_write.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/process_ids.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"

namespace {

// A temporary file is named "<target>.~<writer's process number>.tmp".
constexpr char kTemporaryMark[] = ".~";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr size_t kMostProcessDigits = 10;

std::string temporary_name(const std::string& target) {
    return target + kTemporaryMark + std::to_string(host_process_id()) + kTemporarySuffix;
}

// The process number in a temporary file's name, or 0 for a name of another form; `target`
// gets the name of the file the temporary was to become.
int64_t writer_of(const std::string& name, std::string* target) {
    const size_t suffix = sizeof kTemporarySuffix - 1, mark = sizeof kTemporaryMark - 1;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0)
        return 0;
    const size_t end = name.size() - suffix;
    size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == end || end - start > kMostProcessDigits || start < mark ||
        name.compare(start - mark, mark, kTemporaryMark) != 0)
        return 0;
    *target = name.substr(0, start - mark);
    return std::stoll(name.substr(start, end - start));
}

// The folder part of a name as the game writes it, up to and with its last separator.
std::string folder_of(const std::string& target) {
    const size_t last = target.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}

// The name without its folder, upper case: DOS names match whatever their case.
std::string file_part(const std::string& name) {
    std::string file = name.substr(folder_of(name).size());
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return file;
}

// The extension of a file part, without its dot; empty when it has none.
std::string extension_of(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a temporary meant to become `other` was written for the kind of file `target` is:
// one with the same extension; for a target numbered in its extension (the recordings:
// rec001.3), one of the same name numbered alike; for a target without an extension, the
// target itself. The folder may hold other programs' files of the same pattern, which stay.
bool same_kind_of_file(const std::string& other, const std::string& target) {
    const std::string mine = file_part(target), theirs = file_part(other);
    const std::string extension = extension_of(mine);
    if (extension.empty()) return theirs == mine;
    const std::string their_extension = extension_of(theirs);
    if (!all_digits(extension)) return their_extension == extension;
    const auto stem = [](const std::string& file, const std::string& ext) {
        return file.substr(0, file.size() - ext.size());
    };
    return all_digits(their_extension) && stem(theirs, their_extension) == stem(mine, extension);
}

// The clocks a process's start and a file's time are read from may differ by some seconds (the
// machine's start is given to the second): a process started within this of the file's last
// write may have written it.
constexpr int64_t kClockSlackSeconds = 5;

// Whether the writer named in a temporary's name no longer writes it: no process has its number,
// or the one that has it now started after the file was last written (the number was handed
// out again once the writer had ended).
bool writer_gone(int64_t writer, const std::string& file) {
    if (!host_process_running(writer)) return true;
    const int64_t started = host_process_start_time(writer);
    const int64_t written = dos_file_modified_time(file.c_str());
    return started >= 0 && written >= 0 && started > written + kClockSlackSeconds;
}

// A writer killed before its file was whole leaves its temporary file beside the target. Each
// write clears those of its own kind of file in the folder whose writer no longer runs, and the
// target's temporary of the form without a process number that an earlier version wrote; a
// temporary that another program is writing now, another kind of file's, and every other file
// stay.
void clear_stale_temporaries(const std::string& target) {
    const std::string folder = folder_of(target);
    std::vector<std::string> stale;
    DosFindBlock block{};
    char name[512];
    const std::string pattern = folder + "*" + kTemporarySuffix;
    for (int32_t found = dos_find_first(pattern.c_str(), 0, &block, name, sizeof name); found == 0;
         found = dos_find_next(&block, name, sizeof name)) {
        std::string meant_for;
        const int64_t writer = writer_of(name, &meant_for);
        if (writer > 0 && same_kind_of_file(meant_for, target) &&
            writer_gone(writer, folder + name))
            stale.push_back(folder + name);
    }
    dos_find_close(&block);
    for (const std::string& file : stale) dos_delete_file(file.c_str());
    dos_delete_file((target + kTemporarySuffix).c_str());
}

// What failed, with the system's reason when the step that failed left one.
std::string failure(const char* what, const char* otherwise = nullptr) {
    if (errno != 0) return std::string(what) + " (" + std::strerror(errno) + ")";
    return otherwise ? std::string(what) + " (" + otherwise + ")" : std::string(what);
}

// Writes, flushes and closes the temporary file; the reason for a failure, or empty.
std::string write_temporary(const char* name, const void* data, uint32_t length) {
    errno = 0;
    int32_t handle = dos_create_file(name);
    if (handle < 0) return failure("it could not be created");
    std::string why;
    errno = 0;
    if (length && dos_write_file(handle, data, length) != static_cast<int32_t>(length)) {
        why = failure("it could not be written whole", "is the disk full?");
    }
    errno = 0;
    if (why.empty() && dos_commit_file(handle) != 0)
        why = failure("it could not be flushed to the disk");
    errno = 0;
    if (dos_close_file(handle) != 0 && why.empty()) why = failure("it could not be closed");
    return why;
}

// What a write that keeps any file of the name does with it.
enum class Placing : uint8_t { kReplace, kNewOnly };

// Puts the bytes in the place of `target` (a name as it stands); the reason for a failure, or
// empty. With kNewOnly a file that holds the name stays, and `taken` says so.
std::string place_whole(const std::string& target, const void* data, uint32_t length,
                        Placing placing = Placing::kReplace, bool* taken = nullptr) {
    clear_stale_temporaries(target);
    const std::string temporary = temporary_name(target);
    std::string why = write_temporary(temporary.c_str(), data, length);
    if (why.empty()) {
        errno = 0;
        if (placing == Placing::kReplace) {
            if (dos_replace_file(temporary.c_str(), target.c_str()) == 0) return why;
            why = failure("it could not take the old file's place");
        } else {
            const int32_t placed = dos_place_new_file(temporary.c_str(), target.c_str());
            if (placed == 0) return why;
            if (placed == kDosNameTaken && taken) *taken = true;
            why = failure("it could not be put in its place");
        }
    }
    dos_delete_file(temporary.c_str());
    return why;
}

std::string target_of(const char* name, WriteNaming naming) {
    if (naming == WriteNaming::kPlainName) return name;
    char redirected[sizeof install_path + 256];
    redirect_to_install_path(name, redirected, sizeof redirected);
    return redirected;
}

}  // namespace

bool is_temporary_file_name(const char* name) {
    std::string target;
    return name != nullptr && writer_of(name, &target) > 0;
}

int32_t write_file_safely(const char* name, const void* data, uint32_t length, WriteNaming naming) {
    if (!name || (length && !data)) return -1;
    const std::string target = target_of(name, naming);
    // Said only of a file that was there: a first write keeps nothing.
    const bool old_file = !target.empty() && dos_get_attributes(target.c_str()) >= 0;
    const std::string why =
        target.empty() ? "the name is too long" : place_whole(target, data, length);
    if (!why.empty()) {
        report_bad_data_file(name, "%s%s", why.c_str(), old_file ? "; the old file is kept" : "");
        return -1;
    }
    return static_cast<int32_t>(length);
}

int32_t write_new_file_safely(const char* name, const void* data, uint32_t length,
                              WriteNaming naming) {
    if (!name || (length && !data)) return -1;
    const std::string target = target_of(name, naming);
    bool taken = false;
    const std::string why = target.empty()
                                ? "the name is too long"
                                : place_whole(target, data, length, Placing::kNewOnly, &taken);
    if (taken) return 0;
    if (!why.empty()) {
        report_bad_data_file(name, "%s", why.c_str());
        return -1;
    }
    return static_cast<int32_t>(length);
}

bool write_file_safely(const char* name, const void* data, uint32_t length, std::string* reason) {
    if (!name || !name[0] || (length && !data)) {
        *reason = "nothing to write";
        return false;
    }
    *reason = place_whole(name, data, length);
    return reason->empty();
}
