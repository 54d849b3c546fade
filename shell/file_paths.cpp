// The current directory and the paths built from it.
#include <cstring>
#include <string>

#include "platform/dos_paths.h"
#include "shell/file_services.h"

// Puts paths together in the caller's buffer, with backslashes between the parts. The current
// directory comes first as text without its drive, and can then be the start of a longer path to
// which a directory and a file name are added. Both functions return 1, or -1 when a part does not
// fit.
int32_t get_current_directory(char* out, uint32_t out_size) {
    if (!out || out_size == 0) return -1;
    std::string path = dos_current_directory();
    // Without the drive letter and colon, and without the root's trailing backslash.
    size_t colon = path.find(':');
    if (colon != std::string::npos) path.erase(0, colon + 1);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    if (path.size() >= out_size) return -1;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

// With from_current zero, out must already hold a terminated string, which the parts extend.
int32_t build_current_directory_path(int32_t from_current, const char* directory,
                                     const char* file_name, char* out, uint32_t out_size) {
    if (!out || out_size < 3) return -1;
    if (from_current) {
        // Two bytes are held back for the backslash added next: with out_size 10 the directory has
        // at most 7 characters.
        if (get_current_directory(out, out_size - 2) != 1) return -1;
        std::strcat(out, "\\");
    }
    size_t length = strnlen(out, out_size);
    if (length == out_size) return -1;  // no starting string in the buffer
    if (directory) {
        size_t n = std::strlen(directory);
        if (length + n >= out_size - 2) return -1;
        std::memcpy(out + length, directory, n + 1);
        length += n;
        // An empty directory also adds a backslash.
        if (n == 0 || directory[n - 1] != '\\') {
            out[length++] = '\\';
            out[length] = 0;
        }
    }
    if (file_name) {
        size_t n = std::strlen(file_name);
        if (length + n >= out_size) return -1;
        std::memcpy(out + length, file_name, n + 1);
    }
    return 1;
}
