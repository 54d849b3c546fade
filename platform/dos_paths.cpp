/*
 * Turns DOS names into host paths below one root folder. A name is first reduced to a list of
 * components, starting from the current directory or from the root, with "." and ".." worked out
 * on the text alone. Each component is then looked up on the disk in the folder found before it,
 * which settles its case. The root and the current directory are shared state, and the root is
 * filled in on first use if nobody has set it.
 */
#include "platform/dos_paths.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

bool root_known = false;
std::string root;
std::vector<std::string> current;

void ensure_root() {
    if (root_known) return;
    char buffer[PATH_MAX];
    root = getcwd(buffer, sizeof buffer) ? buffer : ".";
    root_known = true;
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool same_ignoring_case(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return i == a.size() && b[i] == 0;
}

// lstat does not follow links, so a link whose target is gone still counts as an entry.
bool exists(const std::string& host) {
    struct stat info;
    return lstat(host.c_str(), &info) == 0;
}

// The entry of `folder` named `name` whatever its case: the exact name when it exists, else the
// first match in byte order, else the name as given.
std::string find_entry(const std::string& folder, const std::string& name) {
    if (exists(folder + "/" + name)) return name;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return name;
    std::string best;
    while (dirent* entry = readdir(dir)) {
        if (!same_ignoring_case(name, entry->d_name)) continue;
        // Taking the lowest name keeps the result independent of the order readdir gives: with
        // "Data" and "DATA" on the disk, "data" finds "DATA".
        if (best.empty() || best > entry->d_name) best = entry->d_name;
    }
    closedir(dir);
    return best.empty() ? name : best;
}

// A host path already under the root is taken relative to it.
const char* strip_host_root(const char* name) {
    if (name[0] != '/') return nullptr;
    size_t n = root.size();
    if (root.compare(0, n, name, std::min(n, std::char_traits<char>::length(name))) != 0) {
        return nullptr;
    }
    // The root must end at a component border: with the root "/home/me/game", the name
    // "/home/me/game2/x" is not under it.
    if (name[n] != 0 && name[n] != '/') return nullptr;
    return name + n;
}

// On entry `parts` holds the current directory, which stays as the start for a relative name. A
// drive letter alone does not clear it: "c:x.dat" is relative, "c:\x.dat" starts at the root. On
// false, `parts` may be half changed, so callers pass a copy.
bool split_components(const char* name, std::vector<std::string>* parts) {
    const char* rest = strip_host_root(name);
    if (rest) {
        parts->clear();
    } else {
        rest = name;
        bool has_drive = ((rest[0] | 0x20) >= 'a' && (rest[0] | 0x20) <= 'z') && rest[1] == ':';
        if (has_drive) rest += 2;
        if (is_separator(rest[0])) parts->clear();
    }
    while (*rest) {
        while (is_separator(*rest)) ++rest;
        const char* end = rest;
        while (*end && !is_separator(*end)) ++end;
        std::string part(rest, end);
        rest = end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts->empty()) return false;
            parts->pop_back();
            continue;
        }
        parts->push_back(part);
    }
    return true;
}

}  // namespace

void set_dos_root(const char* host_path) {
    char resolved[PATH_MAX];
    root = realpath(host_path, resolved) ? resolved : host_path;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    root_known = true;
    current.clear();
}

const std::string& dos_root() {
    ensure_root();
    return root;
}

bool dos_resolve(const char* dos_name, DosPath* path) {
    ensure_root();
    if (!dos_name || !dos_name[0]) return false;
    std::vector<std::string> parts = current;
    if (!split_components(dos_name, &parts)) return false;
    path->host = root;
    path->components.clear();
    for (const std::string& part : parts) {
        // Once a folder is missing, the lookups below it cannot open it either, and the remaining
        // names keep the case given.
        std::string found = find_entry(path->host, part);
        path->host += "/" + found;
        path->components.push_back(found);
    }
    return true;
}

std::string dos_display_name(const char* dos_name) {
    DosPath path;
    // The root itself has no components, so a name for it is shown as given too.
    if (!dos_resolve(dos_name, &path) || path.components.empty()) return dos_name ? dos_name : "";
    std::string shown = path.components[0];
    for (size_t i = 1; i < path.components.size(); ++i) shown += "/" + path.components[i];
    return shown;
}

int dos_change_directory(const char* dos_name) {
    DosPath path;
    struct stat info;
    if (!dos_resolve(dos_name, &path) || stat(path.host.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        return -1;
    }
    // Stored in the case found on the host; on failure the old directory stays.
    current = path.components;
    return 0;
}

std::string dos_current_directory() {
    ensure_root();
    std::string text = "C:\\";
    for (size_t i = 0; i < current.size(); ++i) {
        if (i) text += '\\';
        text += current[i];
    }
    return text;
}
