// What a maintainer can ask of the game from outside, beside GAME_QUIT_AFTER_TURNS (read by
// the host): GAME_DIGEST_LOG=FILE writes the digest log (shell/services/digest_log.h) and
// GAME_INPUT_SCRIPT=FILE plays timed input (shell/game/input_script.h).
#pragma once

// Reads both settings; a script that cannot be read or is no script, or a log that cannot be
// created, stops the start-up with the reason.
void start_maintainer_facilities();
// Writes the turn that the world has just run into the digest log.
void log_turn_digest();
void stop_maintainer_facilities();
