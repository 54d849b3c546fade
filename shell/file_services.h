// The game's file library: every file it reads or writes goes through these calls. Names are
// DOS-style relative names ("levels/all000.mis", "data\\peepdefs.dat"); failures are -1.
#pragma once

#include <cstdint>

// open_game_file's modes and seek_file's origins.
inline constexpr uint8_t kOpenCreate = 0, kOpenUpdate = 1, kOpenRead = 2;
inline constexpr uint8_t kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2;

inline constexpr int32_t kNoFile = -1;

struct DirectoryEntry {
    const char* name;  // null ends the table
    uint8_t redirect;  // 1 = read from install_path
};

extern char install_path[144];
extern DirectoryEntry directory_table[8];

struct FileDateTime {
    uint8_t day, month;
    uint16_t year;
    uint8_t weekday, hour, minute, second, hundredths;
};

struct FindRecord {
    char name[144];
    char short_name[14];
    int32_t attributes;
    uint32_t size;
    FileDateTime created;
    FileDateTime modified;
    uint8_t search_block[43];  // where find_next_file continues
};

void redirect_to_install_path(const char* name, char* out, uint32_t out_size);
int32_t open_game_file(const char* name, uint8_t mode);  // 0 create, 1 read/write, 2 read
// Why open_game_file cannot open the name for reading: null when nothing is there, else what
// stands in the file's place ("it is a folder, not a file", "it cannot be opened").
const char* why_game_file_unopened(const char* name);
int32_t open_plain_file(const char* name, uint8_t mode);
int32_t close_file(int32_t handle);
int32_t read_file(int32_t handle, void* buffer, uint32_t count);
int32_t write_file(int32_t handle, const void* buffer, uint32_t count);
int32_t seek_file(int32_t handle, int32_t offset, uint8_t origin);
int32_t tell_file(int32_t handle);
int32_t file_length(const char* name);
int32_t check_file_access(const char* name);
int32_t find_first_file(const char* pattern, FindRecord* record, uint32_t attribute_mask);
int32_t find_next_file(FindRecord* record);
int32_t end_file_search(FindRecord* record);
int32_t rename_file(const char* old_name, const char* new_name);
int32_t delete_file(const char* name);
int32_t make_directory(const char* path);
int32_t change_directory(const char* path);
int32_t remove_directory(const char* path);
int32_t get_current_directory(char* out, uint32_t out_size);
int32_t is_directory(const char* path);
int32_t build_current_directory_path(int32_t from_current, const char* directory,
                                     const char* file_name, char* out, uint32_t out_size);
int32_t compare_bytes(const void* a, const void* b, uint32_t count, int32_t ignore_case);
int32_t find_text_in_file(int32_t handle, const char* text, uint8_t* work, uint32_t work_size,
                          uint32_t flags);
int32_t copy_file(const char* source, const char* destination);
