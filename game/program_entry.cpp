#include "game/program_entry.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "game/frame_loop.h"
#include "game/network_start.h"
#include "game/start_up.h"
#include "gfx/controllers.h"
#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "net/transport.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "shell/memory_manager.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"

ProgramEntryCalls program_entry_calls = {
    .init_controllers = [] { init_controllers(); },
    .shutdown_controllers = [] { shutdown_controllers(); },
    .load_config = load_config,
    .init_game = [] { init_game(); },
    .run_game_loop = [] { run_game_loop(); },
    .shut_down_game = [] { shut_down_game(); },
    .close_transport = [] { close_transport(); },
    .release_all_memory = [] { release_all_memory(); },
};

int game_main(int argc, const char* const* argv) {
    screen_mode = MODE_320_200_8;
    game_type = 0;
    small_memory_mode = 0;
    game_flags = 0;
    program_entry_calls.init_controllers();
    // The list asked for is an answer, not a mistake: on the standard output, and no game.
    if (help_asked(argc, argv)) {
        print_switch_list(stdout);
        program_entry_calls.shutdown_controllers();
        return 0;
    }
    std::vector<std::string> words(argv, argv + argc);
    if (!read_network_options(words)) {
        program_entry_calls.shutdown_controllers();
        return 1;
    }
    std::vector<const char*> switches;
    for (const std::string& word : words) switches.push_back(word.c_str());
    std::string unknown;
    std::vector<std::string> notes;
    const bool start =
        read_switches(static_cast<int>(switches.size()), switches.data(), &unknown, &notes);
    for (const std::string& note : notes) std::fprintf(stderr, "game: %s\n", note.c_str());
    if (listing_asked()) {
        program_entry_calls.shutdown_controllers();
        return list_network_sessions();
    }
    // A network game from the command line starts its mission itself, past the menus.
    if (network_option_given()) skip_menus = 1;
    finish_start_up_settings();
    // A mistyped switch would otherwise start a game the player did not ask for.
    if (!start) {
        std::fprintf(stderr, "game: %s\n", unknown.c_str());
        if (unknown.starts_with(kUnknownSwitchWords)) print_switch_list(stderr);
        program_entry_calls.shutdown_controllers();
        return 1;
    }
    if (program_entry_calls.load_config() <= 0) {  // named with its reason
        program_entry_calls.shutdown_controllers();
        program_entry_calls.release_all_memory();
        return 1;
    }
    program_entry_calls.init_game();
    if (network_option_given()) {
        // A start the player gave up ends as a quit does; one the links refused, as a failure.
        if (const NetworkStart started = start_command_line_network_game();
            started != NetworkStart::kStarted) {
            program_entry_calls.shut_down_game();
            program_entry_calls.shutdown_controllers();
            program_entry_calls.release_all_memory();
            return started == NetworkStart::kGivenUp ? 0 : 1;
        }
        display_state = DISPLAY_STATE_MISSION;
    }
    program_entry_calls.run_game_loop();
    if (network_game) leave_network_session();
    program_entry_calls.shut_down_game();
    if (network_game) program_entry_calls.close_transport();
    program_entry_calls.shutdown_controllers();
    program_entry_calls.release_all_memory();
    return 0;
}
