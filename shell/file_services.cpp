// The file library over the machine's DOS file services.
#include "shell/file_services.h"

#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_find.h"
#include "platform/dos_paths.h"

// Wraps the DOS file calls so that callers get handles, counts or simple result codes. Names given
// to open_game_file first pass through directory_table, which may put install_path in front of
// them, while open_plain_file and the calls that rename, delete or make things take the name as it
// stands. A search keeps its DOS state inside the caller's FindRecord, so find_first_file has to
// succeed on a record before find_next_file or end_file_search can use it.
char install_path[144] = "";
DirectoryEntry directory_table[8] = {{"data", 1},  {"qdata", 0}, {"maps", 1},       {"levels", 1},
                                     {"intro", 1}, {"Sound", 1}, {"data/equip", 1}, {nullptr, 0}};

namespace {

static_assert(sizeof(FindRecord::search_block) == sizeof(DosFindBlock));

// The first table entry that the name begins with decides, so the order of the entries matters.
// "levels/all000.mis" meets "levels", marked 1, and gets install_path in front; "qdata/x" does not
// begin with "data", meets "qdata", marked 0, and stays as it is.
std::string redirected_name(const char* name) {
    // A bare file name has no folder to look up and is never redirected.
    if (!std::strchr(name, '/') && !std::strchr(name, '\\')) return name;
    for (const DirectoryEntry* entry = directory_table; entry->name; ++entry) {
        if (std::strncmp(name, entry->name, std::strlen(entry->name)) != 0) continue;
        if (!entry->redirect) return name;
        // The length is bounded because a path filling the whole array would have no terminator.
        // No separator is added, so install_path must bring its own.
        return std::string(install_path, strnlen(install_path, sizeof install_path)) + name;
    }
    return name;
}

// Mode 0 creates, 1 opens for reading and writing, 2 opens for reading; another mode gives -1.
int32_t open_with_mode(const char* name, uint8_t mode, bool create_missing) {
    switch (mode) {
        case 0:
            return dos_create_file(name);
        case 1: {
            int32_t handle = dos_open_file(name, DosAccess::read_write);
            // Only a name with nothing behind it is created. A file that exists but would not open
            // is returned as a failure.
            if (handle < 0 && create_missing && dos_get_attributes(name) < 0) {
                handle = dos_create_file(name);
            }
            return handle;
        }
        case 2:
            return dos_open_file(name, DosAccess::read);
        default:
            return -1;
    }
}

// Unpacks the DOS date and time words. Date 0x1E6F gives day 15, month 3, year 15 + 1980 = 1995;
// time 0x6DAF gives 13:45 and 15 * 2 = 30 seconds, since seconds are stored in twos. Weekday and
// hundredths stay zero.
void unpack_date_time(uint16_t date, uint16_t time, FileDateTime* out) {
    *out = FileDateTime{};
    out->day = static_cast<uint8_t>(date & 0x1F);
    out->month = static_cast<uint8_t>((date >> 5) & 0x0F);
    out->year = static_cast<uint16_t>((date >> 9) + 1980);
    out->hour = static_cast<uint8_t>(time >> 11);
    out->minute = static_cast<uint8_t>((time >> 5) & 0x3F);
    out->second = static_cast<uint8_t>((time & 0x1F) * 2);
}

void fill_find_record(FindRecord* record, const DosFindBlock& block) {
    // The block is kept byte for byte, because the next search step has to start from exactly this
    // state.
    std::memcpy(record->search_block, &block, sizeof block);
    std::memset(record->short_name, 0, sizeof record->short_name);
    std::memcpy(record->short_name, block.name, sizeof block.name);
    record->attributes = static_cast<int8_t>(block.attributes);
    record->size = block.size;
    // The block carries one date and time, used for modified, so created is left zero.
    record->created = FileDateTime{};
    unpack_date_time(block.date, block.time, &record->modified);
}

}  // namespace

void redirect_to_install_path(const char* name, char* out, uint32_t out_size) {
    if (!out || out_size == 0) return;
    std::string result = name ? redirected_name(name) : std::string();
    // A name that does not fit is given as none rather than cut into another file's name.
    if (result.size() >= out_size) result.clear();
    std::memcpy(out, result.c_str(), result.size() + 1);
}

