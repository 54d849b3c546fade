/*
 * Replaces a file by writing the new data under a temporary name beside it and swapping that in
 * only once it has been written, flushed and closed. A failure before the swap therefore leaves
 * the old file alone. Each step yields a reason or null, and the first reason skips the steps that
 * follow and leads to the clean-up and the report.
 */
#include "shell/services/safe_write.h"

#include <string>

#include "platform/dos_files.h"
#include "shell/services/data_file_loading.h"
#include "shell/services/file_services.h"

namespace {

constexpr char kTemporarySuffix[] = ".tmp";

// Writes, flushes and closes the temporary file; the reason for a failure, or null.
const char* write_temporary(const char* name, const void* data, uint32_t length) {
    int32_t handle = dos_create_file(name);
    if (handle < 0) return "it could not be created";
    const char* why = nullptr;
    // A length of 0 skips the write, yet the empty file is still flushed and can take the old
    // one's place.
    if (length && dos_write_file(handle, data, length) != static_cast<int32_t>(length)) {
        why = "it could not be written whole (is the disk full?)";
    } else if (dos_commit_file(handle) != 0) {
        why = "it could not be flushed to the disk";
    }
    // The handle is closed after a failure too, but an earlier reason is kept because it names the
    // first cause.
    if (dos_close_file(handle) != 0 && !why) why = "it could not be closed";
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
    const std::string temporary = target + kTemporarySuffix;
    // An empty target stops here, before a file named only by the suffix could be created.
    const char* why = target.empty() ? "the name is too long" : nullptr;
    if (!why) why = write_temporary(temporary.c_str(), data, length);
    if (!why && dos_replace_file(temporary.c_str(), target.c_str()) != 0)
        why = "it could not take the old file's place";
    if (why) {
        if (!target.empty()) dos_delete_file(temporary.c_str());
        report_bad_data_file(name, "%s; the old file is kept", why);
        return -1;
    }
    return static_cast<int32_t>(length);
}
