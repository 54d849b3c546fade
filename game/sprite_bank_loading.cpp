/*
 * Takes a sprite bank, a table file and its data file, into use only after checking that the pair
 * fits together and holds enough records. A pair already in the load list is checked and relocated
 * where it lies. A replacement is first loaded into scratch entries, so a failure at any step
 * leaves the old bank untouched. Refusals are reported here, and the result tells the caller
 * whether to go on.
 */
#include "game/sprite_bank_loading.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "gfx/sprite_banks.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"

namespace {

// Load-list entries hold the addresses of pointer variables of differing types, so the pointer is
// copied as bytes and not assigned through a mismatched type.
void copy_pointer(void* to, const void* from) {
    std::memcpy(to, from, sizeof(void*));
}

// A scratch entry loading into variables of its own.
struct ScratchEntry {
    void* start = nullptr;
    void* end = nullptr;
    LoadListEntry entry{};

    // The entry points into this very object, so a copy of it would still load into the variables
    // of the first one.
    ScratchEntry(const LoadListEntry& like) {
        entry = like;
        entry.start = &start;
        entry.end = like.end ? &end : nullptr;
        // The held file's size must not carry over, since the checks read the new file's size from
        // here.
        entry.size = 0;
    }
};

// The names come separately because a replacement may be loaded under other names than those its
// entries were copied with.
void report_refused_bank(int32_t result, const LoadListEntry& table, const LoadListEntry& data,
                         const char* table_name, const char* data_name) {
    const bool table_fault =
        sprite_bank_table_at_fault(result, load_entry_data(&table), table.size, data.size);
    report_bad_data_file(table_fault ? table_name : data_name, "%s",
                         sprite_bank_error_text(result));
}

// A file of the pair that could not be read at all.
void report_unread_file(const char* name) {
    report_bad_data_file(
        name, "%s",
        file_length(name) < 0 ? "it is missing" : "it is empty or cannot be read whole");
}

}  // namespace

bool table_holds_sprites(const char* table_name, uint32_t table_bytes, SpritesNeeded needed) {
    // The division drops a partial record at the end: with 15 needed, 14 records and a fraction
    // count as 14 and are refused.
    const uint32_t records = table_bytes / sizeof(Sprite);
    if (records >= needed.count) return true;
    report_bad_data_file(table_name, "%u sprites, but %s %u", records, needed.users, needed.count);
    return false;
}

int32_t relocate_loaded_bank(const LoadListEntry& table, const LoadListEntry& data,
                             SpritesNeeded needed) {
    if (!table_holds_sprites(table.name, table.size, needed)) return SPRITE_BANK_TOO_FEW_RECORDS;
    SpriteBank bank;
    const int32_t result =
        setup_sprite_bank(load_entry_data(&table), table.size, load_entry_data(&data), data.size,
                          needed.count, table.name, &bank);
    if (result != SPRITE_BANK_READY)
        report_refused_bank(result, table, data, table.name, data.name);
    return result;
}

int32_t replace_sprite_bank(LoadListEntry& table, LoadListEntry& data, const char* table_name,
                            const char* data_name, SpritesNeeded needed) {
    ScratchEntry new_table(table);
    ScratchEntry new_data(data);
    int32_t result = load_data_file_named(&new_table.entry, table_name);
    if (result != LOAD_DATA_OK) report_unread_file(table_name);
    if (result == LOAD_DATA_OK && !table_holds_sprites(table_name, new_table.entry.size, needed))
        result = SPRITE_BANK_TOO_FEW_RECORDS;
    // The data file is read only once the table has passed, so a refused table costs no second
    // load and gives one message.
    if (result == LOAD_DATA_OK) {
        result = load_data_file_named(&new_data.entry, data_name);
        if (result != LOAD_DATA_OK) report_unread_file(data_name);
    }
    if (result == LOAD_DATA_OK) {
        SpriteBank bank;
        result = setup_sprite_bank(load_entry_data(&new_table.entry), new_table.entry.size,
                                   load_entry_data(&new_data.entry), new_data.entry.size,
                                   needed.count, table_name, &bank);
        if (result != SPRITE_BANK_READY)
            report_refused_bank(result, new_table.entry, new_data.entry, table_name, data_name);
    }
    if (result != SPRITE_BANK_READY) {
        // The data entry may not have been loaded by now; its start is then still null.
        free_data_file(&new_table.entry);
        free_data_file(&new_data.entry);
        // Callers test for a negative result, so a positive failure code becomes -1, while a
        // negative one is passed on as it is.
        return result < 0 ? result : -1;
    }
    // The old pair goes only now that the new one is accepted, and before the loop overwrites the
    // start pointers through which its memory is reached.
    free_data_file(&table);
    free_data_file(&data);
    // Ownership passes with the pointers: ScratchEntry has no destructor, so the new blocks
    // outlive it and belong to the load list.
    for (auto [entry, scratch] : {std::pair{&table, &new_table}, std::pair{&data, &new_data}}) {
        copy_pointer(entry->start, &scratch->start);
        if (entry->end) copy_pointer(entry->end, &scratch->end);
        entry->size = scratch->entry.size;
    }
    return SPRITE_BANK_READY;
}
