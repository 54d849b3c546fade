#include "platform/dos_find.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

constexpr uint8_t kMagic[2] = {'F', 'N'};
constexpr uint8_t kAlwaysFound = kDosAttributeReadOnly | kDosAttributeArchive;

struct Search {
    bool active = false;
    uint32_t generation = 0;
    uint64_t started = 0;
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
    uint8_t mask = 0;
};

// A few searches may run at once; a search that is never finished or closed is taken over by a
// new one when every slot is busy, and its block then reads as ended.
std::array<Search, 16> searches;
uint32_t next_generation = 1;
uint64_t searches_started = 0;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Matching by a table of (pattern position, name position) so that "*" and "?" never make
// it slow: a "?" matches one character, or none where the name or its part before a dot ends.
bool glob(const char* pattern, const char* name) {
    size_t np = std::strlen(pattern), nn = std::strlen(name);
    // row[j]: the pattern from i on matches the name from j on; filled from the pattern's end.
    std::vector<char> next(nn + 1, 0), row(nn + 1, 0);
    next[nn] = 1;
    for (size_t i = np; i-- > 0;) {
        char p = pattern[i];
        for (size_t j = nn + 1; j-- > 0;) {
            bool more = j < nn;
            if (p == '*') {
                row[j] = next[j] || (more && row[j + 1]);
            } else if (p == '?') {
                row[j] = (more && next[j + 1]) || ((!more || name[j] == '.') && next[j]);
            } else {
                row[j] = more && lower(p) == lower(name[j]) && next[j + 1];
            }
        }
        std::swap(next, row);
    }
    return next[0];
}

Search* claim_slot() {
    Search* oldest = &searches[0];
    for (Search& s : searches) {
        if (!s.active) {
            oldest = &s;
            break;
        }
        if (s.started < oldest->started) oldest = &s;
    }
    *oldest = Search{};
    oldest->active = true;
    oldest->generation = next_generation++;
    oldest->started = ++searches_started;
    return oldest;
}

void mark_block(DosFindBlock* block, size_t slot, uint32_t generation) {
    std::memset(block, 0, sizeof *block);
    block->reserved[0] = kMagic[0];
    block->reserved[1] = kMagic[1];
    block->reserved[2] = static_cast<uint8_t>(slot);
    std::memcpy(block->reserved + 3, &generation, sizeof generation);
}

Search* search_of(const DosFindBlock* block) {
    if (block->reserved[0] != kMagic[0] || block->reserved[1] != kMagic[1]) return nullptr;
    size_t slot = block->reserved[2];
    uint32_t generation;
    std::memcpy(&generation, block->reserved + 3, sizeof generation);
    if (slot >= searches.size()) return nullptr;
    Search& s = searches[slot];
    return s.active && s.generation == generation ? &s : nullptr;
}

bool wanted(uint8_t attributes, uint8_t mask) {
    return (attributes & ~kAlwaysFound & ~mask) == 0;
}

// Fills the block with the next entry that still exists and is wanted; false at the end.
int32_t deliver(Search* s, DosFindBlock* block, char* long_name, size_t long_name_size) {
    while (s->next < s->names.size()) {
        const std::string& name = s->names[s->next++];
        DosEntryInfo info;
        if (name.size() + 1 > long_name_size) continue;
        if (!dos_entry_info(s->folder.c_str(), name.c_str(), &info)) continue;
        if (!wanted(info.attributes, s->mask)) continue;
        block->attributes = info.attributes;
        block->time = info.time;
        block->date = info.date;
        block->size = info.size;
        std::memset(block->name, 0, sizeof block->name);
        std::memcpy(block->name, name.data(), std::min(name.size(), sizeof block->name - 1));
        std::memcpy(long_name, name.c_str(), name.size() + 1);
        return 0;
    }
    s->active = false;
    return -1;
}

// The folder part of a pattern (up to and with its last separator) and the wildcard part.
void split_pattern(const char* pattern, std::string* folder, std::string* wildcard) {
    const char* last = nullptr;
    for (const char* c = pattern; *c; ++c) {
        if (*c == '\\' || *c == '/' || (c == pattern + 1 && *c == ':')) last = c;
    }
    *folder = last ? std::string(pattern, last + 1) : std::string(".");
    *wildcard = last ? std::string(last + 1) : std::string(pattern);
    if (wildcard->empty()) *wildcard = "*.*";
}

}  // namespace

bool dos_wildcard_match(const char* pattern, const char* name) {
    if (glob(pattern, name)) return true;
    size_t n = std::strlen(pattern);
    if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*' && !std::strchr(name, '.')) {
        return glob(std::string(pattern, n - 2).c_str(), name);
    }
    return false;
}

int32_t dos_find_first(const char* pattern, uint8_t attribute_mask, DosFindBlock* block,
                       char* long_name, size_t long_name_size) {
    if (!pattern || !block || !long_name) return -1;
    std::string folder_name, wildcard;
    split_pattern(pattern, &folder_name, &wildcard);
    DosPath folder;
    if (!dos_resolve(folder_name.c_str(), &folder)) return -1;
    DIR* dir = opendir(folder.host.c_str());
    if (!dir) return -1;
    Search* s = claim_slot();
    s->folder = folder.host;
    s->mask = attribute_mask;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (dos_wildcard_match(wildcard.c_str(), name.c_str())) s->names.push_back(name);
    }
    closedir(dir);
    std::sort(s->names.begin(), s->names.end());
    mark_block(block, static_cast<size_t>(s - searches.data()), s->generation);
    return deliver(s, block, long_name, long_name_size);
}

int32_t dos_find_next(DosFindBlock* block, char* long_name, size_t long_name_size) {
    Search* s = block && long_name ? search_of(block) : nullptr;
    return s ? deliver(s, block, long_name, long_name_size) : -1;
}

void dos_find_close(DosFindBlock* block) {
    if (Search* s = block ? search_of(block) : nullptr) s->active = false;
}
