// Sprite banks held in load-list entries: checking and relocating a freshly loaded pair, and
// loading another pair of files in place of the one an entry pair holds.
#pragma once

#include <cstdint>

#include "shell/services/load_list.h"

// Checks the bank the two entries hold and relocates its table; on a damaged bank prints
// "ERROR: File <table name>: <why>." and returns the refusal (SpriteBankResult).
int32_t relocate_loaded_bank(const LoadListEntry& table, const LoadListEntry& data,
                             uint32_t min_records);

// Loads table_name and data_name and, when both load and form a sound bank with at least
// min_records records, frees the pair the entries held and makes the new one theirs,
// relocated. Otherwise the entries keep their bank and the result is negative.
int32_t replace_sprite_bank(LoadListEntry& table, LoadListEntry& data, const char* table_name,
                            const char* data_name, uint32_t min_records);
