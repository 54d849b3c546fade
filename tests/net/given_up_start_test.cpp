// A game program started with --host or --join that is asked to stop while it looks for its
// peer (its session, the other end of its line or cable, the stations it waits for) gives its
// start up at once, over every link and in either role, whichever way it is asked: the process
// told to stop (SIGTERM), Esc held in its window, or its window closed. It says so and ends as
// a quit does, with exit status 0. The window's keys and its closing need an X display: those
// cases run on one of the test's own (Xvfb) and are skipped where there is none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/ipx_udp.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/program_bounds.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/net/free_socket.h"
#include "tests/net/station_programs.h"
#include "tests/net/window_close.h"

namespace given_up_start {

namespace fs = std::filesystem;

using station_programs::read_all;

enum class Over { kIpx, kSerial, kParallel };
// Esc held is held a while, as a player holds it; Esc pressed while the program is held up (as
// a busy machine holds it) is pressed and let go before it runs again, and still taken.
enum class Asked { kSignal, kEsc, kEscWhileHeldUp, kWindowClosed };

struct StoppedStart {
    const char* name;
    Over link;
    bool hosting;
    Asked how;
};

void PrintTo(const StoppedStart& s, std::ostream* out) {
    *out << s.name;
}

// A station asked to stop ends at once: within a few hundredths of a second of processor time
// and a few hundred of its waits (a station looking for its peer waits some hundreds of times
// a second, on its link or its window). These bounds are many times that, and a station that
// missed its stop would run on far past them (a host keeps hosting, a joining station looks
// for half a minute). They count what the station does, which a busy machine does not make
// more of while it holds the station up.
constexpr double kStopHeardProcessorSeconds = 2;
constexpr long kStopHeardWaits = 3000;
constexpr auto kLook = std::chrono::milliseconds(50);
// A station's name goes out on its serial line in a frame of some 20 bytes, sent again after
// each tenth of a second of silence: this many bytes take a second or more of its wait.
constexpr int kResentBytes = 300;

// The times a process has waited, giving the processor up of its own accord (a sleep, a wait
// on its link or its display; not the times the machine took it away); -1 once it has gone.
long waits_made(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:"))
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

bool holds(const std::string& condition) {
    return station_programs::run_script(condition) == 0;
}

class AStationAskedToStopWhileItLooksForItsPeer : public ::testing::TestWithParam<StoppedStart> {
  protected:
    void SetUp() override {
        if (GetParam().how == Asked::kWindowClosed && !windows_can_be_closed())
            GTEST_SKIP() << "the test program was built without X";
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / "demo"));
        if (GetParam().how != Asked::kSignal) start_display();
    }

    // A station that did not end is ended, and the display.
    void TearDown() override {
        if (!ended()) kill(process(run_ / "game.pid"));
        kill(process(dir_ / "xvfb.pid"));
    }

    static std::string process(const fs::path& pid_file) {
        std::string pid;
        std::istringstream(read_all(pid_file)) >> pid;
        return pid;
    }

    static void kill(const std::string& pid) {
        if (!pid.empty()) holds("kill -KILL " + pid + " 2>/dev/null");
    }

    // An X display of the test's own, on which the station's window opens.
    void start_display() {
        if (!holds("command -v Xvfb > /dev/null && command -v xdotool > /dev/null"))
            GTEST_SKIP() << "no Xvfb or xdotool (scripts/install_deps.sh installs them)";
        const fs::path number = dir_ / "display";
        station_programs::run_script(
            "(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> '" + number.string() +
            "' > '" + (dir_ / "xvfb.log").string() + "' 2>&1) & echo $! > '" +
            (dir_ / "xvfb.pid").string() + "'");
        ASSERT_TRUE(holds(station_programs::wait_until("[ -s '" + number.string() + "' ]") +
                          "[ -s '" + number.string() + "' ]"))
            << read_all(dir_ / "xvfb.log");
        int display_number = -1;
        std::istringstream(read_all(number)) >> display_number;
        display_ = ":" + std::to_string(display_number);
    }

    std::string line() const { return (run_ / "line").string(); }
    int cable() const { return 20000 + static_cast<int>(getpid() % 20000); }

    // The station's command line and settings, on a socket, line or cable of the test's own.
    std::string command() const {
        const StoppedStart& s = GetParam();
        const std::string role = s.hosting ? "--host NOPE" : "--join NOPE";
        std::string env = "SDL_AUDIODRIVER=dummy ";
        // The libraries a real display brings (D-Bus, the X drivers) keep memory that SDL does
        // not give back when it ends: the sanitizer build's leak check, which would fail the
        // game's exit status, is left to the stations without a display.
        env += s.how == Asked::kSignal
                   ? "SDL_VIDEODRIVER=dummy "
                   : "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display_ + " ";
        std::string args = "-q " + role;
        if (s.link == Over::kIpx) args += " --socket " + std::to_string(socket_);
        if (s.link == Over::kSerial) {
            env += "GAME_COM1='pty:" + line() + "' ";
            args += " --link com1";
        }
        if (s.link == Over::kParallel) {
            env += "GAME_PARALLEL_PORT=" + std::to_string(cable()) + " ";
            args += " --link parallel";
        }
        return env + "'" + GAME_BINARY + "' " + args;
    }