// Mode 1 does not create a missing file here, unlike in open_plain_file.
int32_t open_game_file(const char* name, uint8_t mode) {
    if (!name) return -1;
    return open_with_mode(redirected_name(name).c_str(), mode, false);
}

const char* why_game_file_unopened(const char* name) {
    if (!name) return nullptr;
    // The name is redirected as in open_game_file, so the answer is about the same file.
    const std::string host = redirected_name(name);
    if (dos_get_attributes(host.c_str()) < 0) return nullptr;
    if (is_directory(host.c_str())) return "it is a folder, not a file";
    return "it cannot be opened";
}

int32_t open_plain_file(const char* name, uint8_t mode) {
    if (!name) return -1;
    if (mode == 2 && dos_get_attributes(name) < 0) return -1;
    return open_with_mode(name, mode, true);
}

int32_t close_file(int32_t handle) {
    return dos_close_file(handle) == 0 ? 1 : -1;
}

int32_t read_file(int32_t handle, void* buffer, uint32_t count) {
    return dos_read_file(handle, buffer, count);
}

int32_t write_file(int32_t handle, const void* buffer, uint32_t count) {
    return dos_write_file(handle, buffer, count);
}

// A position above INT32_MAX is reported as -1, although the file position may have moved by then.
int32_t seek_file(int32_t handle, int32_t offset, uint8_t origin) {
    int64_t at = dos_seek_file(handle, offset, origin);
    return at < 0 || at > INT32_MAX ? -1 : static_cast<int32_t>(at);
}

int32_t tell_file(int32_t handle) {
    return seek_file(handle, 0, 1);
}

// Opens the redirected name and takes the end position as the length, so a missing file gives -1.
int32_t file_length(const char* name) {
    int32_t handle = open_game_file(name, 2);
    if (handle < 0) return -1;
    int32_t length = seek_file(handle, 0, 2);
    close_file(handle);
    return length;
}

// Tests the name without redirection, and a folder counts as present too.
int32_t check_file_access(const char* name) {
    return name && dos_get_attributes(name) >= 0 ? 1 : 0;
}

int32_t find_first_file(const char* pattern, FindRecord* record, uint32_t attribute_mask) {
    if (!pattern || !record) return -1;
    DosFindBlock block;
    if (dos_find_first(pattern, static_cast<uint8_t>(attribute_mask), &block, record->name,
                       sizeof record->name) != 0) {
        return -1;
    }
    fill_find_record(record, block);
    return 1;
}

int32_t find_next_file(FindRecord* record) {
    if (!record) return -1;
    DosFindBlock block;
    std::memcpy(&block, record->search_block, sizeof block);
    char name[sizeof record->name];
    // The name goes to a local buffer first, so when the search runs out the record still holds
    // its last match.
    if (dos_find_next(&block, name, sizeof name) != 0) return -1;
    std::memcpy(record->name, name, sizeof name);
    fill_find_record(record, block);
    return 1;
}

int32_t end_file_search(FindRecord* record) {
    if (record) {
        DosFindBlock block;
        std::memcpy(&block, record->search_block, sizeof block);
        dos_find_close(&block);
    }
    return 1;
}

int32_t rename_file(const char* old_name, const char* new_name) {
    return old_name && new_name && dos_rename_file(old_name, new_name) == 0 ? 1 : -1;
}

int32_t delete_file(const char* name) {
    return name && dos_delete_file(name) == 0 ? 1 : -1;
}

int32_t make_directory(const char* path) {
    return path && dos_make_directory(path) == 0 ? 1 : -1;
}

int32_t change_directory(const char* path) {
    return path && dos_change_directory(path) == 0 ? 1 : -1;
}

int32_t remove_directory(const char* path) {
    return path && dos_remove_directory(path) == 0 ? 1 : -1;
}

int32_t is_directory(const char* path) {
    int32_t attributes = path ? dos_get_attributes(path) : -1;
    return attributes >= 0 && (attributes & kDosAttributeDirectory) ? 1 : 0;
}
