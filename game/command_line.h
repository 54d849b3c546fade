// The command line: switches of letters after "-" or "/" that write the start-up settings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What reading the switches calls outside this module; tests replace the entries.
struct CommandLineCalls {
    void (*set_external_controller_driver)(uint32_t address);  // -e
    void (*set_launcher_block)(uint32_t address);              // -i
};
extern CommandLineCalls command_line_calls;

// The words that start read_switches' `unknown` line for a character that is no switch.
inline constexpr char kUnknownSwitchWords[] = "unknown switch";

// Reads the switches of the argument words (the first word, the program's name, is not
// read). Returns false when a character that is no switch was met, or a value no switch can
// take (a mission number beyond 16 bits): the game is then not to be started, although every
// other switch on the line has taken effect. `unknown`, when given, receives a line that names
// the first such character and its word ("unknown switch ..."), or the value and why. `notes`,
// when given, receives a line for each switch that was read otherwise than written, with what
// was read: a number apart from its letter ("-m 1" is -m0), none ("-mabc" is -m0), more after
// it ("-m1h" is -m1), a recording's number beyond 255, a player's name beyond its 19
// characters.
bool read_switches(int argc, const char* const* argv, std::string* unknown = nullptr,
                   std::vector<std::string>* notes = nullptr);

// Whether a word of the line asks for the switch list (--help).
bool help_asked(int argc, const char* const* argv);

// The switches the game knows, one a line, for a player who gave one it does not.
void print_switch_list(std::FILE* out);

// The settings that follow from the switches: the small-memory sizes with -w, and the front
// end as the way in unless the menus are skipped.
void finish_start_up_settings();
