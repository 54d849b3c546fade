// Two game programs play the demo mission over a serial line (a pseudo-terminal pair that
// one of them makes) or over the parallel-link stand-in, and write their world checksum of
// every turn to a digest log: the two logs must agree turn by turn, also when the line loses
// and damages bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screenshot_files.h"
#include "tests/net/station_programs.h"

namespace {

namespace fs = std::filesystem;

using station_programs::Dropped;
using station_programs::dropped_in;
using station_programs::kHangSeconds;
using station_programs::read_all;

// On a link that loses data the game's clock runs this many times real time while a station
// waits, as in the other stations tests: a frame lost on the noisy line or the lossy cable is
// sent again after a tenth of its real wait. (The links give a silent peer up after 30 s and
// 15 s of game time: 3 s and 1.5 s here, 7.5 s and 3.75 s in the slower sanitizer build.) A
// clean line waits on no time-out: its play keeps the real clock.
#ifdef GAME_SANITIZE
constexpr int kLossyTimeScale = 4;
#else
constexpr int kLossyTimeScale = 10;
#endif
const std::string kLossyClock = " GAME_SERIAL_TIME_SCALE=" + std::to_string(kLossyTimeScale) +
                                " GAME_PARALLEL_TIME_SCALE=" + std::to_string(kLossyTimeScale);

// LINK_TURNS makes the runs as long as asked (the long run plays 2,000 turns).
int turns_to_play(int fallback) {
    return station_programs::turns_asked("LINK_TURNS", fallback);
}

std::vector<std::string> checksum_lines(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string turn, n, checksum, value;
        if (words >> turn >> n >> checksum >> value && turn == "turn")
            lines.push_back(n + " " + value);
    }
    return lines;
}

// A cable of its own for each run of the test, so that runs side by side do not meet.
int cable_port() {
    return 20000 + static_cast<int>(getpid() % 20000);
}

struct LinkRun {
    std::string link;                // --link word
    int cable = 0;                   // the parallel cable's port; 0 on a serial line
    std::string host_env, join_env;  // each station's own settings
    std::string shared_env;
    int turns;
    std::string switches;  // given to both stations
    int shot_turn = 0;     // when not 0: each station takes a screenshot then, in its own folder
    bool host_killable = false;  // the host's program is the shell's own ($! names it)
    int time_scale = 1;          // of the links' waits (kLossyClock: kLossyTimeScale)
};

class LinkStationsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fixtures::write_demo_data(demo())); }

    fs::path demo() const { return dir_ / "demo"; }
    fs::path file(const char* kind, int station) const {
        return dir_ / ("s" + std::to_string(station) + kind);
    }
    std::string line_path() const { return (dir_ / "line").string(); }

    fs::path own_folder(int k) const { return dir_ / ("station" + std::to_string(k)); }

    std::string station(const LinkRun& run, int k) const {
        const std::string role = k == 0 ? "--host DUO" : "--join DUO";
        const fs::path where = run.shot_turn != 0 ? own_folder(k) : demo();
        const std::string shot =
            run.shot_turn != 0 ? " GAME_INPUT_SCRIPT='" + file(".shot", k).string() + "'" : "";
        const std::string run_game =
            k == 0 && run.host_killable
                ? "exec"
                : station_programs::station_bounds(station_programs::hang_seconds(run.turns),
                                                   run.time_scale);
        return "(cd '" + where.string() + "' && " + (k == 0 ? run.host_env : run.join_env) + shot +
               " GAME_DIGEST_LOG='" + file(".log", k).string() + "' " + run_game + " '" +
               GAME_BINARY + "' --link " + run.link + " " + role + " -sP" + std::to_string(k) +
               " " + run.switches + " > '" + file(".out", k).string() + "' 2>&1; echo $? > '" +
               file(".rc", k).string() + "')";
    }

    // A station whose shell process is the game itself, so that a signal reaches it; or, under
    // bounds (station_programs::station_bounds), their time limit, which passes a signal on.
    std::string exec_station(const LinkRun& run, int k, const std::string& bounds = "") const {
        const std::string role = k == 0 ? "--host DUO" : "--join DUO";
        return "(cd '" + demo().string() + "' && " + (k == 0 ? run.host_env : run.join_env) +
               " GAME_DIGEST_LOG='" + file(".log", k).string() + "' GAME_AGENT_LOG='" +
               file(".agents", k).string() + "' exec " + (bounds.empty() ? "" : "env " + bounds) +
               "'" + GAME_BINARY + "' --link " + run.link + " " + role + " -sP" +
               std::to_string(k) + " " + run.switches + " > '" + file(".out", k).string() +
               "' 2>&1)";
    }

    // Waits for the host to make the line (or touch it, over the parallel link).
    std::string line_made() const {
        return station_programs::wait_until("[ -e '" + line_path() + "' ]") + "sleep 0.3; ";
    }

    std::string settings(const LinkRun& run) const {
        return "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_QUIT_AFTER_TURNS=" +
               std::to_string(run.turns) + " " + run.shared_env + "; ";
    }

    // The host starts first; the joining station, once the host has made the serial line or
    // holds its station of the cable (the first, at the cable's port and 1): the joining
    // station's search for the session lasts some seconds of real time, and a busy machine may
    // be slow to start the host's program.
    void play(const LinkRun& run) {
        for (int k = 0; k < 2 && run.shot_turn != 0; ++k) {
            ASSERT_TRUE(fixtures::write_demo_data(own_folder(k)));
            std::ofstream(file(".shot", k)) << run.shot_turn << " shot\n";
        }
        const std::string host_there = run.cable ? station_programs::port_bound(run.cable + 1)
                                                 : "[ -e '" + line_path() + "' ]";
        const std::string script = settings(run) + station(run, 0) + " & " +
                                   station_programs::wait_until(host_there) + "sleep 0.3; " +
                                   station(run, 1) + " & wait";
        ASSERT_EQ(station_programs::run_script(script), 0);
    }

    void expect_agreement(int turns) {
        std::vector<std::string> logs[2];
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("station " + std::to_string(k));
            const std::string out = read_all(file(".out", k));
            int rc = -1;
            std::ifstream(file(".rc", k)) >> rc;
            EXPECT_EQ(rc, 0) << out;
            EXPECT_EQ(out.find("CHECK ERROR"), std::string::npos) << out;
            logs[k] = checksum_lines(file(".log", k));
            EXPECT_GE(logs[k].size(), static_cast<size_t>(turns) - 10);
        }
        EXPECT_EQ(logs[0], logs[1]);
    }

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
};

