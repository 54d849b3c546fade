// Several game programs on one machine play the demo mission together over the network
// stand-in: each station is a process of its own (the world is the process's global state),
// started with --host or --join, and writes its world checksum of every turn to a digest
// log. The stand-in loses datagrams; the stations must still agree turn by turn, on the
// checksum they exchange and on the deep digest of the whole shared world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_network.h"
#include "tests/fixtures/level_file_builder.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screenshot_files.h"
#include "tests/net/advert_forger.h"
#include "tests/net/free_socket.h"
#include "tests/net/station_programs.h"

namespace {

namespace fs = std::filesystem;

using station_programs::Dropped;
using station_programs::dropped_in;
using station_programs::read_all;

// The network mission's scripts have all taken effect after these turns.
constexpr int kScriptTurns = 600;

#ifdef GAME_SANITIZE
constexpr int kTimeScale = 4;
constexpr int kShortTurns = 100;
constexpr int kEightStationTurns = 20;
constexpr int kMissionTurns = kShortTurns;
#else
// The exchange's 15-second time-out then lasts 3 s of real time: long enough for a station
// starved of the processor while the rest of the suite runs beside it.
constexpr int kTimeScale = 5;
constexpr int kShortTurns = 300;
constexpr int kEightStationTurns = 100;
constexpr int kMissionTurns = kScriptTurns;
#endif

// STATION_TURNS makes the runs as long as asked (the soak runs 10,000 turns); the quick
// suite's eight stations play fewer, which is still long enough for every station's join and
// many a lost datagram.
int turns_to_play(int stations) {
    return station_programs::turns_asked("STATION_TURNS",
                                         stations == 8 ? kEightStationTurns : kShortTurns);
}

struct StationSetup {
    int stations = 2;
    int turns = 100;
    int socket = free_socket_offset();
    int drop_percent = 5;
    // Killed once its log holds victim_turns turns. The others then play until the host
    // reported it out and each played the setup's turns, and their windows are closed: on a
    // busy machine the kill may land hundreds of turns late, and a count of turns of their own
    // could end them before it.
    int victim = -1;
    int victim_turns = 0;
    const char* victim_signal = "KILL";  // TERM: its window closed
    // Every station writes its agent log, which tells how long it waited for a player it
    // dropped (by its own clock); the game's clock then keeps real time while the stations
    // wait, so that the exchange's time-out lasts 15 s of it.
    bool drops_timed = false;
    int odd_station = -1;          // plays from data whose first level differs
    bool network_mission = false;  // the host chooses the network mission; each plays a script
    bool scripted = false;         // in the demo mission: each plays a script
    int host_mission = 0;          // the mission the host chooses with -m, when not 0
    int joining_mission = 0;       // a mission the joining stations are started with (-m)
    std::string switches;          // given to every station
    std::string host_environment;  // settings of the host's program alone, as "NAME=VALUE "
    int shot_turn = 0;             // when not 0: every station takes a screenshot then
    bool own_folders = false;      // each station plays in a folder of its own (its shots)
    int hang_seconds = 0;          // how long a station may take; 0: as its turns give
};

struct StationResult {
    std::vector<std::string> checksums;  // "N X": turn and world checksum, one a turn
    std::vector<std::string> digests;    // "N D": turn and deep digest
    std::vector<std::string> tallies;    // the debrief's numbers of a player, as they change
    std::string output;
    int exit_code = -1;
};

void read_digest_log(const fs::path& log, StationResult& r) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("tallies ", 0) == 0) r.tallies.push_back(line);
        std::istringstream words(line);
        std::string turn, n, checksum, value, digest, deep;
        if (!(words >> turn >> n >> checksum >> value) || turn != "turn") continue;
        r.checksums.push_back(n + " " + value);
        if (words >> digest >> deep) r.digests.push_back(n + " " + deep);
    }
}

constexpr const char* kHostLost = " Host Connection Lost";

// The turn number of a "N value" line.
std::string turn_of(const std::string& line) {
    return line.substr(0, line.find(' '));
}

// A station's deep digests are the host's, turn by turn. The one exception: a station whose
// final exchange finds the host's program already ended takes the host for lost, says so, and
// its last turn's world then holds no players. That may differ, on the last turn only, and
// only for a station that reported the loss once and played as many turns as the host.
void expect_digests_of_the_host(const StationResult& station, const StationResult& host) {
    const size_t lost = station.output.find(kHostLost);
    if (lost == std::string::npos) {
        EXPECT_EQ(station.digests, host.digests);
        return;
    }
    EXPECT_EQ(station.output.find(kHostLost, lost + 1), std::string::npos) << station.output;
    ASSERT_EQ(station.digests.size(), host.digests.size()) << station.output;
    ASSERT_FALSE(host.digests.empty());
    const size_t last = host.digests.size() - 1;
    EXPECT_TRUE(
        std::equal(host.digests.begin(), host.digests.begin() + last, station.digests.begin()));
    EXPECT_EQ(turn_of(station.digests[last]), turn_of(host.digests[last]));
}

// The turn of a "tallies turn N ..." line.
std::string tally_turn(const std::string& line) {
    std::istringstream words(line);
    std::string tallies, turn, n;
    words >> tallies >> turn >> n;
    return n;
}

// The debriefs' numbers change in the same turns on every station. A station that took the
// host for lost in the last turn may differ in that turn only, as its deep digest may.
void expect_tallies_of_the_host(const StationResult& station, const StationResult& host) {
    if (station.output.find(kHostLost) == std::string::npos || host.checksums.empty()) {
        EXPECT_EQ(station.tallies, host.tallies);
        return;
    }
    const std::string last = turn_of(host.checksums.back());
    const auto before_last = [&last](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (tally_turn(line) != last) kept.push_back(line);
        return kept;
    };
    EXPECT_EQ(before_last(station.tallies), before_last(host.tallies));
}

// The first lines of each list, as many as both lists hold less one.
std::vector<std::string> both_but_last(const std::vector<std::string>& lines,
                                       const std::vector<std::string>& other) {
    const size_t both = std::min(lines.size(), other.size());
    return std::vector<std::string>(lines.begin(),
                                    lines.begin() + static_cast<long>(both ? both - 1 : 0));
}

