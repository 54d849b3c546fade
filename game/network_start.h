// A network game from the command line: "--host NAME" hosts a session of that name, "--join
// NAME" joins it, "--list" prints the sessions on the network; "--players N" (2 to 8, 2 when
// not given) is the number of stations that play; "--socket N" (0 to 2746) moves the
// session to another socket, as the link set-up's socket button does; "--link KIND" plays
// over ipx (the default), com1 to com4 (the station with --host is the host, the one with
// --join the other side) or parallel. The host starts the mission
// when N stations are in: the first mission, or the one given to the host with -m; the host
// sends its choice with the start, and every station plays it.
#pragma once

#include <string>
#include <vector>

// Takes the network words out of the argument words; false with a message when one is
// malformed.
bool read_network_options(std::vector<std::string>& words);
bool network_option_given();
bool listing_asked();

// Prints the sessions heard within two seconds; the exit code.
int list_network_sessions();
// Opens the link, hosts or joins, waits for the players and starts the mission for all. The
// player may give the start up (the window closed, the process asked to stop, Esc held) while
// the station looks for its session or waits for the others: every wait ends then.
enum class NetworkStart { kStarted, kGivenUp, kFailed };
// Not started: said with its reason.
NetworkStart start_command_line_network_game();
// A station whose program ends leaves its session before the link closes: a host goes on
// sending its last table for a while, so that the others complete the turn they wait for
// instead of taking the host for lost.
void leave_network_session();
// The turn exchange's calls into the shell and the front end's into the links.
void connect_network();
