// What the tests that run whole game programs as stations share: how long a station may run
// before it is taken for hung, how many turns a run plays, its shell script and its output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/program_bounds.h"

namespace station_programs {

// How long a station's own clock may run before the station is taken for hung
// (GAME_CLOCK_LIMIT): a run of the tests plays some tens of seconds of it, one that waits for
// ever reaches it within minutes. The clock runs only as the program does, so a busy machine,
// or a build that runs slower, never brings a station to it sooner.
inline constexpr int kHangSeconds = 300;

// How long a station playing that many turns may run: a long run (the soak's 10,000 turns)
// plays for longer than the short runs' bound at the game's own turn rate, so every further ten
// turns give it a second more.
inline int hang_seconds(int turns) {
    return kHangSeconds + turns / 10;
}

// What a shell command puts before a station's program: its clock may run that many seconds,
// times the time scale its links wait on (GAME_IPX_TIME_SCALE and the like, which run its clock
// that much faster while it waits), and the wall clock the tests' own bound.
inline std::string station_bounds(int clock_seconds, int time_scale) {
    return fixtures::game_program_bounds(clock_seconds * time_scale);
}

// The number of turns the variable asks for (the soak runs make the runs long), else the
// fallback.
inline int turns_asked(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int turns = text ? std::atoi(text) : 0;
    return turns > 0 ? turns : fallback;
}

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A player a station played on without, as its agent log (GAME_AGENT_LOG) tells: in which turn,
// and how long of the station's own clock (hundredths of a second) it had waited since the
// last turn it played. Its clock runs only as the program does, so a busy machine does not
// lengthen that wait: it is the time the station waited for the player, by its own count.
struct Dropped {
    int turn = 0;
    int player = -1;
    long clock = 0;
    long waited = 0;
};

inline std::vector<Dropped> dropped_in(const std::filesystem::path& agent_log) {
    std::vector<Dropped> dropped;
    std::ifstream in(agent_log);
    for (std::string line; std::getline(in, line);) {
        Dropped d;
        if (std::sscanf(line.c_str(), "turn %d player %d dropped clock %ld waited %ld", &d.turn,
                        &d.player, &d.clock, &d.waited) == 4)
            dropped.push_back(d);
    }
    return dropped;
}

// A shell command that runs the program's command line in the folder, in the background of a
// subshell of its own, its output to `out`: the number of its process is left in `pid` (for a
// watcher that signals it) and its exit code in `rc` once it ends.
inline std::string run_leaving_pid(const std::filesystem::path& folder, const std::string& command,
                                   const std::filesystem::path& out,
                                   const std::filesystem::path& pid,
                                   const std::filesystem::path& rc) {
    // The exit code is written beside its file and renamed onto it: a test that sees the file
    // reads the whole code, never the empty file the shell's redirection makes first.
    return "(cd '" + folder.string() + "' || exit 1; " + command + " > '" + out.string() +
           "' 2>&1 & echo $! > '" + pid.string() + "'; wait $! 2>/dev/null; echo $? > '" +
           rc.string() + ".tmp'; mv -f '" + rc.string() + ".tmp' '" + rc.string() + "')";
}

// A shell loop that waits until the condition (a shell command) holds, looking twenty times a
// second, bounded as the tests are: what it waits for is bounded by the stations' clocks.
inline std::string wait_until(const std::string& condition) {
    return "i=0; until " + condition + " || [ $i -ge " +
           std::to_string(fixtures::kWallBoundSeconds * 20) +
           " ]; do sleep 0.05; i=$((i+1)); done; ";
}

// A shell command that holds once the digest log (the file being written, or a program's
// written one) shows that many turns played.
inline std::string log_shows_turns(const std::filesystem::path& log, int turns) {
    return "[ \"$(cat '" + log.string() + "' 2>/dev/null | grep -c '^turn ')\" -ge " +
           std::to_string(turns) + " ]";
}

// Lists the sessions on the socket with the game program (started in the folder) until every
// text is heard in one listing, which is left in the file `heard`. A listing hears the sessions
// that advertised while it listened, and one advert may be lost or come late; a station may be
// slow to come on a busy machine, where every listing is slow too: the listings go on for a
// few hundred of them.
inline std::string listen_until_heard(const std::filesystem::path& folder, int socket,
                                      const std::vector<std::string>& texts,
                                      const std::filesystem::path& heard) {
    std::string all_heard = "true";
    for (const std::string& text : texts)
        all_heard += " && grep -q '" + text + "' '" + heard.string() + "'";
    return "for i in $(seq 300); do (cd '" + folder.string() + "' && '" + GAME_BINARY +
           "' --list --socket " + std::to_string(socket) + " > '" + heard.string() + "' 2>&1); " +
           all_heard + " && break; sleep 0.25; done; ";
}

// A shell command that holds once a program on this machine has bound the UDP port: the
// parallel link's host holds the cable's first station (its port and 1) from its start on.
inline std::string port_bound(int port) {
    char bound[16];
    std::snprintf(bound, sizeof bound, ":%04X ", port);
    return std::string("grep -q '") + bound + "' /proc/net/udp";
}

// Runs a script in "sh -c"; the exit status as std::system gives it.
inline int run_script(const std::string& script) {
    std::string quoted;
    for (char c : script) {
        if (c == '"' || c == '$' || c == '\\' || c == '`') quoted += '\\';
        quoted += c;
    }
    return std::system(("sh -c \"" + quoted + "\"").c_str());
}

}  // namespace station_programs
