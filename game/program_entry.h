// The program's life: the switches, then configuration, start-up, the frame loop and
// shutdown, in a fixed order.
#pragma once

#include <cstdint>

// What the program's entry calls outside this module; tests replace the entries.
struct ProgramEntryCalls {
    void (*init_controllers)();
    void (*shutdown_controllers)();
    int32_t (*load_config)();
    void (*init_game)();
    void (*run_game_loop)();
    void (*shut_down_game)();
    void (*close_transport)();
    void (*release_all_memory)();
};
extern ProgramEntryCalls program_entry_calls;

// Runs the game with the command line's argument words; returns the exit code: 0, or 1 when
// the language text cannot be loaded (the game cannot speak without it). A character on the
// command line that is no switch is named, with the list of switches, and ends the program
// with exit code 1 without starting the game.
int game_main(int argc, const char* const* argv);
