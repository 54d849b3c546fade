/*
 * Loads each entry of a list into a buffer of its own and stores the buffer's start, and the end
 * of its data, in the variables the entry points to. Single and list loads both go through
 * load_entry, which frees what the start variable still holds and then either only allocates or
 * reads a whole file. A load that fails leaves the start variable null. The reason for a bad file
 * is kept in load_failure, which the next load resets, so a failure has to be reported before
 * another entry is loaded.
 */
#include "shell/load_list.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/dos_paths.h"
#include "shell/memory_manager.h"
#include "shell/packed_files.h"

namespace {

// Stays non-null, since set_load_name_hook swaps null for keep_load_name; load_data_file calls it
// without a check.
LoadNameHook load_name_hook = keep_load_name;
// Why the last file failed to load, for its message; null when no file was asked for, which
// the message says by naming the entry alone.
const char* load_failure = nullptr;

// The variable may be a pointer to any object type, so its bytes are copied instead of being read
// through a pointer cast to the wrong type.
void* read_pointer_variable(const void* variable) {
    void* value;
    std::memcpy(&value, variable, sizeof value);
    return value;
}

void write_pointer_variable(void* variable, void* value) {
    std::memcpy(variable, &value, sizeof value);
}

void* allocate_for(const LoadListEntry* entry, uint32_t size) {
    return (entry->flags & LOAD_FROM_DOS_MEMORY) ? allocate_dos_memory(size)
                                                 : allocate_memory(size);
}

void clear_variables(LoadListEntry* entry) {
    write_pointer_variable(entry->start, nullptr);
    if (entry->end) write_pointer_variable(entry->end, nullptr);
}

// Here `size` is the request and is left as it was, whereas load_whole_file overwrites it with the
// file's length.
int32_t allocate_only(LoadListEntry* entry) {
    void* buffer = allocate_for(entry, entry->size);
    if (!buffer) return LOAD_DATA_NO_MEMORY;
    write_pointer_variable(entry->start, buffer);
    if (entry->end) write_pointer_variable(entry->end, static_cast<uint8_t*>(buffer) + entry->size);
    return LOAD_DATA_OK;
}

// A file of 1000 bytes gets a buffer of 1512, with `size` 1000 and the end variable at start +
// 1000: the margin is not counted as data.
int32_t load_whole_file(LoadListEntry* entry, const char* name) {
    const int32_t length = packed_file_length(name);
    if (length < 1) {
        // Missing is said in the words the game's other files are said missing in.
        load_failure = length == 0 ? "it is empty" : packed_length_failure();
        if (!load_failure) load_failure = "it is missing";
        entry->size = 0;
        return LOAD_DATA_BAD_FILE;
    }
    entry->size = static_cast<uint32_t>(length);
    const uint64_t room = uint64_t{entry->size} + kLoadMargin;
    void* buffer = room <= UINT32_MAX ? allocate_for(entry, static_cast<uint32_t>(room)) : nullptr;
    if (!buffer) return LOAD_DATA_NO_MEMORY;
    write_pointer_variable(entry->start, buffer);
    const int32_t loaded = load_file(name, buffer, static_cast<uint32_t>(room));
    // Anything but the exact length announced earlier is a failure. The start variable is already
    // written by now, so it must be cleared along with freeing the buffer.
    if (loaded != length) {
        load_failure = loaded < 0 ? load_file_failure() : "it changed while read";
        free_memory(buffer);
        clear_variables(entry);
        entry->size = 0;
        return LOAD_DATA_BAD_FILE;
    }
    if (entry->end) write_pointer_variable(entry->end, static_cast<uint8_t*>(buffer) + entry->size);
    return LOAD_DATA_OK;
}

int32_t load_entry(LoadListEntry* entry, const char* name) {
    init_memory_manager();
    free_data_file(entry);
    // Without this, an entry that gets no name would be reported with the reason of an earlier
    // file.
    load_failure = nullptr;
    if (!name) return LOAD_DATA_BAD_FILE;
    // The star is looked for in the name passed in, not in the entry's own, so a name hook also
    // decides whether a file is read.
    return name[0] == '*' ? allocate_only(entry) : load_whole_file(entry, name);
}

// The entry's own name, cut to its field even when the field lacks its terminator.
void copy_entry_name(const LoadListEntry* entry, char (&out)[kLoadNameSize + 1]) {
    std::memcpy(out, entry->name, kLoadNameSize);
    out[kLoadNameSize] = '\0';
}

// Prints the entry's own name even when the hook mapped it to another file, and blocks until a
// line is entered.
void report_failure(const LoadListEntry* entry, int32_t result) {
    char name[kLoadNameSize + 1];
    copy_entry_name(entry, name);
    if (result == LOAD_DATA_NO_MEMORY) {
        std::fprintf(stderr, "ERROR: Allocation %s.\n", name);
    } else if (load_failure) {
        std::fprintf(stderr, "ERROR: File %s: %s.\n", dos_display_name(name).c_str(), load_failure);
    } else {
        std::fprintf(stderr, "ERROR: File %s.\n", dos_display_name(name).c_str());
    }
    std::fprintf(stderr, "Press return to continue\n");
    wait_for_console_line();
}

}  // namespace

const char* keep_load_name(const LoadListEntry* entry) {
    return entry->name;
}

LoadNameHook set_load_name_hook(LoadNameHook hook) {
    load_name_hook = hook ? hook : keep_load_name;
    return load_name_hook;
}

int32_t free_data_file(LoadListEntry* entry) {
    void* buffer = read_pointer_variable(entry->start);
    if (buffer) {
        free_memory(buffer);
        // The end would point into the freed buffer.
        clear_variables(entry);
    }
    return 1;
}

int32_t free_data_files(LoadListEntry* list) {
    for (LoadListEntry* entry = list; entry->start; ++entry) free_data_file(entry);
    return 1;
}

int32_t load_data_file(LoadListEntry* entry) {
    return load_entry(entry, load_name_hook(entry));
}

int32_t load_data_file_named(LoadListEntry* entry, const char* name) {
    return load_entry(entry, name);
}

uint16_t load_data_files(LoadListEntry* list) {
    init_memory_manager();
    // The whole list is freed before the first load, so old and new buffers of different entries
    // need not fit in memory together.
    free_data_files(list);
    uint16_t failures = 0;
    for (LoadListEntry* entry = list; entry->start; ++entry) {
        const int32_t result = load_data_file(entry);
        if (result == LOAD_DATA_OK) continue;
        report_failure(entry, result);
        ++failures;
    }
    return failures;
}

uint8_t* load_entry_data(const LoadListEntry* entry) {
    return static_cast<uint8_t*>(read_pointer_variable(entry->start));
}
