// The DOS file services under the runtime library: handles, reading, writing, seeking, and the
// file and folder operations, on names mapped by dos_paths.h. Handles are small numbers of
// this machine (5 and up, the lowest free first), never host descriptors. Results are 0 or a
// count for success and -1 for failure.
#pragma once

#include <cstdint>

inline constexpr uint8_t kDosAttributeReadOnly = 0x01;
inline constexpr uint8_t kDosAttributeHidden = 0x02;
inline constexpr uint8_t kDosAttributeSystem = 0x04;
inline constexpr uint8_t kDosAttributeVolume = 0x08;
inline constexpr uint8_t kDosAttributeDirectory = 0x10;
inline constexpr uint8_t kDosAttributeArchive = 0x20;

enum class DosAccess : uint8_t { read = 0, write = 1, read_write = 2 };

int32_t dos_create_file(const char* name);  // created or truncated, open for reading and writing
int32_t dos_open_file(const char* name, DosAccess access);  // an existing file
int32_t dos_close_file(int32_t handle);
int32_t dos_read_file(int32_t handle, void* buffer, uint32_t count);  // bytes read, 0 at end
int32_t dos_write_file(int32_t handle, const void* buffer, uint32_t count);
// Origin 0 start, 1 current, 2 end; the new position, or -1 (other origins, before the start).
int64_t dos_seek_file(int32_t handle, int32_t offset, uint8_t origin);

// Flushes what was written to the handle's file down to the disk (DOS's "commit file").
int32_t dos_commit_file(int32_t handle);

int32_t dos_delete_file(const char* name);
int32_t dos_rename_file(const char* old_name, const char* new_name);  // never over a file
// Puts a file in the place of another in one step: a reader finds either the old file whole or
// the new one, never a mix or none. The target may exist (not as a folder) or not.
int32_t dos_replace_file(const char* new_file, const char* target);
// Puts a file in the place of a name that no file holds, in one step: 0 when placed,
// kDosNameTaken when a file or folder holds the name (another program's, made in the
// meantime: it stays as it is), -1 on another failure.
inline constexpr int32_t kDosNameTaken = 1;
int32_t dos_place_new_file(const char* new_file, const char* target);
int32_t dos_make_directory(const char* name);
int32_t dos_remove_directory(const char* name);
// The DOS attributes of a file or folder, or -1 when it does not exist.
int32_t dos_get_attributes(const char* name);
// When the file was last written, in whole seconds since 1970 (the host's own time, not a DOS
// date); -1 when it is not a file.
int64_t dos_file_modified_time(const char* name);

// Attributes of a host entry as DOS shows them; false for entries DOS has no form for.
struct DosEntryInfo {
    uint8_t attributes;
    uint16_t time, date;  // packed: h<<11|m<<5|s/2 and (y-1980)<<9|m<<5|d
    uint32_t size;
};
bool dos_entry_info(const char* host_path, const char* entry_name, DosEntryInfo* info);

// Closes every open handle (tests, shutdown).
void dos_close_all_files();

// Tests: a disk that is full once a file would grow past `largest_file` bytes; writes beyond
// that fail part-way, as on a full disk. A negative size lifts the limit (the default).
void dos_limit_file_size(int64_t largest_file);
