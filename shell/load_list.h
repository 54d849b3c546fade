// Load lists: tables of files to load whole into buffers of their own (or buffers only to
// allocate), each naming the variables that receive the buffer's start and the end of its
// data. A name-mapping hook lets one list serve several resolutions or languages.
#pragma once

#include <cstdint>

inline constexpr int kLoadNameSize = 28;
// Room after a file's data, so that a packed file unpacks in place.
inline constexpr uint32_t kLoadMargin = 512;

enum LoadListFlag : uint32_t {
    LOAD_FROM_DOS_MEMORY = 1,  // the buffer comes from conventional memory
};

enum LoadDataResult : int32_t {
    LOAD_DATA_OK = 1,
    LOAD_DATA_NO_MEMORY = -100,
    LOAD_DATA_BAD_FILE = -101,  // missing, empty or not loaded whole
};

// One entry. `start` and `end` are the addresses of pointer variables (of any object type);
// a null `start` ends the list. A name starting with "*" only allocates `size` bytes.
struct LoadListEntry {
    char name[kLoadNameSize];
    void* start;
    void* end;      // may be null
    uint32_t size;  // bytes to allocate ("*"), else receives the loaded length
    uint32_t flags;
};

using LoadNameHook = const char* (*)(const LoadListEntry* entry);

// Frees every entry and then loads every entry, reporting each failure on the console and
// waiting for Return there; returns the number of entries that failed. A missing file is named
// alone; one that is there but empty, or that cannot be read or unpacked whole, with why.
uint16_t load_data_files(LoadListEntry* list);
// Frees every entry; returns 1.
int32_t free_data_files(LoadListEntry* list);
int32_t load_data_file(LoadListEntry* entry);
// Frees the buffer when the start variable holds one, and clears both variables; returns 1.
int32_t free_data_file(LoadListEntry* entry);
// Loads the named file (not the entry's own name) into the entry's variables, as
// load_data_file does; for banks loaded in another resolution or number.
int32_t load_data_file_named(LoadListEntry* entry, const char* name);

// Installs a name-mapping function (null puts back keep_load_name); returns it.
LoadNameHook set_load_name_hook(LoadNameHook hook);
const char* keep_load_name(const LoadListEntry* entry);

// The value of an entry's start variable, and the length its data has.
uint8_t* load_entry_data(const LoadListEntry* entry);
