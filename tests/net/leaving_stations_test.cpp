// A station whose program is asked to quit (its window closed, the process told to stop) while
// it waits for the others in a turn's exchange, the others waiting too, leaves that turn
// unplayed: the others may yet play it otherwise (they drop the station that held them up, or
// take this one for gone). Its digest log (GAME_DIGEST_LOG) then holds only the lines of turns
// the others played, alike, and none after: over IPX, three stations of which one is killed
// outright and a second is closed while the others wait for the first; over the parallel link,
// two, one held up (SIGSTOP) while the other is closed, then let go on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/net/free_socket.h"
#include "tests/net/station_programs.h"

namespace leaving_stations {

namespace fs = std::filesystem;

using station_programs::read_all;

// How the others come to wait: over IPX a third station is killed outright, and they wait for
// it until the exchange's time-out; over the parallel link the other station is held up.
struct LeavingWhileWaiting {
    const char* name;
    bool parallel;
    bool host_leaves;  // the station closed is the host, else a joining station
};

void PrintTo(const LeavingWhileWaiting& l, std::ostream* out) {
    *out << l.name;
}

// Each station's turn and tallies lines, in order: the world's turns it played and the
// debrief's numbers as they changed.
std::vector<std::string> played_lines(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("turn ", 0) == 0 || line.rfind("tallies ", 0) == 0) lines.push_back(line);
    return lines;
}

bool is_start_of(const std::vector<std::string>& lines, const std::vector<std::string>& of) {
    return lines.size() <= of.size() && std::equal(lines.begin(), lines.end(), of.begin());
}

// Where the lines part from the other station's: the first line of each that differs.
std::string first_difference(const std::vector<std::string>& lines,
                             const std::vector<std::string>& of) {
    size_t k = 0;
    while (k < lines.size() && k < of.size() && lines[k] == of[k]) ++k;
    return "\n  " + (k < lines.size() ? lines[k] : "(no more lines)") + "\n  " +
           (k < of.size() ? of[k] : "(no more lines)");
}

// The stations play until they are stopped; the one closed is closed once it has caught up
// with the station that holds the others up (its log shows as many turns), so that it then
// waits with them.
constexpr int kTurnsBeforeTheWait = 40;

class StationLeavingWhileTheOthersWait : public ::testing::TestWithParam<LeavingWhileWaiting> {
  protected:
    void SetUp() override { ASSERT_TRUE(fixtures::write_demo_data(dir_ / "demo")); }

    fs::path file(int station, const char* kind) const {
        return dir_ / ("s" + std::to_string(station) + kind);
    }
    std::string path(int station, const char* kind) const { return file(station, kind).string(); }
    std::string pid(int station) const { return "$(cat '" + path(station, ".pid") + "')"; }

    std::string station(int k) const {
        const LeavingWhileWaiting& l = GetParam();
        const std::string role = k == 0 ? "--host NET" + std::to_string(socket_) + " --players " +
                                              std::to_string(stations())
                                        : "--join NET" + std::to_string(socket_);
        const std::string link =
            l.parallel ? " --link parallel" : " --socket " + std::to_string(socket_);
        return station_programs::run_leaving_pid(dir_ / "demo",
                                                 "GAME_DIGEST_LOG='" + path(k, ".log") + "' '" +
                                                     GAME_BINARY + "' " + role + link + " -sP" +
                                                     std::to_string(k),
                                                 file(k, ".out"), file(k, ".pid"), file(k, ".rc")) +
               " & ";
    }

    int stations() const { return GetParam().parallel ? 2 : 3; }
    int closed() const { return GetParam().host_leaves ? 0 : 1; }
    int survivor() const { return 1 - closed(); }
    int cable() const { return 20000 + static_cast<int>(getpid() % 20000); }

    // Waits for the condition, for as long as a station may take before it is taken for hung.
    static std::string until(const std::string& condition) {
        return station_programs::wait_until(condition);
    }

    std::string out_shows(int k, const std::string& text) const {
        return "grep -q '" + text + "' '" + path(k, ".out") + "'";
    }

    std::string ended(int k) const { return "[ -e '" + path(k, ".rc") + "' ]"; }

