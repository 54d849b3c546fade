// A folder of a benchmark's own files under the system's temporary folder, and the files
// written into it. Whatever cannot be made or written (no temporary folder, TMPDIR naming one
// that is not there; a folder the benchmark may not write in; a full disk) leaves a `why` that
// names it with the system's reason, for the benchmark to report as its error rather than end
// the program or fail without the cause.
#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_data.h"

// The folder's name, not yet made; empty without a temporary folder.
inline std::filesystem::path scratch_folder(const std::string& stem, std::string* why) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        if (why) *why = "no temporary folder for the benchmark's files (" + error.message() + ")";
        return {};
    }
    return temporary / (stem + "-" + std::to_string(std::random_device{}()));
}

// The folder made; empty when it could not be, `what` (say "the animation's") naming whose
// folder it was in `why`.
inline std::filesystem::path make_scratch_folder(const std::string& stem, const std::string& what,
                                                 std::string* why) {
    const std::filesystem::path folder = scratch_folder(stem, why);
    if (folder.empty()) return folder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return folder;
    *why = what + " folder " + folder.string() + " could not be made (" + error.message() + ")";
    return {};
}

// Writes one file; false with `why` naming it when it could not be written whole.
inline bool write_scratch_file(const std::filesystem::path& file, const fixtures::Bytes& bytes,
                               std::string* why) {
    errno = 0;
    if (fixtures::write_file_bytes(file, bytes)) return true;
    const int cause = errno;
    *why = "the file " + file.string() + " could not be written (" +
           (cause != 0 ? std::strerror(cause) : "it was not written whole") + ")";
    return false;
}

// A folder made with the demo data written into it; empty when either failed (what was written
// is taken away again).
inline std::filesystem::path make_demo_data_folder(const std::string& stem, std::string* why) {
    const std::filesystem::path folder = make_scratch_folder(stem, "the demo data's", why);
    if (folder.empty() || fixtures::write_demo_data(folder)) return folder;
    *why = "the demo data could not be written in " + folder.string() + " (" +
           fixtures::demo_data_failure() + ")";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return {};
}
