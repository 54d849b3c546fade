// Two game programs meet the way two players do: each goes from the start menu through a new
// game to the system menu's link set-up, with the mouse and keys its own input script gives.
// One hosts a session there; the other finds it in its list of sessions, joins it and begins;
// the host begins, and both play the network game together, the host's mission, whatever the
// joining station's own front end would have chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/transport.h"
#include "platform/ipx_udp.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/fixtures/demo_network.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screenshot_files.h"
#include "tests/net/station_programs.h"

namespace {

namespace fs = std::filesystem;

using station_programs::kHangSeconds;
using station_programs::read_all;

#ifdef GAME_SANITIZE
constexpr int kTimeScale = 4;
#else
// The game's clocks run ten times real time: the joining station's wait for the host to begin
// then lasts some 6 s of real time, and the front ends' frames go 200 a second.
constexpr int kTimeScale = 10;
#endif

// The link set-up's socket steps by one a click from 0: a socket a few clicks away that no
// other program on this machine holds keeps the test off any other run's stations.
constexpr int kMostSocketClicks = 12;

int free_front_end_socket() {
    for (int offset = 1; offset <= kMostSocketClicks; ++offset) {
        const uint16_t be = ipx_socket_for_offset(static_cast<uint16_t>(offset));
        if (!ipx_socket_in_use(static_cast<uint16_t>((be >> 8) | (be << 8)))) return offset;
    }
    return 0;
}

class Script {
  public:
    void click(int turn, int x, int y) {
        text_ << turn << " mouse move " << x << ' ' << y << '\n'
              << turn + 1 << " mouse down left\n"
              << turn + 2 << " mouse up left\n";
    }
    void key(int turn, const char* name) {
        text_ << turn << " key down " << name << '\n' << turn + 1 << " key up " << name << '\n';
    }
    void line(const std::string& entry) { text_ << entry << '\n'; }
    std::string text() const { return text_.str(); }

  private:
    std::ostringstream text_;
};

// Where the screens take their clicks (640x480).
constexpr int kStartButton[2] = {319, 309};  // the start menu's new game, then the start
constexpr int kLinkTab[2] = {100, 82};
constexpr int kSocketButton[2] = {100, 282};
constexpr int kIpxLine[2] = {260, 82};
constexpr int kFirstSession[2] = {450, 82};
constexpr int kHostButton[2] = {250, 192};
constexpr int kJoinButton[2] = {250, 213};
constexpr int kBeginButton[2] = {250, 412};

// A new game under the name, the system menu's link set-up, the socket stepped to the test's
// and the IPX link opened (by turn 290).
Script into_link_set_up(const std::string& name, int socket) {
    Script s;
    s.click(30, kStartButton[0], kStartButton[1]);
    int turn = 60;
    for (int i = 0; i < 16; ++i, turn += 2) s.key(turn, "BACKSPACE");
    for (char letter : name) {
        s.key(turn, std::string(1, letter).c_str());
        turn += 2;
    }
    s.click(turn + 10, kStartButton[0], kStartButton[1]);
    s.key(150, "F1");
    s.click(200, kLinkTab[0], kLinkTab[1]);
    for (int k = 0; k < socket; ++k) s.click(240 + 3 * k, kSocketButton[0], kSocketButton[1]);
    s.click(280, kIpxLine[0], kIpxLine[1]);
    return s;
}

// The host begins once the other has had time to join; it then plays until its program is
// told to quit.
Script hosting(int socket) {
    Script s = into_link_set_up("ALICE", socket);
    s.click(300, kHostButton[0], kHostButton[1]);
    s.click(700, kBeginButton[0], kBeginButton[1]);
    return s;
}

std::string host_script(int socket) {
    return hosting(socket).text();
}

// The joining station cannot know when the host's session is heard: it chooses the first
// session, joins and begins again and again, and the first begin after its join starts it.
void join_until_begun(Script& s) {
    for (int turn = 300; turn < 660; turn += 20) {
        s.click(turn, kFirstSession[0], kFirstSession[1]);
        s.click(turn + 5, kJoinButton[0], kJoinButton[1]);
        s.click(turn + 10, kBeginButton[0], kBeginButton[1]);
    }
}

// Back from the game (its turns count on from the mission's), the joining station hosts a
// session of its own for the next game.
std::string joining_script(int socket) {
    Script s = into_link_set_up("BOB", socket);
    join_until_begun(s);
    s.key(700, "F1");
    s.click(760, kLinkTab[0], kLinkTab[1]);
    s.click(820, kIpxLine[0], kIpxLine[1]);
    s.click(860, kHostButton[0], kHostButton[1]);
    return s.text();
}

// Both stations go back to their front ends when the host's Shift with Esc ends the network
// game, some 100 turns into the mission: a shot of what each then shows, and the program's end.
void shoot_front_end_after_the_game(Script& s) {
    s.line("900 shot");
    s.line("1000 quit");
}

std::string debriefed_host_script(int socket) {
    Script s = hosting(socket);
    s.line("800 key down LEFT_SHIFT");
    s.key(802, "ESC");
    s.line("805 key up LEFT_SHIFT");
    shoot_front_end_after_the_game(s);
    return s.text();
}

std::string debriefed_joining_script(int socket) {
    Script s = into_link_set_up("BOB", socket);
    join_until_begun(s);
    shoot_front_end_after_the_game(s);
    return s.text();
}

std::vector<std::string> lines_of(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FrontEndStationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / "host"));
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / "joining"));
    }

    // The joining station's own front end gives the network game the first city, whose
    // mission is the first: were the choice its own, it would play another mission.
    void give_the_joining_station_another_city() {
        std::vector<fixtures::CitySpec> cities = fixtures::demo_cities();
        cities[fixtures::kDemoNetworkCity] = cities[0];
        ASSERT_TRUE(fixtures::write_file_bytes(dir_ / "joining" / "data" / "cities.dat",
                                               fixtures::cities_file(cities)));
    }

    // Lists the sessions on the socket until the name is heard (or for a while): the file
    // "heard" then holds the listing.
    std::string listen_for(const std::string& name, int socket) const {
        return "for i in $(seq 80); do (cd '" + (dir_ / "host").string() + "' && '" + GAME_BINARY +
               "' --list --socket " + std::to_string(socket) + " > '" + (dir_ / "heard").string() +
               "' 2>&1); grep -q 'session " + name + "' '" + (dir_ / "heard").string() +
               "' && break; sleep 0.25; done";
    }

    std::string station(const std::string& who, const std::string& script, int quit_turns) {
        const fs::path script_file = dir_ / (who + ".script");
        std::ofstream(script_file) << script;
        return "(cd '" + (dir_ / who).string() +
               "' && GAME_QUIT_AFTER_TURNS=" + std::to_string(quit_turns) + " GAME_INPUT_SCRIPT='" +
               script_file.string() + "' GAME_DIGEST_LOG='" + (dir_ / (who + ".log")).string() +
               "' timeout " + std::to_string(kHangSeconds) + " '" + GAME_BINARY + "' > '" +
               (dir_ / (who + ".out")).string() + "' 2>&1; echo $? > '" +
               (dir_ / (who + ".rc")).string() + "')";
    }

    int exit_code(const std::string& who) const {
        int code = -1;
        std::ifstream(dir_ / (who + ".rc")) >> code;
        return code;
    }

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
};

