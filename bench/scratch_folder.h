// A folder of a benchmark's own files under the system's temporary folder. Without a temporary
// folder (TMPDIR naming one that is not there) the folder is empty and `why` says so, for the
// benchmark to report as its error rather than end the program.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

inline std::filesystem::path scratch_folder(const std::string& stem, std::string* why) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        if (why) *why = "no temporary folder for the benchmark's files (" + error.message() + ")";
        return {};
    }
    return temporary / (stem + "-" + std::to_string(std::random_device{}()));
}
