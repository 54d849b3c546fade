/*
 * Starts with functions that do nothing in every entry, so loaders can call them without a null
 * test.
 */
#include "shell/data_file_hooks.h"

namespace {

constexpr DataFileHooks kNoDataFileHooks = {
    .reset_bonus_game = [](uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*) {},
    .clear_mission_stats = [] {},
};

}  // namespace

DataFileHooks data_file_hooks = kNoDataFileHooks;

void reset_data_file_hooks() {
    data_file_hooks = kNoDataFileHooks;
}