    // The stations start once the host is there (and, over IPX, the first joining station is
    // in, so that the station killed is player 2).
    std::string start_stations() const {
        if (GetParam().parallel)
            return station(0) + until(station_programs::port_bound(cable() + 1)) + "sleep 0.3; " +
                   station(1);
        const auto heard = [this](int players) {
            return station_programs::listen_until_heard(
                dir_ / "demo", socket_,
                {"session NET" + std::to_string(socket_) + ": " + std::to_string(players) + " of "},
                dir_ / "heard");
        };
        return station(0) + heard(1) + station(1) + heard(2) + station(2);
    }

    // The station the others wait for: killed (IPX), or held up (the parallel link's other
    // station) once it has played some turns; its count of turns is then in $held.
    std::string hold_the_others_up() const {
        const int k = GetParam().parallel ? survivor() : 2;
        const std::string log = path(k, ".log.tmp");
        return until(station_programs::log_shows_turns(log, kTurnsBeforeTheWait)) +
               (GetParam().parallel ? "kill -STOP " : "kill -KILL ") + pid(k) +
               "; held=$(grep -c '^turn ' '" + log + "'); ";
    }

    // What the station left to play on says once the others have been given up.
    std::string survivor_heard_of_it() const {
        if (GetParam().host_leaves) return out_shows(survivor(), " Host Connection Lost");
        return out_shows(
            0, GetParam().parallel ? "Player >P1< Has Timed Out" : "Player >P2< Has Timed Out");
    }

    void play() {
        const std::string closing_log = path(closed(), ".log.tmp");
        const std::string script =
            "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_QUIT_AFTER_TURNS=0 "
            "GAME_IPX_TIME_SCALE=1 GAME_PARALLEL_TIME_SCALE=1 GAME_PARALLEL_PORT=" +
            std::to_string(cable()) + "; " + start_stations() + hold_the_others_up() +
            until("[ \"$(grep -c '^turn ' '" + closing_log + "')\" -ge $held ]") + "kill -TERM " +
            pid(closed()) + "; " + until(ended(closed())) +
            (GetParam().parallel ? "kill -CONT " + pid(survivor()) + "; " : "") +
            until(survivor_heard_of_it()) + "kill -TERM " + pid(survivor()) + "; wait";
        EXPECT_EQ(station_programs::run_script(script), 0);
    }

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
    int socket_ = free_socket_offset();
};

TEST_P(StationLeavingWhileTheOthersWait, WritesOnlyTheTurnsTheOthersPlayed) {
    play();
    const int left = closed(), on = survivor();
    const std::string out = read_all(file(left, ".out"));
    int rc = -1;
    std::ifstream(file(left, ".rc")) >> rc;
    EXPECT_EQ(rc, 0) << out;
    ASSERT_TRUE(fs::exists(file(left, ".log"))) << out;
    const std::vector<std::string> leaver = played_lines(file(left, ".log"));
    const std::vector<std::string> others = played_lines(file(on, ".log"));
    ASSERT_GE(leaver.size(), static_cast<size_t>(kTurnsBeforeTheWait)) << out;
    // The station left to play on played every turn the closed one wrote, alike, and it played
    // on past them (or, its host gone, ended in the turn the host left unplayed).
    EXPECT_TRUE(is_start_of(leaver, others))
        << "the closed station's lines part from the other's:" << first_difference(leaver, others);
    EXPECT_GT(others.size(), leaver.size());
    // The killed station wrote only turns that the others played too.
    if (!GetParam().parallel) {
        const std::vector<std::string> killed = played_lines(file(2, ".log.tmp"));
        EXPECT_TRUE(is_start_of(killed, others)) << first_difference(killed, others);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IpxAndParallel, StationLeavingWhileTheOthersWait,
    ::testing::Values(LeavingWhileWaiting{"IpxJoiningStationClosed", false, false},
                      LeavingWhileWaiting{"IpxHostClosed", false, true},
                      LeavingWhileWaiting{"ParallelJoiningStationClosed", true, false},
                      LeavingWhileWaiting{"ParallelHostClosed", true, true}),
    [](const ::testing::TestParamInfo<LeavingWhileWaiting>& info) {
        return std::string(info.param.name);
    });

}  // namespace leaving_stations
