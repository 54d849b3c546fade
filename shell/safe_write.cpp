#include "shell/safe_write.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"

namespace {

constexpr char kTemporarySuffix[] = ".tmp";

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

// Puts the bytes in the place of `target` (a name as it stands); the reason for a failure, or
// empty.
std::string replace_whole(const std::string& target, const void* data, uint32_t length) {
    const std::string temporary = target + kTemporarySuffix;
    std::string why = write_temporary(temporary.c_str(), data, length);
    if (why.empty()) {
        errno = 0;
        if (dos_replace_file(temporary.c_str(), target.c_str()) == 0) return why;
        why = failure("it could not take the old file's place");
    }
    dos_delete_file(temporary.c_str());
    return why;
}

}  // namespace

int32_t write_file_safely(const char* name, const void* data, uint32_t length, WriteNaming naming) {
    if (!name || (length && !data)) return -1;
    std::string target = name;
    if (naming == WriteNaming::kGameFile) {
        char redirected[sizeof install_path + 256];
        redirect_to_install_path(name, redirected, sizeof redirected);
        target = redirected;
    }
    const std::string why =
        target.empty() ? "the name is too long" : replace_whole(target, data, length);
    if (!why.empty()) {
        report_bad_data_file(name, "%s; the old file is kept", why.c_str());
        return -1;
    }
    return static_cast<int32_t>(length);
}

bool write_file_safely(const char* name, const void* data, uint32_t length, std::string* reason) {
    if (!name || !name[0] || (length && !data)) {
        *reason = "nothing to write";
        return false;
    }
    *reason = replace_whole(name, data, length);
    return reason->empty();
}