TEST_F(LinkStationsTest, TwoStationsAgreeOverAPseudoTerminalPair) {
    LinkRun run;
    run.link = "com1";
    run.host_env = "GAME_COM1='pty:" + line_path() + "'";
    run.join_env = "GAME_COM1='" + line_path() + "'";
    run.turns = turns_to_play(300);
    play(run);
    expect_agreement(run.turns);
}

// The two command lines pasted at once: the joining program starts before the host has made
// the line, and waits for it to come.
TEST_F(LinkStationsTest, AJoiningStationStartedBeforeItsLineWaitsForIt) {
    LinkRun run;
    run.link = "com1";
    run.host_env = "GAME_COM1='pty:" + line_path() + "'";
    run.join_env = "GAME_COM1='" + line_path() + "'";
    run.turns = turns_to_play(50);
    // The host starts once the joining program has started up (its digest log is open).
    const std::string started = file(".log", 1).string() + ".tmp";
    ASSERT_EQ(
        station_programs::run_script(settings(run) + station(run, 1) + " & " +
                                     station_programs::wait_until("[ -e '" + started + "' ]") +
                                     station(run, 0) + " & wait"),
        0);
    expect_agreement(run.turns);
    EXPECT_NE(read_all(file(".out", 1)).find("waiting for the serial line"), std::string::npos);
}

// A joining program whose line does not come gives its start up when asked to (as closing its
// window or Esc asks it), and ends as a quit does.
TEST_F(LinkStationsTest, AStationWaitingForItsLineGivesUpWhenAskedTo) {
    const std::string log = file(".log", 1).string() + ".tmp";
    LinkRun run;
    run.link = "com1";
    run.join_env = "GAME_COM1='" + line_path() + "'";
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy; " + exec_station(run, 1) +
        " & victim=$!; " +
        station_programs::wait_until("[ -e '" + log + "' ] || ! kill -0 $victim 2>/dev/null") +
        "kill -TERM $victim; wait $victim; echo $? > '" + file(".rc", 1).string() + "'";
    ASSERT_EQ(station_programs::run_script(script), 0);
    const std::string out = read_all(file(".out", 1));
    int rc = -1;
    std::ifstream(file(".rc", 1)) >> rc;
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("game: waiting for the serial line"), std::string::npos) << out;
    EXPECT_NE(out.find("game: the network game was given up before it began"), std::string::npos)
        << out;
}

// A station whose peer has gone (its program killed) ends soon after it is asked to quit (as
// closing its window asks it), not when the line's protocol gives the silent peer up, half a
// minute after the peer went. The quit comes while the station waits for its peer: once it has
// played as many turns as its peer did, and a moment after (a wait begun after a quit goes on
// as usual). By its own clock, which runs only as it does, the station is to have given its
// peer up well before the protocol's time since the last turn it played.
struct PeerGone {
    const char* name;
    int gone;  // the station killed; the other is asked to quit
};

