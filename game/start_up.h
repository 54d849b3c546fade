// Start-up and shutdown around the frame loop.
#pragma once

// Turns the configured program into a running game and chooses the display state in which
// the frame loop starts. A start-up that cannot go on says why and ends the program.
void init_game();
// Shows the mission just started past the menus (-m, or a network game from the command line,
// whose mission comes from its host) in the screen mode the switches ask for, laid out for it,
// with the people's shadow page and the city's film that a launch from the front end gives it.
void show_command_line_mission();
void shut_down_game();
// Splits the language text into the strings the game shows: false, with the file named and
// the reason, when it holds fewer than every one of them (start-up then ends the program).
bool split_whole_language_text();
// Shuts the game down and ends the program with exit code 1.
[[noreturn]] void quit_to_dos();
// Prints the message (a line of its own) and ends the program as quit_to_dos does.
[[noreturn, gnu::format(printf, 1, 2)]] void stop_start_up(const char* format, ...);