// Two stations whose windows were closed together end within a turn or two of each other: the
// lines of every turn both played are alike, but for the last, in which one may have found the
// other gone.
void expect_alike_while_both_played(const StationResult& a, const StationResult& b) {
    const std::vector<std::string> checksums = both_but_last(a.checksums, b.checksums);
    EXPECT_EQ(checksums, both_but_last(b.checksums, a.checksums));
    EXPECT_EQ(both_but_last(a.digests, b.digests), both_but_last(b.digests, a.digests));
    if (checksums.empty()) return;
    const long last = std::stol(turn_of(checksums.back()));
    const auto up_to_last = [last](const std::vector<std::string>& lines) {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            if (std::stol(tally_turn(line)) <= last) kept.push_back(line);
        return kept;
    };
    EXPECT_EQ(up_to_last(a.tallies), up_to_last(b.tallies));
}

// A station that ended well and whose whole log, checksums, deep digests and the debrief's
// numbers, is the host's, with no check error on the way.
void expect_in_step_with_the_host(const StationResult& station, const StationResult& host) {
    EXPECT_EQ(station.exit_code, 0) << station.output;
    EXPECT_EQ(station.checksums, host.checksums);
    expect_digests_of_the_host(station, host);
    expect_tallies_of_the_host(station, host);
    EXPECT_EQ(station.output.find("CHECK ERROR"), std::string::npos);
}

class StationsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixtures::write_demo_data(demo())); }

    fs::path demo() const { return dir_ / "demo"; }
    fs::path odd_demo() const { return dir_ / "odd"; }
    fs::path file(const char* kind, int station) const {
        return dir_ / ("s" + std::to_string(station) + kind);
    }

    // The first person of the first level stands one cell further east.
    void make_odd_demo() {
        fs::copy(demo(), odd_demo(), fs::copy_options::recursive);
        fixtures::LevelFileSpec level = fixtures::demo_first_level();
        for (fixtures::LevelThingSpec& thing : level.things) {
            if (thing.record.type != 3) continue;
            thing.record.x += 0x10000;
            break;
        }
        ASSERT_TRUE(fixtures::write_level_file(odd_demo() / "levels" / "c001l001.dat", level));
    }

    // Station k's own folder, when the stations play in folders of their own.
    fs::path own_folder(int k) const { return dir_ / ("station" + std::to_string(k)); }

    std::string station_command(const StationSetup& s, int k) const {
        const fs::path where = k == s.odd_station ? odd_demo()
                               : s.own_folders    ? own_folder(k)
                                                  : demo();
        const std::string role = k == 0 ? "--host NET" + std::to_string(s.socket) + " --players " +
                                              std::to_string(s.stations)
                                        : "--join NET" + std::to_string(s.socket);
        // With a victim every station plays on until it is signalled, however fast it runs.
        const std::string until_ended = s.victim >= 0 ? "GAME_QUIT_AFTER_TURNS=0 " : "";
        const std::string game =
            until_ended +
            (k == s.victim
                 ? ""
                 : station_programs::station_bounds(
                       s.hang_seconds ? s.hang_seconds : station_programs::hang_seconds(s.turns),
                       time_scale(s))) +
            "'" + GAME_BINARY + "'";
        std::string own;
        if (s.network_mission || s.scripted) {
            own = "GAME_INPUT_SCRIPT='" + file(".script", k).string() + "' GAME_AGENT_LOG='" +
                  file(".agents", k).string() + "' ";
        }
        std::string mission = s.network_mission && k == 0
                                  ? " -m" + std::to_string(fixtures::kDemoNetworkMission)
                                  : "";
        if (s.host_mission != 0 && k == 0) mission = " -m" + std::to_string(s.host_mission);
        if (s.joining_mission != 0 && k != 0) mission = " -m" + std::to_string(s.joining_mission);
        // The scripts click at the places of the large screen, which a station started from
        // the command line plays on only when asked (-h).
        if (!own.empty()) mission += " -h";
        if (s.shot_turn != 0) own = "GAME_INPUT_SCRIPT='" + file(".shot", k).string() + "' ";
        if (s.drops_timed) own += "GAME_AGENT_LOG='" + file(".agents", k).string() + "' ";
        if (!s.switches.empty()) mission += " " + s.switches;
        // The program's process (or its time limit's, which passes a signal on) is left in
        // the file .pid, for a watcher that kills it or closes its window.
        if (k == 0) own += s.host_environment;
        return station_programs::run_leaving_pid(
            where,
            own + "GAME_DIGEST_LOG='" + file(".log", k).string() + "' " + game + " " + role +
                mission + " --socket " + std::to_string(s.socket) + " -sP" + std::to_string(k),
            file(".out", k), file(".pid", k), file(".rc", k));
    }

    // The victim is killed outright once its log shows enough turns (or after a while). Only
    // the turn lines count: a station's log also tells of the mission's end (a joining station
    // of the demo mission fields no agents, so it logs its mission lost before its first turn).
    std::string victim_watch(const StationSetup& s) const {
        return "(" +
               station_programs::wait_until(
                   station_programs::log_shows_turns(file(".log.tmp", s.victim), s.victim_turns) +
                   " || " + ended(s.victim)) +
               "kill -" + s.victim_signal + " $(cat '" + file(".pid", s.victim).string() + "'); " +
               end_the_others(s) + ") &";
    }

    // Whether station k's program has ended (its exit code written).
    std::string ended(int k) const { return "[ -e '" + file(".rc", k).string() + "' ]"; }

    // Once the host and every other station reported the victim out and played the setup's
    // turns, their windows are closed; the watch ends too once one of them has ended by itself
    // (a station that never reports the victim out ends at its clock's limit), so that the test
    // fails then, not at the wall clock's bound.
    std::string end_the_others(const StationSetup& s) const {
        std::string done = "{ true", others, any_ended;
        for (int k = 0; k < s.stations; ++k) {
            if (k == s.victim) continue;
            done += " && grep -q 'Player >P" + std::to_string(s.victim) + "< Has Timed Out' '" +
                    file(".out", k).string() + "' && " +
                    station_programs::log_shows_turns(file(".log.tmp", k), s.turns);
            others += " $(cat '" + file(".pid", k).string() + "')";
            any_ended += " || " + ended(k);
        }
        return station_programs::wait_until(done + "; }" + any_ended) + "kill -TERM" + others;
    }

    // Waits until a listing hears the host's session with that many players in it.
    std::string listen_for_players(const StationSetup& s, int players) const {
        return station_programs::listen_until_heard(
            demo(), s.socket,
            {"session NET" + std::to_string(s.socket) + ": " + std::to_string(players) + " of "},
            dir_ / "heard");
    }

    // How many times real time the stations' clocks run while they wait: a run that times its
    // drops keeps real time.
    static int time_scale(const StationSetup& s) { return s.drops_timed ? 1 : kTimeScale; }

    std::vector<StationResult> play(const StationSetup& s) {
        for (int k = 0; k < s.stations; ++k) {
            if (s.own_folders) {
                EXPECT_TRUE(fixtures::write_demo_data(own_folder(k)));
            }
            if (s.shot_turn != 0) std::ofstream(file(".shot", k)) << s.shot_turn << " shot\n";
        }
        std::string script =
            "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
            "GAME_IPX_TIME_SCALE=" +
            std::to_string(time_scale(s)) +
            " GAME_IPX_DROP_PERCENT=" + std::to_string(s.drop_percent) +
            " GAME_QUIT_AFTER_TURNS=" + std::to_string(s.turns) + "; ";
        for (int k = 0; k < s.stations; ++k) {
            script += station_command(s, k) + " & ";
            if (k == s.victim) script += victim_watch(s) + " ";
            // The host is heard before the others look for it. The host numbers its players in
            // the order they join, and a station's script is written for the squad of its own
            // number: in the network mission each station is in before the next looks.
            if (k == 0 || (k + 1 < s.stations && (s.network_mission || s.scripted)))
                script += listen_for_players(s, k + 1);
        }
        script += "wait";
        EXPECT_EQ(station_programs::run_script(script), 0);
        std::vector<StationResult> results(static_cast<size_t>(s.stations));
        for (int k = 0; k < s.stations; ++k) {
            StationResult& r = results[static_cast<size_t>(k)];
            const fs::path log =
                fs::exists(file(".log", k)) ? file(".log", k) : file(".log.tmp", k);
            read_digest_log(log, r);
            r.output = read_all(file(".out", k));
            std::ifstream(file(".rc", k)) >> r.exit_code;
        }
        return results;
    }

    std::vector<StationResult> expect_every_station_plays_on_beside(const StationSetup& setup,
                                                                    AdvertForger::Sends sends);

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
};