    // A shell condition that holds once the station looks for its peer: its socket or its
    // station of the cable bound (the search follows at once); on a serial line, once it has
    // sent its frame again and again for a while (each resend follows a wait of silence), so
    // that the stop comes after the first half second of the wait, as a player's usually does.
    std::string looking() const {
        switch (GetParam().link) {
            case Over::kIpx: {
                const uint16_t be = ipx_socket_for_offset(static_cast<uint16_t>(socket_));
                return station_programs::port_bound(static_cast<uint16_t>((be >> 8) | (be << 8)));
            }
            case Over::kSerial:
                return "[ -e '" + line() + "' ] && timeout " +
                       std::to_string(fixtures::kWallBoundSeconds) + " head -c " +
                       std::to_string(kResentBytes) + " '" + line() + "' > /dev/null";
            case Over::kParallel:
                return station_programs::port_bound(cable() + 1);
        }
        return "false";
    }

    bool ended() const { return fs::exists(run_ / "game.rc"); }

    // Waits until the station has ended or the condition (a shell command) holds, at most the
    // tests' wall-clock bound; whether either came.
    bool wait_for(const std::string& condition) const {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::seconds(fixtures::kWallBoundSeconds);
        while (std::chrono::steady_clock::now() < until) {
            if (ended() || holds(condition)) return true;
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }

    // Waits until the station (its process `pid`) has ended, while it spends no more than the
    // bounds of a stop heard; whether it ended.
    bool wait_for_end(pid_t pid) const {
        const fixtures::ProgressBound bound(pid, kStopHeardProcessorSeconds);
        const long waits = waits_made(pid) + kStopHeardWaits;
        while (!ended() && !bound.over() && waits_made(pid) <= waits)
            std::this_thread::sleep_for(kLook);
        // A process that has gone has its exit code written a moment later.
        if (!ended() && fixtures::processor_seconds(pid) < 0) return wait_for("false");
        return ended();
    }

    // xdotool on the display, cut off should it hang (a window that never shows, say), at the
    // tests' wall-clock bound.
    std::string xdotool(const std::string& arguments) const {
        return "DISPLAY=" + display_ + " timeout " + std::to_string(fixtures::kWallBoundSeconds) +
               " xdotool " + arguments;
    }

    void ask_to_stop() {
        const std::string pid = process(run_ / "game.pid");
        switch (GetParam().how) {
            case Asked::kSignal:
                holds("kill -TERM " + pid);
                return;
            case Asked::kEsc:
                EXPECT_TRUE(holds(xdotool("keydown Escape") + " && sleep 0.5 && " +
                                  xdotool("keyup Escape")));
                return;
            case Asked::kEscWhileHeldUp:
                EXPECT_TRUE(holds("kill -STOP " + pid + " && " + xdotool("keydown Escape") +
                                  " && " + xdotool("keyup Escape") + "; kill -CONT " + pid));
                return;
            case Asked::kWindowClosed:
                EXPECT_TRUE(ask_window_to_close(display_, std::stoul(window_)));
                return;
        }
    }

    // The station's window, once it shows, has the keyboard's focus: a window found is taken
    // once it has taken the focus (one that went meanwhile is looked for again).
    void find_window() {
        const fs::path found = run_ / "window";
        const std::string focused =
            "w=$(" + xdotool("search --onlyvisible --name 'Tactical City'") +
            " | head -n 1) && [ -n \"$w\" ] && " + xdotool("windowfocus --sync $w") +
            " && echo $w > '" + found.string() + "'";
        wait_for("{ " + focused + "; } 2> /dev/null");
        std::istringstream(read_all(found)) >> window_;
        ASSERT_FALSE(window_.empty()) << "no window\n"
                                      << read_all(run_ / "game.out") << read_all(dir_ / "xvfb.log");
    }

    // One start of the station, asked to stop once it looks for its peer (unless it ended
    // before); whether it ended within the bound after.
    bool start_and_stop(int attempt) {
        run_ = dir_ / ("run" + std::to_string(attempt));
        fs::create_directories(run_);
        EXPECT_EQ(station_programs::run_script(
                      station_programs::run_leaving_pid(dir_ / "demo", command(), run_ / "game.out",
                                                        run_ / "game.pid", run_ / "game.rc") +
                      " &"),
                  0);
        EXPECT_TRUE(wait_for("[ -s '" + (run_ / "game.pid").string() + "' ]"));
        if (GetParam().how != Asked::kSignal) find_window();
        if (HasFatalFailure()) return ended();
        EXPECT_TRUE(wait_for(looking())) << read_all(run_ / "game.out");
        if (ended()) return true;
        const pid_t pid = static_cast<pid_t>(std::stol(process(run_ / "game.pid")));
        ask_to_stop();
        return wait_for_end(pid);
    }

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
    fs::path run_ = dir_;
    int socket_ = free_socket_offset();
    std::string display_;
    std::string window_;
};

// A joining station gives its search up after half a minute, and a serial line its silent
// peer: a busy machine may hold the test up past that before the stop lands. A start that ran
// out so is made again, a few times: the stop is to land in one of them. (A station that took
// its stop for a peer that never answered says the same every time.)
constexpr int kAttempts = 3;

bool ran_out_on_its_own(const std::string& out) {
    return out.find("no session named") != std::string::npos ||
           out.find("answered on the serial line") != std::string::npos;
}

TEST_P(AStationAskedToStopWhileItLooksForItsPeer, EndsAtOnceAndSaysItGaveUp) {
    bool stopped = false;
    std::string out;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        stopped = start_and_stop(attempt);
        out = read_all(run_ / "game.out");
        if (!stopped || !ran_out_on_its_own(out) || HasFailure()) break;
    }
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stopped) << "still looking for its peer " << kStopHeardProcessorSeconds
                         << " s of its processor time or " << kStopHeardWaits
                         << " of its waits after it was asked to stop\n"
                         << out;
    int rc = -1;
    std::ifstream(run_ / "game.rc") >> rc;
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("game: the network game was given up before it began"), std::string::npos)
        << out;
    for (const char* failure : {"did not start", "answered", "no session named", "already on"})
        EXPECT_EQ(out.find(failure), std::string::npos) << failure << "\n" << out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryLinkAndRole, AStationAskedToStopWhileItLooksForItsPeer,
    ::testing::Values(
        StoppedStart{"IpxHostSignalled", Over::kIpx, true, Asked::kSignal},
        StoppedStart{"IpxHostEsc", Over::kIpx, true, Asked::kEsc},
        StoppedStart{"IpxHostEscWhileHeldUp", Over::kIpx, true, Asked::kEscWhileHeldUp},
        StoppedStart{"IpxHostClosed", Over::kIpx, true, Asked::kWindowClosed},
        StoppedStart{"IpxJoinerSignalled", Over::kIpx, false, Asked::kSignal},
        StoppedStart{"IpxJoinerEsc", Over::kIpx, false, Asked::kEsc},
        StoppedStart{"IpxJoinerEscWhileHeldUp", Over::kIpx, false, Asked::kEscWhileHeldUp},
        StoppedStart{"IpxJoinerClosed", Over::kIpx, false, Asked::kWindowClosed},
        StoppedStart{"SerialHostSignalled", Over::kSerial, true, Asked::kSignal},
        StoppedStart{"SerialHostEsc", Over::kSerial, true, Asked::kEsc},
        StoppedStart{"SerialHostEscWhileHeldUp", Over::kSerial, true, Asked::kEscWhileHeldUp},
        StoppedStart{"SerialHostClosed", Over::kSerial, true, Asked::kWindowClosed},
        StoppedStart{"SerialJoinerSignalled", Over::kSerial, false, Asked::kSignal},
        StoppedStart{"SerialJoinerEsc", Over::kSerial, false, Asked::kEsc},
        StoppedStart{"SerialJoinerEscWhileHeldUp", Over::kSerial, false, Asked::kEscWhileHeldUp},
        StoppedStart{"SerialJoinerClosed", Over::kSerial, false, Asked::kWindowClosed},
        StoppedStart{"ParallelHostSignalled", Over::kParallel, true, Asked::kSignal},
        StoppedStart{"ParallelHostEsc", Over::kParallel, true, Asked::kEsc},
        StoppedStart{"ParallelHostEscWhileHeldUp", Over::kParallel, true, Asked::kEscWhileHeldUp},
        StoppedStart{"ParallelHostClosed", Over::kParallel, true, Asked::kWindowClosed},
        StoppedStart{"ParallelJoinerSignalled", Over::kParallel, false, Asked::kSignal},
        StoppedStart{"ParallelJoinerEsc", Over::kParallel, false, Asked::kEsc},
        StoppedStart{"ParallelJoinerEscWhileHeldUp", Over::kParallel, false,
                     Asked::kEscWhileHeldUp},
        StoppedStart{"ParallelJoinerClosed", Over::kParallel, false, Asked::kWindowClosed}),
    [](const ::testing::TestParamInfo<StoppedStart>& info) {
        return std::string(info.param.name);
    });

}  // namespace given_up_start
