// Archives: many small files kept together as a pair name.IDX (the directory: nothing but
// 20-byte entries, in any order) and name.WAD (the members' bytes, no header). Members are
// found by their file name without folder, in upper case.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ArchiveEntry {
    char name[12];    // upper case, zero-padded; a 12-character name has no zero
    uint32_t offset;  // of the member in the .WAD file
    uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(ArchiveEntry) == 20);
static_assert(offsetof(ArchiveEntry, offset) == 12);
static_assert(offsetof(ArchiveEntry, length) == 16);

// Both calls take the member's name, which may carry a folder ("textdata/obj.txt" is looked
// up as OBJ.TXT), and the archive's path without extension ("qdata/alltext"). A missing
// archive file gives -1 once it has been said (once per file); a damaged directory (empty, not a
// whole number of entries, or without the member asked for: the game asks only for members its
// archives hold) or an entry that reaches past the end of the .WAD file gives -1 with a message,
// the first time only for each file; the message names the .WAD, or the .IDX when the entry
// reaches past any .WAD the game can read.

// Reads the whole member into `buffer` of `capacity` bytes and returns its length; a member
// longer than the buffer is refused (-1, with a message naming the .WAD file, once) and
// nothing is read.
int32_t read_archive_file(const char* name, const char* archive, void* buffer, uint32_t capacity);
// A handle of the .WAD file at the start of the member, which the caller reads and closes;
// `length`, when given, receives the member's length.
int32_t open_archive_member(const char* name, const char* archive, uint32_t* length = nullptr);

// A member whose contents do not hold together: the file to mend is the archive's .WAD, named
// once however often the member is read, with the member (as the directory names it) and `why`
// in the reason ("member OBJ0101.DAT: <why>").
void report_bad_archive_member(const char* name, const char* archive, const char* why);

// The directory (the .IDX bytes) searched for a member: 1 and its entry, 0 when it is not
// there, -1 when the directory is not a whole number of entries.
int32_t find_archive_entry(const uint8_t* directory, uint32_t size, const char* name,
                           ArchiveEntry* found);
// Whether the entry's bytes lie inside a .WAD file of the given length.
bool archive_entry_within(const ArchiveEntry& entry, uint32_t contents_length);
// The name an archive member is looked up by: the part after the last "/", in upper case.
// False when it is longer than an entry's 12 characters (no entry can then match).
bool archive_member_name(const char* name, char out[13]);