struct LossyRun {
    int stations;
};

class StationsPlayTogether : public StationsTest, public ::testing::WithParamInterface<LossyRun> {};

TEST_P(StationsPlayTogether, AgreeOnEveryTurnThoughDatagramsAreLost) {
    StationSetup setup;
    setup.stations = GetParam().stations;
    setup.turns = turns_to_play(setup.stations);
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    EXPECT_EQ(host.digests.size(), host.checksums.size());
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        EXPECT_EQ(results[k].exit_code, 0) << results[k].output;
        EXPECT_EQ(results[k].checksums, host.checksums);
        expect_digests_of_the_host(results[k], host);
        EXPECT_EQ(results[k].output.find("CHECK ERROR"), std::string::npos);
        EXPECT_EQ(results[k].output.find("Timed Out"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(TwoFourEight, StationsPlayTogether,
                         ::testing::Values(LossyRun{2}, LossyRun{4}, LossyRun{8}),
                         [](const auto& info) {
                             return std::to_string(info.param.stations) + "Stations";
                         });

// A quarter of the datagrams lost: a station that lost the host's table asks again once a
// second, and fifteen seconds without its entry drop it. Over thousands of turns no station
// may be dropped. A long run (ctest -L long): HEAVY_LOSS_TURNS gives its turns.
class StationsUnderHeavyLoss : public StationsTest, public ::testing::WithParamInterface<int> {};

TEST_P(StationsUnderHeavyLoss, NoneIsDroppedInThousandsOfTurns) {
    if (std::getenv("HEAVY_LOSS_TURNS") == nullptr) GTEST_SKIP() << "a long run: ctest -L long";
    StationSetup setup;
    setup.stations = GetParam();
    setup.drop_percent = 25;
    setup.turns = station_programs::turns_asked("HEAVY_LOSS_TURNS", 3000);
    // Nearly every turn loses a datagram and waits a second of the game's time for it again.
    setup.hang_seconds = station_programs::kHangSeconds + setup.turns;
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    for (size_t k = 0; k < results.size(); ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        EXPECT_EQ(results[k].output.find("Timed Out"), std::string::npos) << results[k].output;
        EXPECT_EQ(results[k].output.find("Timed out"), std::string::npos) << results[k].output;
        expect_in_step_with_the_host(results[k], host);
    }
}

INSTANTIATE_TEST_SUITE_P(FourEight, StationsUnderHeavyLoss, ::testing::Values(4, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Stations"; });

// The network mission: each station's script orders its own squad about. The camera stays
// where it starts, by the squad's first agent, so the view and the scanner show the map at a
// fixed place for the whole script: a click in the middle of the scanner is a point 1334 map
// units west and 1136 south of the first agent's start, and each pixel 95 map units further
// (east, and north going up).
struct ScreenPoint {
    int x, y;
};

struct MapPoint {
    double x, z;  // map units
};

constexpr ScreenPoint kScannerMiddle = {51, 412};
constexpr MapPoint kScannerMiddleFromAgent = {-1334, -1136};
constexpr double kScannerPixel = 95;
// The part of the scanner that takes clicks.
constexpr int kScannerLeft = 40, kScannerRight = 90, kScannerTop = 395, kScannerBottom = 430;
// Where the view shows the weapon lying by the squad's start.
constexpr ScreenPoint kWeaponInView = {121, 214};

MapPoint first_agent_start(int k) {
    const int32_t* start = fixtures::kDemoNetworkStarts[k];
    return {(start[0] + 3.5) * 256, (start[1] + 0.5) * 256};
}

MapPoint cell_middle(const int32_t* cell) {
    return {(cell[0] + 0.5) * 256, (cell[1] + 0.5) * 256};
}

// The scanner's pixel of a place, as station k's scanner shows it (off the clicking part when
// the place is too far).
ScreenPoint scanner_pixel(int k, const MapPoint& at) {
    const MapPoint agent = first_agent_start(k);
    return {static_cast<int>(std::lround(
                kScannerMiddle.x + (at.x - agent.x - kScannerMiddleFromAgent.x) / kScannerPixel)),
            static_cast<int>(std::lround(
                kScannerMiddle.y - (at.z - agent.z - kScannerMiddleFromAgent.z) / kScannerPixel))};
}

bool clickable(const ScreenPoint& p) {
    return p.x >= kScannerLeft && p.x <= kScannerRight && p.y >= kScannerTop &&
           p.y <= kScannerBottom;
}

// A farther place is walked (or fired) towards, as far as the scanner reaches.
ScreenPoint on_scanner(int k, const MapPoint& at) {
    const ScreenPoint p = scanner_pixel(k, at);
    return {std::clamp(p.x, kScannerLeft, kScannerRight),
            std::clamp(p.y, kScannerTop, kScannerBottom)};
}

MapPoint scanner_place(int k, const ScreenPoint& p) {
    const MapPoint agent = first_agent_start(k);
    return {agent.x + kScannerMiddleFromAgent.x + kScannerPixel * (p.x - kScannerMiddle.x),
            agent.z + kScannerMiddleFromAgent.z + kScannerPixel * (kScannerMiddle.y - p.y)};
}

std::string click(int turn, const ScreenPoint& at, const char* button, int held = 1) {
    return std::to_string(turn) + " mouse move " + std::to_string(at.x) + " " +
           std::to_string(at.y) + "\n" + std::to_string(turn + 1) + " mouse down " + button + "\n" +
           std::to_string(turn + 1 + held) + " mouse up " + button + "\n";
}

std::string press(int turn, const char* key, int held = 1) {
    return std::to_string(turn) + " key down " + key + "\n" + std::to_string(turn + held) +
           " key up " + key + "\n";
}

// The civilian station k's persuader goes for: the nearest its scanner reaches that no
// station before it took; -1 when none is left.
int own_civilian(int k) {
    std::vector<bool> taken(std::size(fixtures::kDemoNetworkCivilians), false);
    int chosen = -1;
    for (int s = 0; s <= k; ++s) {
        chosen = -1;
        double nearest = 0;
        for (size_t c = 0; c < taken.size(); ++c) {
            const MapPoint at = cell_middle(fixtures::kDemoNetworkCivilians[c]);
            const double d =
                std::hypot(at.x - first_agent_start(s).x, at.z - first_agent_start(s).z);
            if (taken[c] || !clickable(scanner_pixel(s, at)) || (chosen >= 0 && d >= nearest))
                continue;
            chosen = static_cast<int>(c);
            nearest = d;
        }
        if (chosen >= 0) taken[static_cast<size_t>(chosen)] = true;
    }
    return chosen;
}

// Where station k sends its first agent: towards its partner's first agent.
ScreenPoint walk_towards_partner(int k) {
    return on_scanner(k, first_agent_start(k ^ 1));
}

// The turns of a station's script.
constexpr int kPickUpTurn = 110, kPersuadeTurn = 250, kFireTurn = 460;

// Each station orders its own squad: the first agent walks onto the weapon lying by the start
// and picks it up (the use key); the fourth walks to the station's own civilian and draws the
// persuader there; then the first agent walks towards the partner station's (k ^ 1), whose
// first agent comes the other way, draws its gun (or the weapon of the key given) and fires at
// the place the partner's agent walked to, in three short bursts (the button held as long as
// given).
std::string station_script(int k, const char* weapon_key = "5", int fire_held = 1) {
    std::string script = "# station " + std::to_string(k) + "\n";
    script += click(60, kWeaponInView, "left");
    script += press(kPickUpTurn, "LEFT_CTRL", 4);
    script += press(140, "4");
    if (const int c = own_civilian(k); c >= 0)
        script +=
            click(150, on_scanner(k, cell_middle(fixtures::kDemoNetworkCivilians[c])), "left");
    script += press(kPersuadeTurn, "6");
    script += press(280, "1");
    script += click(290, walk_towards_partner(k), "left");
    script += press(294, weapon_key);
    const MapPoint partner = scanner_place(k ^ 1, walk_towards_partner(k ^ 1));
    for (int turn = kFireTurn; turn < kFireTurn + 45; turn += 15)
        script += click(turn, on_scanner(k, partner), "right", fire_held);
    return script;
}

// What a station's agent log shows of its own squad: the orders its keys and mouse gave, how
// far its first agent went, each agent's health, weapons and life at the first and last
// turns and its lowest health, and the turns in which someone followed the squad.
struct AgentState {
    int health = 0;
    unsigned weapons = 0;
    int alive = 0;
};

struct OwnSquad {
    int orders = 0;
    int first_agent_moved = 0;  // map units along x and z
    AgentState first[4], last[4];
    int lowest_health[4] = {};  // agents heal: a wound shows in the lowest
    bool seen[4] = {};
    int follower_turns = 0;
};

void read_agent_state(std::istringstream& words, int slot, OwnSquad& squad) {
    // After the word "health".
    std::string weapons, alive;
    AgentState state;
    if (!(words >> state.health >> weapons >> state.weapons >> alive >> state.alive)) return;
    if (!squad.seen[slot] || state.health < squad.lowest_health[slot])
        squad.lowest_health[slot] = state.health;
    if (!squad.seen[slot]) squad.first[slot] = state;
    squad.seen[slot] = true;
    squad.last[slot] = state;
}

OwnSquad read_agent_log(const fs::path& log) {
    OwnSquad squad;
    std::ifstream in(log);
    bool started = false;
    int x0 = 0, z0 = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string turn, n, what, at;
        int slot = -1, x = 0, z = 0;
        if (!(words >> turn >> n >> what)) continue;
        if (what == "slot") ++squad.orders;
        if (what == "follower") ++squad.follower_turns;
        if (what != "agent" || !(words >> slot >> at) || slot < 0 || slot > 3) continue;
        if (at == "health") {
            read_agent_state(words, slot, squad);
            continue;
        }
        if (at != "at" || !(words >> x >> z) || slot != 0) continue;
        if (!started) x0 = x, z0 = z, started = true;
        squad.first_agent_moved =
            std::max(squad.first_agent_moved, std::abs(x - x0) + std::abs(z - z0));
    }
    return squad;
}

// Some player's debrief numbers were not all zero.
bool some_tally_counted(const std::vector<std::string>& tallies) {
    for (const std::string& line : tallies) {
        const size_t kills = line.find(" kills ");
        if (kills == std::string::npos) continue;
        std::istringstream numbers(line.substr(kills + 7));
        for (std::string word; numbers >> word;)
            if (word != "0" && word != "lost" && word != "persuaded" && word != "score")
                return true;
    }
    return false;
}

std::vector<std::string> mission_lines(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("mission ", 0) == 0) lines.push_back(line);
    return lines;
}

// The weapon lying by each start point, which the first agents pick up.
constexpr unsigned kLyingWeaponBit = 1u << 1;

bool some_agent_hurt(const OwnSquad& squad) {
    for (int slot = 0; slot < 4; ++slot)
        if (squad.seen[slot] && squad.lowest_health[slot] < squad.first[slot].health) return true;
    return false;
}

// What station k's agent log, and its partner's, show of its script's orders: the first agent
// carries the weapon it picked up, the persuaded civilian follows the squad, and the partner's
// squad was hurt by the shots.
void expect_orders_took_effect(int k, const std::vector<OwnSquad>& squads) {
    const OwnSquad& own = squads[static_cast<size_t>(k)];
    EXPECT_FALSE(own.first[0].weapons & kLyingWeaponBit);
    EXPECT_TRUE(own.last[0].weapons & kLyingWeaponBit);
    // The scanner of a camera that stays at the start reaches the partner's squad and a
    // civilian of the station's own for the first pair only; the others' orders are given as
    // well, but only the first pair's are sure to reach, and among eight squads others come
    // between them: the whole run's followers and wounds are checked below.
    if (k > 1 || squads.size() > 4) return;
    EXPECT_GT(own.follower_turns, 0);
    EXPECT_TRUE(some_agent_hurt(squads[static_cast<size_t>(k ^ 1)]));
}

struct MissionRun {
    int stations;
    bool long_run;  // only with STATION_TURNS given (ctest -L long)
};

class StationsPlayTogetherTheNetworkMission : public StationsTest,
                                              public ::testing::WithParamInterface<MissionRun> {};

TEST_P(StationsPlayTogetherTheNetworkMission, EachOrdersItsOwnSquadAndAllAgreeOnEveryTurn) {
    if (GetParam().long_run && std::getenv("STATION_TURNS") == nullptr)
        GTEST_SKIP() << "a long run: ctest -L long";
    StationSetup setup;
    setup.stations = GetParam().stations;
    setup.turns = station_programs::turns_asked("STATION_TURNS", kMissionTurns);
    setup.network_mission = true;
    for (int k = 0; k < setup.stations; ++k) std::ofstream(file(".script", k)) << station_script(k);
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    EXPECT_EQ(host.digests.size(), host.checksums.size());
    std::vector<OwnSquad> squads;
    for (int k = 0; k < setup.stations; ++k) squads.push_back(read_agent_log(file(".agents", k)));
    for (int k = 0; k < setup.stations; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        const StationResult& r = results[static_cast<size_t>(k)];
        expect_in_step_with_the_host(r, host);
        EXPECT_EQ(r.output.find("Timed Out"), std::string::npos);
        // Every station has a squad of its own: none finds its agents gone at the start.
        const fs::path log = fs::exists(file(".log", k)) ? file(".log", k) : file(".log.tmp", k);
        EXPECT_TRUE(mission_lines(log).empty());
        // The station's own input ordered its own squad, which went where it was sent.
        const OwnSquad& squad = squads[static_cast<size_t>(k)];
        // A short run (the sanitizer build's) ends soon after the first click's walk.
        EXPECT_GE(squad.orders, setup.turns >= kScriptTurns ? 3 : 1);
        EXPECT_GT(squad.first_agent_moved, 256);
        if (setup.turns >= kScriptTurns) expect_orders_took_effect(k, squads);
    }
    // The scripts' persuasions and shots reach the debrief's numbers, the same on every
    // station (checked above).
    if (setup.turns >= kScriptTurns) {
        EXPECT_TRUE(some_tally_counted(host.tallies));
        EXPECT_TRUE(std::any_of(squads.begin(), squads.end(),
                                [](const OwnSquad& s) { return s.follower_turns > 0; }));
        EXPECT_TRUE(std::any_of(squads.begin(), squads.end(), some_agent_hurt));
    }
}

INSTANTIATE_TEST_SUITE_P(TwoFourEight, StationsPlayTogetherTheNetworkMission,
                         ::testing::Values(MissionRun{2, false}, MissionRun{4, true},
                                           MissionRun{8, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.stations) + "Stations";
                         });

// A host that chooses its mission with -m has played it alone first, as a single-player
// start does; the joining station has not. Their worlds are one all the same, from the first
// turn on: deep digests included, for every mission of the demo's.
class StationsPlayTheHostsChoice : public StationsTest,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(StationsPlayTheHostsChoice, TheHostsWorldIsTheJoiningStationsFromTheFirstTurn) {
    StationSetup setup;
    setup.turns = 60;
    setup.drop_percent = 0;
    setup.host_mission = GetParam();
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    ASSERT_GE(host.digests.size(), 50u) << host.output;
    EXPECT_EQ(host.digests.front().rfind("0 ", 0), 0u);
    expect_in_step_with_the_host(results[1], host);
    EXPECT_EQ(results[1].output.find("Timed Out"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryDemoMission, StationsPlayTheHostsChoice, ::testing::Range(1, 7),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

// A joining station started with a mission of its own (-m) loads that mission's level alone
// before it joins, and then plays the host's choice: its world is the host's all the same,
// from the first turn on, deep digests included.
class StationsJoinFromAnotherMission : public StationsTest,
                                       public ::testing::WithParamInterface<int> {};

TEST_P(StationsJoinFromAnotherMission, TheJoiningStationsWorldIsTheHostsFromTheFirstTurn) {
    StationSetup setup;
    setup.turns = 60;
    setup.drop_percent = 0;
    setup.host_mission = fixtures::kDemoNetworkMission;
    setup.joining_mission = GetParam();
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    ASSERT_GE(host.digests.size(), 50u) << host.output;
    EXPECT_EQ(host.digests.front().rfind("0 ", 0), 0u);
    expect_in_step_with_the_host(results[1], host);
}

INSTANTIATE_TEST_SUITE_P(EveryOtherDemoMission, StationsJoinFromAnotherMission,
                         ::testing::Range(1, static_cast<int>(fixtures::kDemoNetworkMission)),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });

// Stations started from the command line without -m take their mission from the host, and
// show it all the same, with the title picture or without it (-q), on either screen: each
// plays in the mode its switches ask for (640 x 480 with -h, else 320 x 200), and its window
// draws the mission, so that a screenshot taken in play is written, of that size, lit, with
// the panel of its squad. The joining station plays the network mission, where it has a
// squad; a host without -m plays the first mission, where only the host has one.
struct ShownMission {
    const char* name;
    const char* switches;
    int32_t width, height;
    int host_mission;  // 0: none given
};

void PrintTo(const ShownMission& m, std::ostream* out) {
    *out << '"' << m.switches << "\" host mission " << m.host_mission;
}

class StationsShowTheirMission : public StationsTest,
                                 public ::testing::WithParamInterface<ShownMission> {};

// The pixels of a shot whose colour is not black.
size_t lit_pixels(const fixtures::Shot& shot) {
    size_t lit = 0;
    for (uint8_t p : shot.pixels) {
        const size_t at = size_t{p} * 3;
        if (at + 2 < shot.colours.size() &&
            (shot.colours[at] | shot.colours[at + 1] | shot.colours[at + 2]) != 0)
            ++lit;
    }
    return lit;
}

// A pixel of the first agent's icon on the panel, at its place on the small screen and on the
// large one.
bool shows_first_agent_icon(const fixtures::Shot& shot) {
    constexpr uint8_t kIconColour = 216;
    const bool high = shot.width == 640;
    const size_t at = static_cast<size_t>((high ? 36 : 17) * shot.width + (high ? 40 : 24));
    return at < shot.pixels.size() && shot.pixels[at] == kIconColour;
}

TEST_P(StationsShowTheirMission, InTheModeTheirSwitchesAskFor) {
    const ShownMission& shown = GetParam();
    StationSetup setup;
    setup.turns = 40;
    setup.drop_percent = 0;
    setup.host_mission = shown.host_mission;
    setup.switches = shown.switches;
    setup.shot_turn = 20;
    setup.own_folders = true;
    const std::vector<StationResult> results = play(setup);
    expect_in_step_with_the_host(results[1], results[0]);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        const StationResult& r = results[static_cast<size_t>(k)];
        EXPECT_EQ(r.output.find("could not be written"), std::string::npos) << r.output;
        const std::vector<fixtures::Shot> shots = fixtures::shots_in(own_folder(k) / "tmp");
        ASSERT_EQ(shots.size(), 1u) << r.output;
        EXPECT_EQ(shots[0].width, shown.width);
        EXPECT_EQ(shots[0].height, shown.height);
        // The city and the panel, not a black window: most of the picture has colour.
        EXPECT_GT(lit_pixels(shots[0]), shots[0].pixels.size() / 2);
        if (k == 0 || shown.host_mission != 0) {
            EXPECT_TRUE(shows_first_agent_icon(shots[0]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WithAndWithoutTheTitle, StationsShowTheirMission,
    ::testing::Values(ShownMission{"NoTitle", "-q", 320, 200, fixtures::kDemoNetworkMission},
                      ShownMission{"Title", "", 320, 200, fixtures::kDemoNetworkMission},
                      ShownMission{"NoTitleLarge", "-q -h", 640, 480,
                                   fixtures::kDemoNetworkMission},
                      ShownMission{"TitleLarge", "-h", 640, 480, fixtures::kDemoNetworkMission},
                      ShownMission{"NoTitleNoMission", "-q", 320, 200, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The most flamer flames a station's agent log saw alight at once.
int most_flames(const fs::path& log) {
    std::ifstream in(log);
    int most = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(" flames ");
        if (at != std::string::npos) most = std::max(most, std::stoi(line.substr(at + 8)));
    }
    return most;
}

// The first agents fire their flamers (the third weapon once the lying minigun is picked up)
// in place of their guns: both stations' streams and what they burn stay in step.
TEST_F(StationsTest, TheFirstAgentsFlamersBurnInStepOnTwoStations) {
    StationSetup setup;
    setup.turns = station_programs::turns_asked("STATION_TURNS", kMissionTurns);
    setup.network_mission = true;
    for (int k = 0; k < 2; ++k) std::ofstream(file(".script", k)) << station_script(k, "7", 12);
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    expect_in_step_with_the_host(results[1], host);
    if (setup.turns < kScriptTurns) return;
    EXPECT_GT(most_flames(file(".agents", 0)), 0);
    EXPECT_EQ(most_flames(file(".agents", 1)), most_flames(file(".agents", 0)));
}

// A settings file for a player whose controllers drive two agents each of their own (the
// controller count 1): its other agents start dead in a network game. The rest are the
// defaults; no pad is chosen.
void write_two_controller_settings(const fs::path& file) {
    std::string bytes(126, '\0');
    const auto put_word = [&bytes](size_t at, unsigned value) {
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    bytes[93] = 1;                                                           // the controller count
    for (size_t agent = 0; agent < 4; ++agent) put_word(94 + 2 * agent, 1);  // mouse and keys
    put_word(102, 322);                                                      // the volumes
    put_word(104, 322);
    put_word(106, 228);
    bytes[108] = bytes[109] = bytes[111] = 1;  // lights, film frames, low effect detail
    bytes[114] = 5;                            // the perspective view
    bytes[117] = 2;                            // the CD track
    bytes[118] = 1;                            // the music
    std::ofstream(file, std::ios::binary) << bytes;
}

// Each station's controller count is its own player's, on every station: the joining
// station's two controllers field two agents of its squad, the host's whole squad plays, and
// both stations agree on every turn.
TEST_F(StationsTest, EachStationsControllerCountGoesToItsOwnPlayer) {
    write_two_controller_settings(demo() / "qdata" / "savegame" / "P1.ini");
    StationSetup setup;
    setup.stations = 2;
    setup.turns = 100;
    setup.network_mission = true;
    for (int k = 0; k < 2; ++k) std::ofstream(file(".script", k)) << station_script(k);
    const std::vector<StationResult> results = play(setup);
    expect_in_step_with_the_host(results[1], results[0]);
    const OwnSquad host = read_agent_log(file(".agents", 0));
    const OwnSquad joiner = read_agent_log(file(".agents", 1));
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE("agent " + std::to_string(slot));
        ASSERT_TRUE(host.seen[slot] && joiner.seen[slot]);
        EXPECT_EQ(host.first[slot].alive, 1);
        EXPECT_EQ(joiner.first[slot].alive, slot <= 1 ? 1 : 0);
    }
}

// The first agent self-destructs (Alt and the self-destruct key, D), and its blast takes the
// squad standing beside it.
std::string self_destruct_script() {
    return press(20, "1") + "24 key down LEFT_ALT\n" + press(25, "D") + "27 key up LEFT_ALT\n";
}

// A station whose squad is all dead has lost: it says so once, and watches the others play on
// in step with them to the end.
TEST_F(StationsTest, AStationWhoseSquadIsDeadLosesAndTheOthersPlayOn) {
    StationSetup setup;
    setup.stations = 2;
    setup.turns = 150;
    setup.network_mission = true;
    std::ofstream(file(".script", 0)) << station_script(0);
    std::ofstream(file(".script", 1)) << self_destruct_script();
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        const StationResult& r = results[static_cast<size_t>(k)];
        expect_in_step_with_the_host(r, host);
    }
    const auto log = [this](int k) {
        return fs::exists(file(".log", k)) ? file(".log", k) : file(".log.tmp", k);
    };
    EXPECT_TRUE(mission_lines(log(0)).empty());
    const std::vector<std::string> lost = mission_lines(log(1));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(
        lost[0].rfind("mission " + std::to_string(fixtures::kDemoNetworkMission) + " lost", 0), 0u);
}

// The host's agent throws a grenade in the demo's first mission (the script of the end-to-end
// play): on both stations it flies and lands on the same turns and its blast kills the same
// people, every turn's world the same.
TEST_F(StationsTest, AGrenadeThrownAtOneStationFliesAndKillsTheSameOnBoth) {
    StationSetup setup;
    setup.stations = 2;
    setup.turns = 200;
    setup.scripted = true;
    // Without its last line: the stations end together, after the turns asked.
    std::ifstream grenade(std::string(INPUT_SCRIPTS) + "/throw_grenade.txt");
    std::ofstream host_script(file(".script", 0));
    for (std::string line; std::getline(grenade, line);)
        if (line.find(" quit") == std::string::npos) host_script << line << "\n";
    host_script.close();
    std::ofstream(file(".script", 1)) << "# the joining station watches\n";
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    expect_in_step_with_the_host(results[1], host);
    // The host's agent log: the grenade in the air, then the dead round where it came down.
    std::ifstream in(file(".agents", 0));
    int up = -1, down = -1, dead_at_landing = -1, dead_after = 0;
    for (std::string line; std::getline(in, line);) {
        int turn = 0, dead = 0, burning = 0, crazy = 0, knocked_out = 0, thrown = 0;
        if (std::sscanf(line.c_str(),
                        "turn %d people dead %d burning %d crazy %d knocked_out %d thrown %d",
                        &turn, &dead, &burning, &crazy, &knocked_out, &thrown) != 6)
            continue;
        if (thrown > 0 && up < 0) up = turn;
        if (thrown == 0 && up >= 0 && down < 0) {
            down = turn;
            dead_at_landing = dead;
        }
        dead_after = dead;
    }
    EXPECT_GT(up, 0) << "the grenade left the hand";
    EXPECT_GT(down, up) << "and came down";
    EXPECT_GT(dead_after, dead_at_landing) << "its blast killed";
}

constexpr int kH = 35, kI = 23, kReturn = 28;  // the keys' scan codes

// The chat keys a station's agent log shows it sent, one chat-key order a key.
std::vector<int> chat_keys_in(const fs::path& agent_log) {
    constexpr int kChatKeyOrder = 55;
    std::vector<int> keys;
    std::ifstream log(agent_log);
    for (std::string line; std::getline(log, line);) {
        int turn = 0, slot = 0, order = 0, key = 0;
        if (std::sscanf(line.c_str(), "turn %d slot %d order %d thing %d", &turn, &slot, &order,
                        &key) == 4 &&
            order == kChatKeyOrder)
            keys.push_back(key);
    }
    return keys;
}

// The squad slot of the agent a station's agent log last shows selected; -1 for none.
int last_selected_agent(const fs::path& agent_log) {
    std::ifstream log(agent_log);
    int selected = -1;
    for (std::string line; std::getline(log, line);) {
        int turn = 0, slot = 0, x = 0, z = 0, chosen = 0;
        if (std::sscanf(line.c_str(), "turn %d agent %d at %d %d selected %d", &turn, &slot, &x, &z,
                        &chosen) == 5 &&
            chosen == 1)
            selected = slot;
    }
    return selected;
}

// A chat line typed at the joining station (Return, H, I, Return) goes out as that station's
// chat-key orders, one a key, and the stations stay in step.
TEST_F(StationsTest, AChatLineGoesOutAsTheTypingStationsKeys) {
    StationSetup setup;
    setup.stations = 2;
    setup.turns = 100;
    setup.network_mission = true;
    std::ofstream(file(".script", 0)) << station_script(0);
    fs::copy_file(std::string(INPUT_SCRIPTS) + "/network_chat.txt", file(".script", 1));
    const std::vector<StationResult> results = play(setup);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        expect_in_step_with_the_host(results[static_cast<size_t>(k)], results[0]);
    }
    const auto chat_keys = [&](int k) { return chat_keys_in(file(".agents", k)); };
    EXPECT_EQ(chat_keys(1), (std::vector<int>{kH, kI, kReturn}));
    EXPECT_TRUE(chat_keys(0).empty());
}

// With another agent of the squad selected than the first, Return still closes the chat
// entry it sent: the keys after it are the mission's again (here, choosing the first agent),
// not more of the line.
TEST_F(StationsTest, AfterAChatLineTheKeysAreTheMissionsWhicheverAgentIsSelected) {
    StationSetup setup;
    setup.stations = 2;
    setup.turns = 100;
    setup.network_mission = true;
    std::ofstream(file(".script", 0)) << station_script(0);
    std::ofstream(file(".script", 1)) << "# the third agent, a chat line, then the first agent\n" +
                                             press(20, "3") + press(30, "ENTER") + press(33, "H") +
                                             press(35, "I") + press(38, "ENTER") + press(50, "1");
    const std::vector<StationResult> results = play(setup);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        expect_in_step_with_the_host(results[static_cast<size_t>(k)], results[0]);
    }
    EXPECT_EQ(chat_keys_in(file(".agents", 1)), (std::vector<int>{kH, kI, kReturn}));
    EXPECT_EQ(last_selected_agent(file(".agents", 1)), 0);
}

// The stations play beside a stranger on their socket that sends the last joining station's
// fellows copies of the host's adverts once it plays: every station plays on with its host, in
// step, and none is taken for timed out. The stations' results, the host's first.
std::vector<StationResult> StationsTest::expect_every_station_plays_on_beside(
    const StationSetup& setup, AdvertForger::Sends sends) {
    AdvertForger forger(static_cast<uint16_t>(setup.socket), file(".log.tmp", setup.stations - 1),
                        sends);
    const std::vector<StationResult> results = play(setup);
    forger.stop();
    EXPECT_GT(forger.sent(), 0u);
    const StationResult& host = results[0];
    EXPECT_GE(host.checksums.size(), static_cast<size_t>(setup.turns) - 10);
    for (const StationResult& r : results) {
        EXPECT_EQ(r.output.find("Timed out"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Timed Out"), std::string::npos) << r.output;
        expect_in_step_with_the_host(r, host);
    }
    return results;
}

// A stranger on the session's socket sends the joining station damaged copies of the host's
// advert during play, from an address of its own: the joining station plays on with its host.
TEST_F(StationsTest, ForgedAdvertsFromAnotherAddressLeaveTheJoinerPlaying) {
    StationSetup setup;
    setup.stations = 2;
    setup.turns = kShortTurns;
    setup.drop_percent = 0;
    expect_every_station_plays_on_beside(setup, AdvertForger::Sends::kDamagedCopies);
}

// The host's first advert (itself alone, turn 0) comes again during play, late, to the
// joining stations, from the host's own socket, one a turn for 40 turns (its program is asked
// to send it); and from another port of the host's machine comes the host's advert as it
// would tell each joining station that it was dropped. Every station plays on.
TEST_F(StationsTest, ALateCopyOfTheHostsFirstAdvertLeavesEveryStationPlaying) {
    StationSetup setup;
    setup.stations = 3;
    setup.turns = 150;
    setup.drop_percent = 0;
    setup.host_environment = "GAME_IPX_LATE_ADVERT=30 ";
    const std::vector<StationResult> results =
        expect_every_station_plays_on_beside(setup, AdvertForger::Sends::kFromAnotherPort);
    EXPECT_NE(results[0].output.find("the host sends its first advert again"), std::string::npos)
        << results[0].output;
}

// The stations left after the victim's end: each ended well, reported the victim out and
// played the setup's turns with no check error, and both played alike.
void expect_the_others_played_on(const std::vector<StationResult>& results, int turns) {
    for (int k : {0, 1}) {
        SCOPED_TRACE("station " + std::to_string(k));
        const StationResult& r = results[static_cast<size_t>(k)];
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(" Player >P2< Has Timed Out"), std::string::npos) << r.output;
        EXPECT_GE(r.checksums.size(), static_cast<size_t>(turns));
        EXPECT_EQ(r.output.find("CHECK ERROR"), std::string::npos);
    }
    expect_alike_while_both_played(results[0], results[1]);
}

// A joining station's window is closed in play: it says it leaves, and the others drop it at
// once and play on in step. The exchange's time-out, 15 s, would hold them up: by the host's
// own clock, which runs only as the host does, it is to have waited for the closed station
// well within that since the last turn it played.
TEST_F(StationsTest, AStationClosedMidGameIsDroppedAtOnceAndTheOthersGoOn) {
    constexpr long kTimeOut = 1500;  // hundredths of the host's clock
    StationSetup setup;
    setup.stations = 3;
    setup.turns = 150;
    setup.drop_percent = 0;
    setup.victim = 2;
    setup.victim_turns = 40;
    setup.victim_signal = "TERM";
    setup.drops_timed = true;
    const std::vector<StationResult> results = play(setup);
    expect_the_others_played_on(results, setup.turns);
    // The closed station is the first the host drops (the other station ends with the host,
    // after it, and may be dropped last).
    const std::vector<Dropped> dropped = dropped_in(file(".agents", 0));
    ASSERT_FALSE(dropped.empty()) << read_all(file(".agents", 0));
    EXPECT_GE(dropped[0].turn, setup.victim_turns);
    EXPECT_LT(dropped[0].waited, kTimeOut / 2) << "the host waited for the closed station";
}

// A joining station's player quits with Shift and Esc: the quit is an order of its turn, which
// every station applies, the leaving one too, and its last turn's lines (checksum, deep digest
// and the debrief's numbers) are the others' of that turn. The others play on in step.
TEST_F(StationsTest, AStationThatQuitsWritesTheOthersLinesToItsLastTurn) {
    StationSetup setup;
    setup.stations = 3;
    setup.turns = 200;
    setup.drop_percent = 0;
    setup.network_mission = true;
    for (int k : {0, 1}) std::ofstream(file(".script", k)) << "# plays on\n";
    std::ofstream(file(".script", 2))
        << "100 key down LEFT_SHIFT\n" + press(102, "ESC") + "105 key up LEFT_SHIFT\n";
    const std::vector<StationResult> results = play(setup);
    const StationResult& host = results[0];
    expect_in_step_with_the_host(results[1], host);
    const StationResult& leaver = results[2];
    EXPECT_EQ(leaver.exit_code, 0) << leaver.output;
    ASSERT_GE(leaver.digests.size(), 100u);
    ASSERT_LT(leaver.digests.size(), host.digests.size());
    const auto first = [](const std::vector<std::string>& lines, size_t n) {
        return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(n));
    };
    EXPECT_EQ(leaver.checksums, first(host.checksums, leaver.checksums.size()));
    EXPECT_EQ(leaver.digests, first(host.digests, leaver.digests.size()));
    const std::string last = turn_of(leaver.checksums.back());
    std::vector<std::string> host_tallies;
    for (const std::string& line : host.tallies)
        if (std::stol(tally_turn(line)) <= std::stol(last)) host_tallies.push_back(line);
    EXPECT_EQ(leaver.tallies, host_tallies);
}

TEST_F(StationsTest, AStationKilledMidGameIsReportedAndTheOthersGoOn) {
    StationSetup setup;
    setup.stations = 3;
    setup.turns = 150;
    setup.drop_percent = 0;
    setup.victim = 2;
    setup.victim_turns = 40;
    const std::vector<StationResult> results = play(setup);
    expect_the_others_played_on(results, setup.turns);
    const std::vector<std::string>& victim = results[2].checksums;
    ASSERT_GE(victim.size(), 40u);
    EXPECT_TRUE(std::equal(victim.begin(), victim.end(), results[0].checksums.begin()));
    const std::vector<std::string>& victim_digests = results[2].digests;
    EXPECT_TRUE(
        std::equal(victim_digests.begin(), victim_digests.end(), results[0].digests.begin()));
}

TEST_F(StationsTest, AStationOutOfStepIsReportedAndEveryStationRestarts) {
    make_odd_demo();
    StationSetup setup;
    setup.stations = 3;
    setup.turns = 30;
    setup.drop_percent = 0;
    setup.odd_station = 2;
    const std::vector<StationResult> results = play(setup);
    for (int k : {0, 1}) {
        SCOPED_TRACE("station " + std::to_string(k));
        const std::string& out = results[static_cast<size_t>(k)].output;
        const size_t out_of_sync = out.find(" Player >P2< is out of sync");
        ASSERT_NE(out_of_sync, std::string::npos) << out;
        EXPECT_NE(out.find(" CHECK ERROR ", out_of_sync), std::string::npos) << out;
    }
    const std::string& odd = results[2].output;
    EXPECT_NE(odd.find(" CHECK ERROR "), std::string::npos) << odd;
    EXPECT_EQ(odd.find("out of sync"), std::string::npos) << odd;
    // The two stations in step start the mission again alike, each time, and play on alike.
    EXPECT_GE(results[0].checksums.size(), 20u);
    EXPECT_EQ(results[0].checksums, results[1].checksums);
    EXPECT_EQ(results[0].digests, results[1].digests);
}

}  // namespace