class LinkStationsWhosePeerHasGone : public LinkStationsTest,
                                     public ::testing::WithParamInterface<PeerGone> {};

TEST_P(LinkStationsWhosePeerHasGone, EndWhenAskedToQuit) {
    constexpr long kProtocolGivesUp = 3000;  // hundredths of the station's clock
    const int gone = GetParam().gone, left = 1 - gone;
    LinkRun run;
    run.link = "com1";
    run.host_env = "GAME_COM1='pty:" + line_path() + "'";
    run.join_env = "GAME_COM1='" + line_path() + "'";
    run.turns = 100000;
    const std::string bounds[2] = {
        gone == 0 ? "" : station_programs::station_bounds(kHangSeconds, 1),
        gone == 1 ? "" : station_programs::station_bounds(kHangSeconds, 1)};
    const std::string pid = gone == 0 ? "$host" : "$joining",
                      other = gone == 0 ? "$joining" : "$host";
    const auto turns = [this](int k) {
        return "\"$(grep -c '^turn ' '" + file(".log.tmp", k).string() + "' 2>/dev/null)\"";
    };
    const std::string script =
        settings(run) + exec_station(run, 0, bounds[0]) + " & host=$!; " + line_made() +
        exec_station(run, 1, bounds[1]) + " & joining=$!; " +
        station_programs::wait_until(
            station_programs::log_shows_turns(file(".log.tmp", left).string(), 50)) +
        "kill -KILL " + pid + "; " +
        station_programs::wait_until("[ " + turns(left) + " -ge " + turns(gone) +
                                     " ] || ! kill -0 " + other + " 2>/dev/null") +
        "sleep 1; kill -TERM " + other + "; wait " + other + "; echo $? > '" +
        file(".rc", left).string() + "'; wait";
    station_programs::run_script(script);
    const std::string out = read_all(file(".out", left));
    int rc = -1;
    std::ifstream(file(".rc", left)) >> rc;
    EXPECT_EQ(rc, 0) << out;
    EXPECT_GE(checksum_lines(file(".log", left)).size(), 50u);
    EXPECT_NE(out.find(left == 1 ? " Host Connection Lost" : " Has Timed Out"), std::string::npos)
        << out;
    const std::vector<Dropped> dropped = dropped_in(file(".agents", left));
    ASSERT_EQ(dropped.size(), 1u) << read_all(file(".agents", left));
    EXPECT_LT(dropped[0].waited, kProtocolGivesUp / 2)
        << "it waited for its gone peer after it was asked to quit\n"
        << out;
}

