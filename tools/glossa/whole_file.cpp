#include "tools/glossa/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool replace_whole_file(const char* name, std::string_view bytes, std::string* reason) {
    const std::string temporary = std::string(name) + ".tmp";
    // A temporary file left by a run that was cut short goes first; the exclusive create then
    // never writes through something put in its place.
    std::remove(temporary.c_str());
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (!file) {
        *reason = std::strerror(errno);
        return false;
    }
    int failure = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        failure = errno;
    }
    if (std::fclose(file) != 0 && !failure) failure = errno;
    if (!failure && std::rename(temporary.c_str(), name) != 0) failure = errno;
    if (!failure) return true;
    std::remove(temporary.c_str());
    *reason = std::strerror(failure);
    return false;
}
