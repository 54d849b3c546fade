// Sprite banks held in load-list entries: checking and relocating a freshly loaded pair, and
// loading another pair of files in place of the one an entry pair holds.
#pragma once

#include <cstdint>

#include "shell/load_list.h"

// How many sprites a bank must hold for the game's own tables, and who uses them, as said
// in a refusal: {15, "the animations use"}.
struct SpritesNeeded {
    uint32_t count;
    const char* users;
};

// True when a table file of table_bytes holds needed.count sprites; otherwise prints
// "ERROR: File <table name>: N sprites, but <users> M." and returns false.
bool table_holds_sprites(const char* table_name, uint32_t table_bytes, SpritesNeeded needed);

// Checks the bank the two entries hold and relocates its table; on a damaged bank prints
// "ERROR: File <table name>: <why>." and returns the refusal (SpriteBankResult).
int32_t relocate_loaded_bank(const LoadListEntry& table, const LoadListEntry& data,
                             SpritesNeeded needed);

// Loads table_name and data_name and, when both load and form a sound bank with at least
// needed.count records, frees the pair the entries held and makes the new one theirs,
// relocated. Otherwise the entries keep their bank and the result is negative; a table too
// short is named as by table_holds_sprites.
int32_t replace_sprite_bank(LoadListEntry& table, LoadListEntry& data, const char* table_name,
                            const char* data_name, SpritesNeeded needed);