INSTANTIATE_TEST_SUITE_P(OverTheSerialLine, LinkStationsWhosePeerHasGone,
                         ::testing::Values(PeerGone{"HostKilled", 0}, PeerGone{"JoiningKilled", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkStationsTest, TwoStationsAgreeOverANoisySerialLine) {
    LinkRun run;
    run.link = "com2";
    run.host_env = "GAME_COM2='pty:" + line_path() + "'";
    run.join_env = "GAME_COM2='" + line_path() + "'";
    run.shared_env = "GAME_SERIAL_DROP_PERMILLE=3 GAME_SERIAL_NOISE_PERMILLE=3" + kLossyClock;
    run.time_scale = kLossyTimeScale;
    run.turns = turns_to_play(200);
    play(run);
    expect_agreement(run.turns);
}

// A parallel cable of the run's own that loses that share of its packets.
LinkRun lossy_cable(int drop_percent, int turns) {
    LinkRun run;
    run.link = "parallel";
    run.cable = cable_port();
    run.shared_env = "GAME_PARALLEL_PORT=" + std::to_string(run.cable) +
                     " GAME_PARALLEL_DROP_PERCENT=" + std::to_string(drop_percent) + kLossyClock;
    run.time_scale = kLossyTimeScale;
    run.turns = turns;
    return run;
}

TEST_F(LinkStationsTest, TwoStationsAgreeOverTheParallelLink) {
    const LinkRun run = lossy_cable(2, turns_to_play(200));
    play(run);
    expect_agreement(run.turns);
}

// Both stations are told to stop at the same turn. The one that has the other's entry of the
// last turn plays it and leaves; the other, whose copy of the leaver's entry the cable lost,
// must still get it (the leaver answers it before it goes) or, failing that, give the leaver up
// as in any turn: each writes that turn, alike. A cable that loses a third of its packets loses
// the last entry of one station in most plays.
TEST_F(LinkStationsTest, TwoStationsAgreeToTheLastTurnOverACableThatLosesMuch) {
    constexpr int kPlays = 5;
    const LinkRun run = lossy_cable(33, 30);
    for (int play_number = 0; play_number < kPlays; ++play_number) {
        SCOPED_TRACE("play " + std::to_string(play_number));
        for (int k = 0; k < 2; ++k)
            for (const char* kind : {".log", ".out", ".rc"}) fs::remove(file(kind, k));
        play(run);
        expect_agreement(run.turns);
    }
}

// The parallel host's program is killed in the middle of the game: the joining station gives
// the silent host up by the game's time-out (15 s), not by its session's (50 s), and ends its
// game (its debrief read, the player's Esc ends its program). Both time-outs count the
// joiner's own clock, which runs only as the joiner waits, so its agent log tells them apart
// however busy the machine: it waited one or the other from the last turn it played.
TEST_F(LinkStationsTest, AParallelJoinerWhoseHostIsKilledEndsItsGameWithinTheTimeOut) {
    constexpr int kGameTimeOut = 1500, kSessionTimeOut = 5000;  // hundredths of its clock
    LinkRun run;
    run.link = "parallel";
    run.cable = cable_port();
    run.shared_env = "GAME_PARALLEL_PORT=" + std::to_string(run.cable);
    run.turns = 20000;  // neither program ends of itself
    run.host_killable = true;
    std::ofstream script(file(".script", 1));
    for (int frame = 40; frame < 400; frame += 40)
        script << "back " << frame << " key down ESC\nback " << frame + 1 << " key up ESC\n";
    script.close();
    run.join_env = "GAME_INPUT_SCRIPT='" + file(".script", 1).string() + "' GAME_AGENT_LOG='" +
                   file(".agents", 1).string() + "'";
    ASSERT_EQ(station_programs::run_script(
                  settings(run) + station(run, 0) + " & victim=$!; " +
                  station_programs::wait_until(station_programs::port_bound(run.cable + 1)) +
                  "sleep 0.3; " + station(run, 1) + " & joining=$!; " +
                  station_programs::wait_until(
                      station_programs::log_shows_turns(file(".log.tmp", 0), 100)) +
                  "kill -9 $victim; wait"),
              0);
    const std::string out = read_all(file(".out", 1));
    int rc = -1;
    std::ifstream(file(".rc", 1)) >> rc;
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find(" Host Connection Lost"), std::string::npos) << out;
    EXPECT_GE(checksum_lines(file(".log", 1)).size(), 90u);
    const std::vector<Dropped> dropped = dropped_in(file(".agents", 1));
    ASSERT_EQ(dropped.size(), 1u) << read_all(file(".agents", 1));
    EXPECT_EQ(dropped[0].player, 0);
    EXPECT_GE(dropped[0].waited, kGameTimeOut);
    EXPECT_LT(dropped[0].waited, (kGameTimeOut + kSessionTimeOut) / 2)
        << "the joiner waited for its host by the session's time-out";
}

// Started without the title picture (-q) and without a mission of their own, both stations
// show the host's mission over either link, each in the mode its switches ask for: a shot
// taken in play is written, of that size, and not black.
struct ShownOverLink {
    const char* name;
    const char* link;
    const char* switches;
    int32_t width, height;
};

class LinkStationsShowTheirMission : public LinkStationsTest,
                                     public ::testing::WithParamInterface<ShownOverLink> {};

TEST_P(LinkStationsShowTheirMission, InTheModeTheirSwitchesAskFor) {
    const ShownOverLink& shown = GetParam();
    LinkRun run;
    run.link = shown.link;
    if (run.link == "com1") {
        run.host_env = "GAME_COM1='pty:" + line_path() + "'";
        run.join_env = "GAME_COM1='" + line_path() + "'";
    } else {
        run.cable = cable_port();
        run.shared_env = "GAME_PARALLEL_PORT=" + std::to_string(run.cable);
    }
    run.turns = 40;
    run.switches = shown.switches;
    run.shot_turn = 20;
    play(run);
    expect_agreement(run.turns);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("station " + std::to_string(k));
        const std::vector<fixtures::Shot> shots = fixtures::shots_in(own_folder(k) / "tmp");
        ASSERT_EQ(shots.size(), 1u) << read_all(file(".out", k));
        EXPECT_EQ(shots[0].width, shown.width);
        EXPECT_EQ(shots[0].height, shown.height);
        const std::set<uint8_t> colours(shots[0].pixels.begin(), shots[0].pixels.end());
        EXPECT_GT(colours.size(), 2u) << "the mission is not drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(WithoutTheTitle, LinkStationsShowTheirMission,
                         ::testing::Values(ShownOverLink{"Serial", "com1", "-q", 320, 200},
                                           ShownOverLink{"ParallelLarge", "parallel", "-q -h", 640,
                                                         480}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