TEST_F(FrontEndStationsTest, TwoPlayersMeetInTheLinkSetUpAndPlayTheHostsMission) {
    give_the_joining_station_another_city();
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    // The host's program ends some 300 turns into the mission (its front end took 700); the
    // joining station's goes on past the host's leaving, and hosts the next game.
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host_script(socket), 1000) + " & host=$!; " +
        station("joining", joining_script(socket), 2400) + " & wait $host; " +
        listen_for("Bob", socket) + "; wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
    }
    const std::vector<std::string> host = lines_of(dir_ / "host.log");
    std::vector<std::string> joining = lines_of(dir_ / "joining.log");
    ASSERT_GE(host.size(), 200u);
    // Both stations played the mission from its first turn with a squad each (none lost its
    // mission at the start), and every turn the host played the joining station played alike.
    EXPECT_EQ(host.front().rfind("turn 0 ", 0), 0u) << host.front();
    ASSERT_GE(joining.size(), host.size());
    joining.resize(host.size());
    EXPECT_EQ(joining, host);
    // Back in its front end, the joining station hosts the next game without starting again:
    // another program hears its session.
    const std::string heard = read_all(dir_ / "heard");
    EXPECT_NE(heard.find("session Bob: 1 of 8 players"), std::string::npos) << heard;
}

// The host's leaving ends the network game for both, and each front end shows the network
// debriefing: the players' names and the table of who killed whose people, the same on both
// stations.
TEST_F(FrontEndStationsTest, BothStationsDebriefTheNetworkGameAlike) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    for (const char* who : {"host", "joining"}) fs::create_directories(dir_ / who / "tmp");
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", debriefed_host_script(socket), 3000) + " & " +
        station("joining", debriefed_joining_script(socket), 3000) + " & wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    std::vector<fixtures::Shot> shots;
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        const std::vector<fixtures::Shot> taken = fixtures::shots_in(dir_ / who / "tmp");
        ASSERT_EQ(taken.size(), 1u);
        ASSERT_EQ(taken[0].width, 640);
        shots.push_back(taken[0]);
    }
    // The world of both played alike and stopped at the host's leaving, on the same turn.
    const auto turns = [&](const char* who) {
        std::vector<std::string> played;
        for (const std::string& line : lines_of(dir_ / (std::string(who) + ".log")))
            if (line.rfind("turn ", 0) == 0) played.push_back(line);
        return played;
    };
    const std::vector<std::string> host = turns("host");
    EXPECT_EQ(turns("joining"), host);
    ASSERT_FALSE(host.empty());
    EXPECT_LT(std::stoul(host.back().substr(5)), 900u) << host.back();

    // The debriefing's people box.
    const auto people = [](const fixtures::Shot& s) {
        return fixtures::region(s, 7, 253, 518, 173);
    };
    EXPECT_EQ(people(shots[0]), people(shots[1]));
    // Its left part, where the backdrop has no yellow: the names in the box's text colour, the
    // kills of each player's own people, the scores and the sums in the table's yellow.
    constexpr uint8_t kText = 247, kTable = 87;
    const std::vector<uint8_t> names = fixtures::region(shots[0], 16, 286, 70, 14),
                               table = fixtures::region(shots[0], 100, 262, 160, 70);
    EXPECT_GT(std::ranges::count(names, kText), 40);
    EXPECT_GT(std::ranges::count(table, kTable), 40);
}

}  // namespace
