// Start-up and shutdown around the frame loop.
#pragma once

// Turns the configured program into a running game and chooses the display state in which
// the frame loop starts. A start-up that cannot go on says why and ends the program.
void init_game();
void shut_down_game();
// Shuts the game down and ends the program with exit code 1.
[[noreturn]] void quit_to_dos();
// Prints the message (a line of its own) and ends the program as quit_to_dos does.
[[noreturn, gnu::format(printf, 1, 2)]] void stop_start_up(const char* format, ...);
