// The DOS directory search (find first, find next) over the host folders of dos_paths.h.
#pragma once

#include <cstddef>
#include <cstdint>

// The find data of a search, laid out as DOS keeps it in the disk transfer area; the reserved
// bytes say where the search goes on.
#pragma pack(push, 1)
struct DosFindBlock {
    uint8_t reserved[21];
    uint8_t attributes;
    uint16_t time;  // packed h<<11 | m<<5 | s/2
    uint16_t date;  // packed (y-1980)<<9 | m<<5 | d
    uint32_t size;
    char name[13];  // the name, cut to 12 characters
};
#pragma pack(pop)
static_assert(sizeof(DosFindBlock) == 43);

// Starts a search for `pattern`, a DOS name whose last part may hold "*" and "?". Folders,
// hidden and system entries are found only when their bit is in `attribute_mask`; "." and
// ".." are never found. The first match fills the block and `long_name` (the whole host name;
// names that do not fit in long_name_size are passed over). 0, or -1 when nothing matches.
int32_t dos_find_first(const char* pattern, uint8_t attribute_mask, DosFindBlock* block,
                       char* long_name, size_t long_name_size);
// The next match of the search the block holds; 0, or -1 when there are no more (the search
// then ends by itself).
int32_t dos_find_next(DosFindBlock* block, char* long_name, size_t long_name_size);
// Ends a search early.
void dos_find_close(DosFindBlock* block);

// DOS wildcards, without regard to case: "*" matches any run of characters; "?" any one, or
// none where the name or its part before a dot ends ("???.dat" matches "ab.dat"); a pattern
// ending in ".*" also matches a name without an extension ("*.*" matches all).
bool dos_wildcard_match(const char* pattern, const char* name);
