#include "shell/game/maintainer_facilities.h"

#include <string>

#include "platform/environment.h"
#include "shell/game/input_script.h"
#include "shell/game/start_up.h"
#include "shell/services/digest_log.h"
#include "shell/services/frame_state.h"
#include "shell/services/world_state.h"
#include "sim/world_update.h"

void start_maintainer_facilities() {
    if (const char* script = machine_environment("GAME_INPUT_SCRIPT"); script && *script) {
        std::string why;
        if (!load_input_script(script, why))
            stop_start_up("game: cannot start: the input script %s: %s.", script, why.c_str());
    }
    if (const char* log = machine_environment("GAME_DIGEST_LOG"); log && *log) {
        if (!open_digest_log(log))
            stop_start_up("game: cannot start: the digest log %s cannot be created.", log);
    }
}

void log_turn_digest() {
    if (digest_log_open()) log_world_turn(game_turn, world_checksum, world_digest());
}

void stop_maintainer_facilities() {
    close_digest_log();
    clear_input_script();
}
