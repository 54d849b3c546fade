// Two game programs meet the way two players do: each goes from the start menu through a new
// game to the system menu's link set-up, with the mouse and keys its own input script gives.
// One hosts a session there; the other finds it in its list of sessions, joins it and begins;
// the host begins, and both play the network game together, the host's mission, whatever the
// joining station's own front end would have chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/transport.h"
#include "platform/ipx_udp.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_buildings.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/fixtures/demo_network.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screenshot_files.h"
#include "tests/net/free_socket.h"
#include "tests/net/station_programs.h"

namespace {

namespace fs = std::filesystem;

using station_programs::kHangSeconds;
using station_programs::read_all;

#ifdef GAME_SANITIZE
constexpr int kTimeScale = 4;
#else
// The game's clocks run ten times real time: each exchange of a joining station that waits
// for the host to begin then lasts some 6 s of real time (it waits on while the host is heard),
// and the front ends' frames go 200 a second.
constexpr int kTimeScale = 10;
#endif

// The link set-up's socket steps by one a click from 0: a socket a few clicks away that no
// other program on this machine holds keeps the test off any other run's stations.
constexpr int kMostSocketClicks = 12;

// The turns after which a program whose script ends it on the cue's clock is ended all the
// same (the cue came too late for the test, which fails).
constexpr int kQuitOnCue = 20000;

// A socket chosen is held from then on by this test program, until the next test chooses one:
// a host that plays a campaign mission first opens its link seconds later on a busy machine,
// and a run beside this one that looked for a free socket meanwhile would take the same and
// hear this run's sessions as its own (its listing cues its host, its joining station joins
// this run's host). The search starts at a random socket, so that a run that takes the first
// free one without holding it meets this run's socket only by chance.
int free_front_end_socket() {
    static std::unique_ptr<IpxEndpoint> held = make_ipx_endpoint();
    held->close();
    std::random_device random;
    const int start = static_cast<int>(random() % kMostSocketClicks);
    for (int k = 0; k < kMostSocketClicks; ++k) {
        const int offset = 1 + (start + k) % kMostSocketClicks;
        const uint16_t be = ipx_socket_for_offset(static_cast<uint16_t>(offset));
        const auto socket = static_cast<uint16_t>((be >> 8) | (be << 8));
        if (!ipx_socket_in_use(socket) && held->open(socket)) return offset;
    }
    return 0;
}

class Script {
  public:
    void click(int turn, int x, int y) {
        at(turn, "mouse move " + std::to_string(x) + ' ' + std::to_string(y));
        at(turn + 1, "mouse down left");
        at(turn + 2, "mouse up left");
    }
    void key(int turn, const char* name) {
        at(turn, std::string("key down ") + name);
        at(turn + 1, std::string("key up ") + name);
    }
    // An entry at the turn of the script's clock.
    void at(int turn, const std::string& entry) { text_ << clock_ << turn << ' ' << entry << '\n'; }
    void line(const std::string& entry) { text_ << entry << '\n'; }
    // From here on the entries are timed on the frames since the program was cued from outside
    // (the test cues it once what the entries wait for has happened).
    void from_cue() { clock_ = "cue "; }
    std::string text() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::string clock_;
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

// The host's player hosts a session at the turn and presses Begin once the program is cued
// (the test cues it once a listing hears the stations it waits for in the session), or that
// many frames after; from there on the script's entries are timed on the cue.
void host_and_begin_when_cued(Script& s, int turn, int begin_after_cue = 0) {
    s.click(turn, kHostButton[0], kHostButton[1]);
    s.from_cue();
    s.click(begin_after_cue, kBeginButton[0], kBeginButton[1]);
}

Script hosting(int socket, int begin_after_cue = 0) {
    Script s = into_link_set_up("ALICE", socket);
    host_and_begin_when_cued(s, 300, begin_after_cue);
    return s;
}

// A host that begins once cued and whose program ends some 300 turns into the mission.
std::string host_script(int socket) {
    Script s = hosting(socket);
    s.at(300, "quit");
    return s.text();
}

// The joining station cannot know when the host's session is heard: it chooses the first
// session, joins and begins again and again, and the first begin after its join starts it.
void join_until_begun(Script& s, int until = 660, int from = 300) {
    for (int turn = from; turn < until; turn += 20) {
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
// game, some 800 turns after its Begin: a shot of the debrief each then shows.
Script debriefed_host_script(int socket) {
    Script s = hosting(socket);
    s.at(800, "key down LEFT_SHIFT");
    s.key(802, "ESC");
    s.at(805, "key up LEFT_SHIFT");
    s.at(900, "shot");
    return s;
}

std::string debriefed_joining_script(int socket) {
    Script s = into_link_set_up("BOB", socket);
    join_until_begun(s);
    s.line("900 shot");
    return s.text();
}

constexpr int kLeaveTab[2] = {100, 232};      // the system menu's last tab
constexpr int kBriefingCity[2] = {279, 185};  // the world map's city of the first briefing
constexpr int kAcceptButton[2] = {583, 393};
constexpr int kPauseQuit[2] = {197, 137};  // the pause panel's quit, on the mission's small screen

// Back from the network game, the host's player leaves the system menu for the start menu,
// begins a new game under the name it has and starts the first mission of its campaign from
// the world map (by turn 1250).
void new_campaign_after_the_network_game(Script& s) {
    s.key(920, "F1");
    s.click(960, kLeaveTab[0], kLeaveTab[1]);
    s.click(1000, kStartButton[0], kStartButton[1]);
    s.click(1040, kStartButton[0], kStartButton[1]);
    s.key(1070, "ENTER");
    s.key(1100, "F2");
    s.click(1200, kBriefingCity[0], kBriefingCity[1]);
    s.click(1250, kAcceptButton[0], kAcceptButton[1]);
}

// Back from the network game, the joining station stays in its front end and joins the next
// game, hosted from the command line, from the link set-up (from turn 1040 on); back from that
// one (whose turns count from 0 again), a shot of its debrief, and the program's end.
void next_network_game_after_the_first(Script& s) {
    s.key(920, "F1");
    s.click(960, kLinkTab[0], kLinkTab[1]);
    s.click(1000, kIpxLine[0], kIpxLine[1]);
    join_until_begun(s, 1200, 1040);
    s.line("1250 shot");
    s.line("1300 quit");
}

// A new game's first mission, started from the world map and left at once by the pause panel's
// quit (the campaign is lost: the start menu again); then a second new game under the same
// name, the link set-up, the socket stepped to the test's and the IPX link opened (by turn
// 1000).
Script campaign_then_link_set_up(const std::string& player, int socket) {
    Script s;
    s.click(30, kStartButton[0], kStartButton[1]);
    int turn = 60;
    const auto name = [&s, &turn, &player] {
        for (int i = 0; i < 16; ++i, turn += 2) s.key(turn, "BACKSPACE");
        for (char letter : player) {
            s.key(turn, std::string(1, letter).c_str());
            turn += 2;
        }
        s.click(turn + 10, kStartButton[0], kStartButton[1]);
    };
    name();
    s.key(150, "ENTER");
    s.key(230, "F2");
    s.click(330, kBriefingCity[0], kBriefingCity[1]);
    s.click(380, kAcceptButton[0], kAcceptButton[1]);
    // The mission's turns count from 1: these wait for its turns.
    s.key(460, "P");
    s.click(480, kPauseQuit[0], kPauseQuit[1]);
    s.click(720, kStartButton[0], kStartButton[1]);
    turn = 750;
    name();
    s.key(870, "F1");
    s.click(920, kLinkTab[0], kLinkTab[1]);
    for (int k = 0; k < socket; ++k) s.click(960 + 3 * k, kSocketButton[0], kSocketButton[1]);
    s.click(1000, kIpxLine[0], kIpxLine[1]);
    return s;
}

// A session hosted there (by turn 1020) and begun once cued.
Script campaign_then_hosting(int socket) {
    Script s = campaign_then_link_set_up("ALICE", socket);
    host_and_begin_when_cued(s, 1020);
    return s;
}

// The host's session joined there (from turn 1030 on) and begun.
std::string campaign_then_joining(int socket) {
    Script s = campaign_then_link_set_up("BOB", socket);
    join_until_begun(s, 2400, 1030);
    return s.text();
}

std::vector<std::string> lines_of(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The turn lines of a station's digest log: the turns its world played.
std::vector<std::string> played_turns(const fs::path& log) {
    std::vector<std::string> played;
    for (const std::string& line : lines_of(log))
        if (line.rfind("turn ", 0) == 0) played.push_back(line);
    return played;
}

// The agents of the station's own squad alive in the first turn (turn 0) of each network game
// it played, by its agent log: a station whose player the game left out has none there.
std::vector<int> own_agents_at_each_start(const fs::path& agent_log) {
    std::vector<int> starts;
    bool at_start = false;
    for (const std::string& line : lines_of(agent_log)) {
        const bool first_turn = line.rfind("turn 0 ", 0) == 0;
        if (first_turn && !at_start) starts.push_back(0);
        at_start = first_turn;
        int slot = 0, health = 0, alive = 0;
        unsigned weapons = 0;
        if (first_turn &&
            std::sscanf(line.c_str(), "turn 0 agent %d health %d weapons %u alive %d", &slot,
                        &health, &weapons, &alive) == 4 &&
            alive == 1)
            ++starts.back();
    }
    return starts;
}

std::string command_line_host(const std::string& session, int socket, int players = 2) {
    return "--host " + session + " --players " + std::to_string(players) + " -m" +
           std::to_string(fixtures::kDemoNetworkMission) + " --socket " + std::to_string(socket) +
           " -sALICE";
}

std::string command_line_joiner(const std::string& session, int socket) {
    return "--join " + session + " --socket " + std::to_string(socket) + " -sBOB";
}

// A station back from its network game has opened the debrief's boxes some 30 frames after
// the game's end, whatever turn the host left at: a shot is taken at its 60th frame; then Esc
// ends a program started from the command line, so that the shot due at its 300th frame is
// never taken.
void read_the_debrief_and_leave(Script& s) {
    s.line("back 60 shot");
    for (int frame = 80; frame < 280; frame += 40) {
        s.line("back " + std::to_string(frame) + " key down ESC");
        s.line("back " + std::to_string(frame + 1) + " key up ESC");
    }
    s.line("back 300 shot");
}

// The debriefing's names, in the box's text colour.
bool shows_the_network_debrief(const fixtures::Shot& shot) {
    constexpr uint8_t kText = 247;
    return shot.width == 640 &&
           std::ranges::count(fixtures::region(shot, 16, 286, 70, 14), kText) > 40;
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

    // Lists the sessions on the socket until every text asked for is heard in one listing: the
    // file "heard" then holds the last listing.
    std::string listen_for(const std::vector<std::string>& texts, int socket) const {
        return station_programs::listen_until_heard(dir_ / "host", socket, texts, dir_ / "heard");
    }

    std::string listen_for(const std::string& name, int socket) const {
        return listen_for(std::vector<std::string>{"session " + name}, socket);
    }

    // Lists the sessions until the one of the name holds that many players.
    std::string listen_for_players(const std::string& name, int players, int socket) const {
        return listen_for(
            std::vector<std::string>{"session " + name + ": " + std::to_string(players) + " of "},
            socket);
    }

    // Lists the sessions until the one of the name holds that many players, then cues the
    // station (one that station() started, not a killable one): a host's player, say, presses
    // Begin once every station is in.
    std::string cue_when_in(const std::string& who, const std::string& name, int players,
                            int socket) const {
        return listen_for_players(name, players, socket) + cue(who);
    }

    // Cues the station (one that station() started, not a killable one).
    std::string cue(const std::string& who) const {
        return "pkill -USR1 -P $(cat '" + (dir_ / (who + ".pid")).string() + "'); ";
    }

    // A shell expression: the number of shots the station has taken (into its folder's tmp). A
    // shot being written is a temporary file there under another name until it is whole.
    std::string shots_counted(const std::string& who) const {
        return "$(ls '" + (dir_ / who / "tmp").string() + "' 2>/dev/null | grep -c '\\.LBM$')";
    }

    // A shell command that holds once the station has taken that many shots.
    std::string shots_taken(const std::string& who, int shots) const {
        return "[ \"" + shots_counted(who) + "\" -ge " + std::to_string(shots) + " ]";
    }

    // A shell command that notes the shots each station has taken so far, then waits until each
    // has taken that many more (or its program has ended: it takes none): each shot then shows
    // what the station's page showed after the command began.
    std::string more_shots_taken(const std::vector<std::string>& stations, int more) const {
        std::string noted, all = "true";
        for (const std::string& who : stations) {
            noted += "shots_" + who + "=" + shots_counted(who) + "; ";
            all += " && { [ \"" + shots_counted(who) + "\" -ge $((shots_" + who + " + " +
                   std::to_string(more) + ")) ] || " + ended(who) + "; }";
        }
        return noted + station_programs::wait_until(all);
    }

    // Ends the station as closing its window does, unless its program has ended (one that
    // station() started, not a killable one).
    std::string close_window(const std::string& who) const {
        return ended(who) + " || pkill -TERM -P $(cat '" + (dir_ / (who + ".pid")).string() +
               "'); ";
    }

    // A shell command that holds once the station's program has ended (one that station()
    // started, not a killable one).
    std::string ended(const std::string& who) const {
        return "[ -e '" + (dir_ / (who + ".rc")).string() + "' ]";
    }

    // A station's program in its own folder, with its script, digest log and agent log; `args`
    // are its command line (none: it starts at the title and goes through the front end). A
    // killable one is the shell's own process ($! names it) and leaves no exit code; another
    // leaves the number of the process that watches its time (whose child it is) in WHO.pid.
    std::string station(const std::string& who, const std::string& script, int quit_turns,
                        const std::string& args = "", bool killable = false,
                        const std::string& env = "") {
        const fs::path script_file = dir_ / (who + ".script");
        std::ofstream(script_file) << script;
        const std::string settings =
            env + " GAME_QUIT_AFTER_TURNS=" + std::to_string(quit_turns) + " GAME_INPUT_SCRIPT='" +
            script_file.string() + "' GAME_DIGEST_LOG='" + (dir_ / (who + ".log")).string() +
            "' GAME_AGENT_LOG='" + (dir_ / (who + ".agents")).string() + "' ";
        const fs::path output = dir_ / (who + ".out");
        if (!killable)
            return station_programs::run_leaving_pid(
                dir_ / who,
                settings + station_programs::station_bounds(kHangSeconds, kTimeScale) + "'" +
                    GAME_BINARY + "' " + args,
                output, dir_ / (who + ".pid"), dir_ / (who + ".rc"));
        return "(cd '" + (dir_ / who).string() + "' || exit; " + settings + "exec '" + GAME_BINARY +
               "' " + args + " > '" + output.string() + "' 2>&1)";
    }

    // Sends the station ($victim) the signal (by default it is killed outright) once its
    // digest log holds that many turns, or once the program of the station it waits for, if
    // any, has ended (it never joined: the victim would wait for it for good), or after a while.
    std::string kill_after_turns(const std::string& who, int turns, const char* signal = "KILL",
                                 const std::string& awaited = "") const {
        const std::string awaited_ended =
            awaited.empty() ? "" : " || [ -e '" + (dir_ / (awaited + ".rc")).string() + "' ]";
        return "(" +
               station_programs::wait_until(
                   station_programs::log_shows_turns(dir_ / (who + ".log.tmp"), turns) +
                   awaited_ended) +
               "kill -" + signal + " $victim) &";
    }

    int exit_code(const std::string& who) const {
        int code = -1;
        std::ifstream(dir_ / (who + ".rc")) >> code;
        return code;
    }

    // Each network game the station played (one that ended well, whose logs are written)
    // fielded its own squad: its agent log shows some of it alive in the game's first turn, and
    // its digest log has no mission lost in that turn, as the mission of a station without a
    // squad is. With the worlds of all the stations alike turn by turn, every squad is so in
    // every world.
    void expect_own_squad_in_each_game(const std::string& who) const {
        SCOPED_TRACE(who + "'s own squad");
        const std::vector<std::string> log = lines_of(dir_ / (who + ".log"));
        const auto games = std::ranges::count_if(
            log, [](const std::string& line) { return line.rfind("turn 0 ", 0) == 0; });
        for (const std::string& line : log) EXPECT_EQ(line.find(" lost turn 0"), std::string::npos);
        const std::vector<int> squads = own_agents_at_each_start(dir_ / (who + ".agents"));
        EXPECT_EQ(squads.size(), static_cast<size_t>(games));
        for (int living : squads) EXPECT_GT(living, 0);
    }

    // The stations' programs ended well, with no check error, each fielded its own squad and
    // played at least 200 turns of the network game, the same as the host's (the first
    // station's) from the host's turn 0 on; the last turn of the host's leaving may differ (a
    // station that takes the host for lost ends it without the host's players).
    void expect_one_world(const std::vector<std::string>& stations) const {
        std::vector<std::vector<std::string>> turns;
        for (const std::string& who : stations) {
            SCOPED_TRACE(who);
            const std::string out = read_all(dir_ / (who + ".out"));
            EXPECT_EQ(exit_code(who), 0) << out;
            EXPECT_EQ(out.find("CHECK ERROR"), std::string::npos) << out;
            expect_own_squad_in_each_game(who);
            turns.push_back(played_turns(dir_ / (who + ".log")));
            ASSERT_GE(turns.back().size(), 200u) << out;
        }
        EXPECT_EQ(turns[0].front().rfind("turn 0 ", 0), 0u) << turns[0].front();
        size_t common = turns[0].size();
        for (const auto& t : turns) common = std::min(common, t.size());
        --common;
        for (size_t k = 1; k < turns.size(); ++k) {
            SCOPED_TRACE(stations[k]);
            EXPECT_TRUE(std::equal(turns[k].begin(), turns[k].begin() + common, turns[0].begin()));
        }
    }

    ScratchDir scratch_;
    fs::path dir_ = scratch_.path();
};

TEST_F(FrontEndStationsTest, TwoPlayersMeetInTheLinkSetUpAndPlayTheHostsMission) {
    give_the_joining_station_another_city();
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    // The joining station starts once the host's session is heard, and the host begins once
    // the joining station is in. The host's program ends some 300 turns into the mission; the
    // joining station's goes on past the host's leaving, and hosts the next game.
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host_script(socket), kQuitOnCue) + " & host=$!; " +
        listen_for("Alice", socket) + station("joining", joining_script(socket), 2400) + " & " +
        cue_when_in("host", "Alice", 2, socket) + "wait $host; " + listen_for("Bob", socket) +
        "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        expect_own_squad_in_each_game(who);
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

// The turn lines of a station's digest log, one list for each game it played (each game's
// turns count from its start).
std::vector<std::vector<std::string>> games_played(const fs::path& log) {
    std::vector<std::vector<std::string>> games;
    long last = -1;
    for (const std::string& line : played_turns(log)) {
        const long turn = std::stol(line.substr(5));
        if (games.empty() || turn < last) games.emplace_back();
        games.back().push_back(line);
        last = turn;
    }
    return games;
}

// The debrief's numbers that a station's digest log gives from the start of its nth game on.
std::vector<std::string> tallies_from_game(const fs::path& log, size_t n) {
    std::vector<std::string> tallies;
    size_t games = 0;
    long last = -1;
    for (const std::string& line : lines_of(log)) {
        if (line.rfind("turn ", 0) == 0) {
            const long turn = std::stol(line.substr(5));
            if (turn < last || last < 0) ++games;
            last = turn;
        } else if (line.rfind("tallies ", 0) == 0 && games > n) {
            tallies.push_back(line);
        }
    }
    return tallies;
}

// The debriefing's boxes: the statistics (the mission's time and the whole game's) and the
// people.
std::vector<uint8_t> statistics_box(const fixtures::Shot& s) {
    return fixtures::region(s, 7, 72, 518, 172);
}
std::vector<uint8_t> people_box(const fixtures::Shot& s) {
    return fixtures::region(s, 7, 253, 518, 173);
}

// The agent log's weapons of the local squad's first agent at the turn, in the last game that
// reached it.
uint32_t first_agent_weapons(const fs::path& log, int turn) {
    const std::string at = "turn " + std::to_string(turn) + " agent 0 health ";
    uint32_t weapons = 0;
    for (const std::string& line : lines_of(log)) {
        if (line.rfind(at, 0) != 0) continue;
        const size_t w = line.find(" weapons ");
        if (w != std::string::npos) weapons = static_cast<uint32_t>(std::stoul(line.substr(w + 9)));
    }
    return weapons;
}

// The host's leaving ends the network game for both, and each front end shows the network
// debriefing: the game's time, the players' names and the table of who killed whose people,
// the same on both stations. Each then plays on in the same program: the host begins a
// campaign, whose first mission fields the squad the new game gives its player, not the
// squad the level gives a network game; the joining station joins a second network game,
// which another station (a program just started) hosts from the command line, and whose
// debrief and numbers are the same on both: nothing of the first game is counted in them.
TEST_F(FrontEndStationsTest, BothStationsDebriefTheNetworkGameAlike) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    for (const char* who : {"host", "joining", "next"}) fs::create_directories(dir_ / who / "tmp");
    ASSERT_TRUE(fixtures::write_demo_data(dir_ / "next"));
    Script host = debriefed_host_script(socket);
    new_campaign_after_the_network_game(host);
    Script joining = Script();
    joining.line(debriefed_joining_script(socket));
    next_network_game_after_the_first(joining);
    Script next;
    next.line("100 key down LEFT_SHIFT");
    next.key(102, "ESC");
    next.line("105 key up LEFT_SHIFT");
    read_the_debrief_and_leave(next);
    // The joining station starts once the first game's session is heard, whose host begins
    // once it is in. The second game's host starts once the first game is under way (so that
    // the joining station finds the first game's session first); the first game's host, once
    // its campaign mission has played some turns, is asked to stop as closing its window asks it.
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), kQuitOnCue, "", true) + " & victim=$!; " +
        listen_for("Alice", socket) + station("joining", joining.text(), 4000) + " & " +
        listen_for_players("Alice", 2, socket) + "kill -USR1 $victim; " +
        station_programs::wait_until(station_programs::log_shows_turns(dir_ / "host.log.tmp", 20)) +
        station("next", next.text(), 900,
                "--host CAROL -m" + std::to_string(fixtures::kDemoNetworkMission) + " --socket " +
                    std::to_string(socket) + " -sCAROL") +
        " & " + kill_after_turns("host", 840, "TERM") + " wait $victim; echo $? > '" +
        (dir_ / "host.rc").string() + "'; wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    std::map<std::string, std::vector<fixtures::Shot>> shots;
    for (const char* who : {"host", "joining", "next"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        expect_own_squad_in_each_game(who);
        shots[who] = fixtures::shots_in(dir_ / who / "tmp");
        for (const fixtures::Shot& shot : shots[who]) ASSERT_TRUE(shows_the_network_debrief(shot));
    }
    ASSERT_EQ(shots["host"].size(), 1u);
    ASSERT_EQ(shots["joining"].size(), 2u);
    ASSERT_EQ(shots["next"].size(), 1u);
    const std::vector<std::vector<std::string>> host_games = games_played(dir_ / "host.log"),
                                                joining_games = games_played(dir_ / "joining.log"),
                                                next_games = games_played(dir_ / "next.log");
    ASSERT_EQ(host_games.size(), 2u);  // the network game, then the campaign's mission
    ASSERT_EQ(joining_games.size(), 2u);
    ASSERT_EQ(next_games.size(), 1u);
    // The world of both played alike and stopped at the host's leaving, on the same turn.
    EXPECT_EQ(joining_games[0], host_games[0]);
    EXPECT_LT(std::stoul(host_games[0].back().substr(5)), 900u) << host_games[0].back();
    EXPECT_EQ(joining_games[1], next_games[0]);

    // The first game's debriefings, the host's and the joining station's.
    const fixtures::Shot& first_host = shots["host"][0];
    const fixtures::Shot& first_joining = shots["joining"][0];
    EXPECT_EQ(statistics_box(first_host), statistics_box(first_joining));
    EXPECT_EQ(people_box(first_host), people_box(first_joining));
    // Its left part, where the backdrop has no yellow: the names in the box's text colour, the
    // kills of each player's own people, the scores and the sums in the table's yellow.
    constexpr uint8_t kText = 247, kTable = 87;
    const std::vector<uint8_t> names = fixtures::region(first_host, 16, 286, 70, 14),
                               table = fixtures::region(first_host, 100, 262, 160, 70);
    EXPECT_GT(std::ranges::count(names, kText), 40);
    EXPECT_GT(std::ranges::count(table, kTable), 40);
    // The second game's, on the station that played the first and on the one just started.
    EXPECT_EQ(statistics_box(shots["joining"][1]), statistics_box(shots["next"][0]));
    EXPECT_EQ(tallies_from_game(dir_ / "joining.log", 1), tallies_from_game(dir_ / "next.log", 0));

    // The campaign's first agent carries the new squad's weapons (2 and 27) and the shield
    // (23) that every campaign agent is given.
    constexpr uint32_t kNewSquadFirstAgent = (1u << 1) | (1u << 26) | (1u << 22);
    EXPECT_EQ(first_agent_weapons(dir_ / "host.agents", 6), kNewSquadFirstAgent);
}

// The turns of the network game in a station's digest log: those from its turn 0 on (a
// station that played a campaign mission first logged that mission's turns before).
std::vector<std::string> network_game_turns(const fs::path& log) {
    std::vector<std::string> turns = played_turns(log);
    const auto start = std::find_if(turns.rbegin(), turns.rend(), [](const std::string& l) {
        return l.rfind("turn 0 ", 0) == 0;
    });
    turns.erase(turns.begin(), start == turns.rend() ? turns.end() : start.base() - 1);
    return turns;
}

// Which station played a mission of the campaign before it went to the link set-up.
enum class PlayedFirst { kHost, kJoiningStation };

void PrintTo(PlayedFirst who, std::ostream* out) {
    *out << (who == PlayedFirst::kHost ? "the host" : "the joining station");
}

class StationThatPlayedTheCampaignFirst : public FrontEndStationsTest,
                                          public ::testing::WithParamInterface<PlayedFirst> {};

// A player who played a mission of the campaign first, and then hosts or joins a network game
// from the link set-up in the same program, plays the other station's world: the same deep
// digest from the first turn on. The network city is on the yard's map, whose level builds a
// walking machine whose parts take serial numbers, and whose players' groups are dealt anew.
// (That level fields one squad, of the group dealt to one of the eight players: a station
// without a squad of its own is no fault here.)
TEST_P(StationThatPlayedTheCampaignFirst, PlaysTheOtherStationsWorldFromTheFirstTurn) {
    std::vector<fixtures::CitySpec> cities = fixtures::demo_cities();
    cities[fixtures::kDemoNetworkCity].map = static_cast<uint8_t>(fixtures::kDemoYardMap);
    ASSERT_TRUE(fixtures::write_file_bytes(dir_ / "host" / "data" / "cities.dat",
                                           fixtures::cities_file(cities)));
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    const bool host_played = GetParam() == PlayedFirst::kHost;
    // The joining station starts once the host's session is heard; the host begins once the
    // joining station is in its session, past its campaign mission when it played one, and
    // its program ends some 1,300 turns into the mission.
    Script host = host_played ? campaign_then_hosting(socket) : hosting(socket);
    host.at(1300, "quit");
    std::string joining;
    if (host_played) {
        Script s = into_link_set_up("BOB", socket);
        join_until_begun(s, 1500);
        joining = s.text();
    } else {
        joining = campaign_then_joining(socket);
    }
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + "; " + station("host", host.text(), kQuitOnCue) + " & " +
        listen_for("Alice", socket) + station("joining", joining, host_played ? 3500 : 4500) +
        " & " + cue_when_in("host", "Alice", 2, socket) + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        const std::string out = read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_EQ(exit_code(who), 0) << out;
        EXPECT_EQ(out.find("CHECK ERROR"), std::string::npos) << out;
    }
    // The station that played first logged its campaign mission's turns too.
    const fs::path first_log = dir_ / (host_played ? "host.log" : "joining.log");
    EXPECT_GT(played_turns(first_log).size(), network_game_turns(first_log).size());
    std::vector<std::string> host_turns = network_game_turns(dir_ / "host.log");
    std::vector<std::string> joining_turns = network_game_turns(dir_ / "joining.log");
    ASSERT_GE(host_turns.size(), 200u);
    ASSERT_GE(joining_turns.size(), 200u);
    // The host's leaving ends the game: its last turn may differ.
    const size_t common = std::min(host_turns.size(), joining_turns.size()) - 1;
    host_turns.resize(common);
    joining_turns.resize(common);
    EXPECT_EQ(joining_turns, host_turns);
}

INSTANTIATE_TEST_SUITE_P(EitherStation, StationThatPlayedTheCampaignFirst,
                         ::testing::Values(PlayedFirst::kHost, PlayedFirst::kJoiningStation),
                         [](const auto& info) {
                             return info.param == PlayedFirst::kHost ? "Host" : "JoiningStation";
                         });

enum class Leaving { kShiftEsc, kClosed, kKilled };
enum class Link { kIpx, kSerial, kParallel };

struct HostLeaving {
    const char* name;
    Leaving how;  // the host's player presses Shift and Esc, or its program is closed or killed
    Link link;
};

class CommandLineStationsTest : public FrontEndStationsTest,
                                public ::testing::WithParamInterface<HostLeaving> {
  protected:
    std::string line_path() const { return (dir_ / "line").string(); }

    // The two command lines and each station's settings for the link: the serial line is a
    // pseudo-terminal pair the host makes, the parallel link a cable of the run's own.
    struct Stations {
        std::string host_args, joining_args, host_env, joining_env, joining_waits;
    };
    // The joining station starts once the host is there: over IPX once its session is heard,
    // on the serial line once the host has made the line, on the parallel link once the host's
    // program, slow to start on a busy machine, holds its station (the first, at the cable's
    // port and 1): the joining station's search for the session lasts some 3 s of real time.
    Stations stations_on(Link link, int socket) const {
        const std::string session = "END" + std::to_string(socket % 1000);
        if (link == Link::kIpx)
            return {command_line_host(session, socket), command_line_joiner(session, socket), "",
                    "", listen_for(session, socket)};
        const std::string mission = " -m" + std::to_string(fixtures::kDemoNetworkMission);
        if (link == Link::kSerial)
            return {"--link com1 --host DUO" + mission + " -sALICE", "--link com1 --join DUO -sBOB",
                    "GAME_COM1='pty:" + line_path() + "'", "GAME_COM1='" + line_path() + "'",
                    station_programs::wait_until("[ -e '" + line_path() + "' ]") + "sleep 0.3; "};
        const int base_port = 20000 + static_cast<int>(getpid() % 20000);
        const std::string cable = "GAME_PARALLEL_PORT=" + std::to_string(base_port);
        return {"--link parallel --host DUO" + mission + " -sALICE",
                "--link parallel --join DUO -sBOB", cable, cable,
                station_programs::wait_until(station_programs::port_bound(base_port + 1)) +
                    "sleep 0.3; "};
    }
};

// Started from the command line, the stations of a network game do not run on when the host
// leaves, over any link: every station left shows the network debrief, and the player's Esc
// there ends its program. A station that loses its host says so.
TEST_P(CommandLineStationsTest, EndWithTheDebriefWhenTheHostLeaves) {
    const Leaving how = GetParam().how;
    const bool gone = how != Leaving::kShiftEsc;  // the host's program ends with the game
    const int socket = free_socket_offset();
    for (const char* who : {"host", "joining"}) fs::create_directories(dir_ / who / "tmp");
    Script host, joining;
    if (!gone) {
        host.line("100 key down LEFT_SHIFT");
        host.key(102, "ESC");
        host.line("105 key up LEFT_SHIFT");
    }
    read_the_debrief_and_leave(host);
    read_the_debrief_and_leave(joining);
    // A host signalled once its log shows 100 turns plays on, on a busy machine, for as many
    // turns as the signal takes to land (many hundreds): neither program is to end by its own
    // quit before then.
    const int quit_turns = gone ? 20000 : 900;
    const Stations s = stations_on(GetParam().link, socket);
    const std::string scale = std::to_string(kTimeScale);
    std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" + scale +
        " GAME_SERIAL_TIME_SCALE=" + scale + " GAME_PARALLEL_TIME_SCALE=" + scale + "; " +
        station("host", host.text(), quit_turns, s.host_args, gone, s.host_env) + " & ";
    if (gone)
        script +=
            "victim=$!; " +
            kill_after_turns("host", 100, how == Leaving::kKilled ? "KILL" : "TERM", "joining") +
            " ";
    script += s.joining_waits +
              station("joining", joining.text(), quit_turns, s.joining_args, false, s.joining_env) +
              " & wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    std::vector<const char*> left = {"joining"};
    if (!gone) left.push_back("host");
    for (const char* who : left) {
        SCOPED_TRACE(who);
        const std::string out = read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_EQ(exit_code(who), 0) << out;
        EXPECT_EQ(out.find("Timed Out"), std::string::npos) << out;
        expect_own_squad_in_each_game(who);
        const std::vector<fixtures::Shot> shots = fixtures::shots_in(dir_ / who / "tmp");
        ASSERT_EQ(shots.size(), 1u) << "no debrief, or the program ran on past its Esc";
        EXPECT_TRUE(shows_the_network_debrief(shots[0]));
    }
    // The joining station played the host's turns and stopped where the host left (a killed
    // host's log may lack the last lines it had not yet written out, and the turn the joining
    // station ended without it may differ).
    const fs::path host_log =
        fs::exists(dir_ / "host.log") ? dir_ / "host.log" : dir_ / "host.log.tmp";
    const std::vector<std::string> host_turns = played_turns(host_log);
    std::vector<std::string> joining_turns = played_turns(dir_ / "joining.log");
    ASSERT_GE(joining_turns.size(), 100u);
    // However late the signal landed, the joining station cannot play a turn without the
    // host's orders of it: it ended at most a turn past the host's last logged turn, where one
    // that played on without the host would have gone on to its quit.
    EXPECT_LE(joining_turns.size(), host_turns.size() + 2);
    if (gone) {
        EXPECT_NE(read_all(dir_ / "joining.out").find(" Host Connection Lost"), std::string::npos);
        joining_turns.pop_back();
        const size_t both = std::min(joining_turns.size(), host_turns.size());
        ASSERT_GE(both, 90u);
        EXPECT_TRUE(
            std::equal(joining_turns.begin(), joining_turns.begin() + both, host_turns.begin()));
    } else {
        EXPECT_EQ(joining_turns, host_turns);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLink, CommandLineStationsTest,
    ::testing::Values(HostLeaving{"IpxShiftEsc", Leaving::kShiftEsc, Link::kIpx},
                      HostLeaving{"IpxClosed", Leaving::kClosed, Link::kIpx},
                      HostLeaving{"IpxKilled", Leaving::kKilled, Link::kIpx},
                      HostLeaving{"SerialShiftEsc", Leaving::kShiftEsc, Link::kSerial},
                      HostLeaving{"SerialClosed", Leaving::kClosed, Link::kSerial},
                      HostLeaving{"SerialKilled", Leaving::kKilled, Link::kSerial},
                      HostLeaving{"ParallelShiftEsc", Leaving::kShiftEsc, Link::kParallel},
                      HostLeaving{"ParallelClosed", Leaving::kClosed, Link::kParallel},
                      HostLeaving{"ParallelKilled", Leaving::kKilled, Link::kParallel}),
    [](const ::testing::TestParamInfo<HostLeaving>& info) { return std::string(info.param.name); });

struct StartMix {
    const char* name;
    bool host_from_front_end;
    bool joiner_from_front_end;
    // The session's name as a joiner started from the command line asks for it, when not as the
    // session holds it: a front-end host's ("Alice") as its player typed it, in capitals, or a
    // session named in capitals asked for in small letters.
    const char* asked = nullptr;
};

class MixedStartsTest : public FrontEndStationsTest,
                        public ::testing::WithParamInterface<StartMix> {};

// A station begun on the link set-up and one started from the command line, in either role,
// start one world: the same mission, the same players' groups and settings, and every turn's
// deep digest the same on both, with no check error on the way. A station started from the
// command line finds a front-end host's session by the name its player typed (in capitals,
// where the session is named as the player's name is kept), and any session by its name with
// its letters in the other case.
TEST_P(MixedStartsTest, BothStationsPlayOneWorld) {
    const StartMix mix = GetParam();
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    const std::string session = mix.host_from_front_end ? "Alice" : "MIX";
    Script joining_script = into_link_set_up("BOB", socket);
    join_until_begun(joining_script);
    const std::string host = mix.host_from_front_end
                                 ? station("host", host_script(socket), kQuitOnCue)
                                 : station("host", "", 300, command_line_host(session, socket));
    const std::string joining =
        mix.joiner_from_front_end
            ? station("joining", joining_script.text(), 1600)
            : station("joining", "", 1600,
                      command_line_joiner(mix.asked ? mix.asked : session, socket));
    // The joining station starts once the session is heard; a host begun on the link set-up
    // begins once the joining station is in, one started from the command line of itself.
    const std::string begin =
        mix.host_from_front_end ? cue_when_in("host", session, 2, socket) : "";
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
        "GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " + host + " & " +
        listen_for(session, socket) + joining + " & " + begin + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        const std::string out = read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_EQ(exit_code(who), 0) << out;
        EXPECT_EQ(out.find("CHECK ERROR"), std::string::npos) << out;
        expect_own_squad_in_each_game(who);
    }
    std::vector<std::string> host_turns = played_turns(dir_ / "host.log");
    std::vector<std::string> joining_turns = played_turns(dir_ / "joining.log");
    ASSERT_GE(host_turns.size(), 200u);
    ASSERT_GE(joining_turns.size(), 200u);
    EXPECT_EQ(host_turns.front().rfind("turn 0 ", 0), 0u) << host_turns.front();
    // The last turn of the host's leaving may differ (a station that takes the host for lost
    // ends it without the host's players).
    const size_t common = std::min(host_turns.size(), joining_turns.size()) - 1;
    host_turns.resize(common);
    joining_turns.resize(common);
    EXPECT_EQ(joining_turns, host_turns);
}

INSTANTIATE_TEST_SUITE_P(
    FrontEndOrCommandLine, MixedStartsTest,
    ::testing::Values(StartMix{"FrontEndHostFrontEndJoiner", true, true},
                      StartMix{"FrontEndHostCommandLineJoiner", true, false},
                      StartMix{"FrontEndHostCommandLineJoinerAsTyped", true, false, "ALICE"},
                      StartMix{"CommandLineHostFrontEndJoiner", false, true},
                      StartMix{"CommandLineHostCommandLineJoiner", false, false},
                      StartMix{"CommandLineHostCommandLineJoinerInOtherCase", false, false, "Mix"}),
    [](const ::testing::TestParamInfo<StartMix>& info) { return std::string(info.param.name); });

// How a station of a session hosted from the link set-up came to it.
enum class Came { kFrontEnd, kCommandLine };

struct SessionOfMany {
    const char* name;
    std::vector<Came> joining;  // the stations that join the host, in order
    bool long_run;              // only with FRONT_END_STATIONS_LONG given (ctest -L long)
};

void PrintTo(const SessionOfMany& session, std::ostream* out) {
    *out << session.name;
}

class SessionHostedFromTheLinkSetUp : public FrontEndStationsTest,
                                      public ::testing::WithParamInterface<SessionOfMany> {};

// A host begun on the link set-up takes every station that joins while its network page shows,
// up to eight, from front ends and from command lines alike; the host begins once all are in,
// and every station plays the one world of the host's mission from its first turn, with no
// check error on the way.
TEST_P(SessionHostedFromTheLinkSetUp, EveryStationMeetsBeginsAndPlaysOneWorld) {
    const SessionOfMany& session = GetParam();
    if (session.long_run && std::getenv("FRONT_END_STATIONS_LONG") == nullptr)
        GTEST_SKIP() << "a long run: ctest -L long";
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    constexpr const char* kNames[] = {"BOB", "CAROL", "DAVE", "ERIN", "FRANK", "GRACE", "HEIDI"};
    ASSERT_LE(session.joining.size(), std::size(kNames));
    // The joining stations start once the host's session is heard. Those of the front end join
    // one after another, each pressing Begin as soon as it is in, before the next joins; the
    // host begins once all are in. Each plays some 300 turns of the mission before the host's
    // program ends.
    constexpr int kBegin = 2000;
    std::string front_ends, command_lines;
    std::vector<std::string> stations = {"host"};
    for (size_t k = 0; k < session.joining.size(); ++k) {
        const std::string who = "joining" + std::to_string(k + 1);
        stations.push_back(who);
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / who));
        if (session.joining[k] == Came::kFrontEnd) {
            Script s = into_link_set_up(kNames[k], socket);
            join_until_begun(s, kBegin, 300 + 100 * static_cast<int>(k));
            front_ends += station(who, s.text(), kBegin + 1000) + " & ";
        } else {
            command_lines +=
                station(who, "", 900,
                        "--join Alice --socket " + std::to_string(socket) + " -s" + kNames[k]) +
                " & ";
        }
    }
    Script host = hosting(socket);
    host.at(400, "quit");
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), kQuitOnCue) + " & " + listen_for("Alice", socket) +
        front_ends + command_lines +
        cue_when_in("host", "Alice", static_cast<int>(stations.size()), socket) + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    expect_one_world(stations);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeOrEight, SessionHostedFromTheLinkSetUp,
    ::testing::Values(SessionOfMany{"ThreeFrontEnds", {Came::kFrontEnd, Came::kFrontEnd}, false},
                      SessionOfMany{"ThreeMixed", {Came::kFrontEnd, Came::kCommandLine}, false},
                      SessionOfMany{"EightFrontEnds", std::vector<Came>(7, Came::kFrontEnd), true},
                      SessionOfMany{
                          "EightMixed",
                          {Came::kFrontEnd, Came::kCommandLine, Came::kFrontEnd, Came::kCommandLine,
                           Came::kFrontEnd, Came::kFrontEnd, Came::kCommandLine},
                          true}),
    [](const ::testing::TestParamInfo<SessionOfMany>& info) {
        return std::string(info.param.name);
    });

// A station started from the command line that joined a host still on its link set-up waits
// for the host's Begin as long as the host is there, well past the minute that one exchange
// waits for a table: the host, heard all along, is not taken for gone, and both play one world.
TEST_F(FrontEndStationsTest, ACommandLineJoinerWaitsForAFrontEndHostThatBeginsLate) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    // The host begins some 100 s of the game's clock after the joining station is in (20 of
    // its turns a second on the link pages).
    constexpr int kBegin = 2100;
    Script host = hosting(socket, kBegin);
    host.at(kBegin + 300, "quit");
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + "; " + station("host", host.text(), kQuitOnCue) + " & " +
        listen_for("Alice", socket) +
        station("joining", "", 600, command_line_joiner("Alice", socket)) + " & " +
        cue_when_in("host", "Alice", 2, socket) + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        const std::string out = read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_EQ(exit_code(who), 0) << out;
        EXPECT_EQ(out.find("left before the game began"), std::string::npos) << out;
        expect_own_squad_in_each_game(who);
    }
    std::vector<std::string> host_turns = played_turns(dir_ / "host.log");
    std::vector<std::string> joining_turns = played_turns(dir_ / "joining.log");
    ASSERT_GE(host_turns.size(), 200u);
    ASSERT_GE(joining_turns.size(), 200u);
    const size_t common = std::min(host_turns.size(), joining_turns.size()) - 1;
    host_turns.resize(common);
    joining_turns.resize(common);
    EXPECT_EQ(joining_turns, host_turns);
}

constexpr int kCloseButton[2] = {90, 412};
constexpr int kPopupOk[2] = {320, 275};

// The host closes its session on the network page after the joining station pressed Begin:
// the joining station is told and is back on the link set-up, its link still open, where it
// hosts a game of its own. No mission is launched for it alone.
TEST_F(FrontEndStationsTest, AJoinerWhoseHostClosedTheSessionIsBackOnTheLinkSetUp) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    // The host closes its session once the joining station is in.
    Script host = into_link_set_up("ALICE", socket);
    host.click(300, kHostButton[0], kHostButton[1]);
    host.from_cue();
    host.click(0, kCloseButton[0], kCloseButton[1]);
    host.at(300, "quit");
    Script joining = into_link_set_up("BOB", socket);
    join_until_begun(joining);
    // The wait for the host's start holds the script's turns still (its frames count on the
    // waits' clock): the clicks after it are spread so that some come once the popup shows.
    for (int turn = 800; turn < 8000; turn += 40) {
        joining.click(turn, kPopupOk[0], kPopupOk[1]);
        joining.click(turn + 20, kHostButton[0], kHostButton[1]);
    }
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + "; " + station("host", host.text(), kQuitOnCue) + " & " +
        listen_for("Alice", socket) + station("joining", joining.text(), 2600) + " & " +
        cue_when_in("host", "Alice", 2, socket) + listen_for("Bob", socket) + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_TRUE(played_turns(dir_ / (std::string(who) + ".log")).empty());
    }
    const std::string heard = read_all(dir_ / "heard");
    EXPECT_NE(heard.find("session Bob: 1 of 8 players"), std::string::npos) << heard;
}

enum class JoinerLeaves { kEsc, kClose, kCloseBeforeBegin };

struct JoinerLeaving {
    const char* name;
    JoinerLeaves how;
};

class AJoinerThatLeavesBeforeTheGame : public FrontEndStationsTest,
                                       public ::testing::WithParamInterface<JoinerLeaving> {};

// The region of the network page's Begin button: on the link set-up it is an empty box.
std::vector<uint8_t> begin_button(const fixtures::Shot& s) {
    return fixtures::region(s, 219, 405, 60, 14);
}

// A joining station leaves the session before the game begins: with Esc or the network page's
// Close while it waits for the host's Begin, or with Close before it pressed Begin. Its
// player has the link set-up back at once and hosts a game of its own there; the host, which
// stays on its network page and never begins, has dropped it meanwhile: its session is heard
// with its own player alone. The host is then asked to stop, as closing its window asks it.
TEST_P(AJoinerThatLeavesBeforeTheGame, IsBackOnTheLinkSetUpAtOnceAndTheHostDropsIt) {
    const JoinerLeaves how = GetParam().how;
    const bool waiting = how != JoinerLeaves::kCloseBeforeBegin;
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    fs::create_directories(dir_ / "joining" / "tmp");
    Script host = into_link_set_up("ALICE", socket);
    host.click(300, kHostButton[0], kHostButton[1]);
    Script joining = into_link_set_up("BOB", socket);
    // The station joins (the first Join after the session is heard), and begins once: given
    // up, the wait is not begun again.
    for (int turn = 300; turn < 620; turn += 20) {
        joining.click(turn, kFirstSession[0], kFirstSession[1]);
        joining.click(turn + 5, kJoinButton[0], kJoinButton[1]);
    }
    if (waiting) {
        joining.click(640, kBeginButton[0], kBeginButton[1]);
        // The wait's frames, counted from the first wait of the links (the join's search
        // takes a few): a shot of the page the station waits on, then the player gives the
        // wait up; 40 frames later a shot shows where the station is (2 s of frames, were
        // they the front end's 20 a second).
        joining.line("wait 200 shot");
        if (how == JoinerLeaves::kEsc) {
            joining.line("wait 210 key down ESC");
            joining.line("wait 211 key up ESC");
        } else {
            joining.line("wait 210 mouse move " + std::to_string(kCloseButton[0]) + " " +
                         std::to_string(kCloseButton[1]));
            joining.line("wait 211 mouse down left");
            joining.line("wait 212 mouse up left");
        }
        joining.line("wait 250 shot");
        joining.click(700, kHostButton[0], kHostButton[1]);
    } else {
        joining.click(700, kCloseButton[0], kCloseButton[1]);
        // Close closes the link as well: it is opened again first.
        joining.click(720, kIpxLine[0], kIpxLine[1]);
        joining.click(740, kHostButton[0], kHostButton[1]);
    }
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), 20000, "", true) + " & victim=$!; " +
        listen_for("Alice", socket) + station("joining", joining.text(), 1600) + " & " +
        listen_for(std::vector<std::string>{"session Bob: 1 of 8 players",
                                            "session Alice: 1 of 8 players"},
                   socket) +
        "kill -TERM $victim; wait $victim; echo $? > '" + (dir_ / "host.rc").string() + "'; wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        EXPECT_TRUE(played_turns(dir_ / (std::string(who) + ".log.tmp")).empty() &&
                    played_turns(dir_ / (std::string(who) + ".log")).empty());
    }
    if (waiting) {
        // 40 frames after the player gave the wait up the station no longer shows the page
        // it waited on.
        const std::vector<fixtures::Shot> shots = fixtures::shots_in(dir_ / "joining" / "tmp");
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_NE(begin_button(shots[0]), begin_button(shots[1]));
    }
    const std::string heard = read_all(dir_ / "heard");
    EXPECT_NE(heard.find("session Bob: 1 of 8 players"), std::string::npos) << heard;
    EXPECT_NE(heard.find("session Alice: 1 of 8 players"), std::string::npos) << heard;
}

INSTANTIATE_TEST_SUITE_P(EscOrClose, AJoinerThatLeavesBeforeTheGame,
                         ::testing::Values(JoinerLeaving{"EscWhileWaiting", JoinerLeaves::kEsc},
                                           JoinerLeaving{"CloseWhileWaiting", JoinerLeaves::kClose},
                                           JoinerLeaving{"CloseBeforeBegin",
                                                         JoinerLeaves::kCloseBeforeBegin}),
                         [](const ::testing::TestParamInfo<JoinerLeaving>& info) {
                             return std::string(info.param.name);
                         });

constexpr int kLockButton[2] = {198, 263};  // beside the socket
constexpr int kNetworkTab[2] = {100, 142};

// The host locks its session on the link set-up after the joining station pressed Begin, and
// stays there for longer than two of the joining station's exchanges (58 s each) before it
// goes back to its network page and begins. The joining station waits for it all that time,
// and both play the host's game from its first turn.
TEST_F(FrontEndStationsTest, AJoinerWaitsForAHostThatLockedItsSession) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    fs::create_directories(dir_ / "host" / "tmp");
    // The host goes to the link set-up once the joining station is in.
    Script host = into_link_set_up("ALICE", socket);
    host.click(300, kHostButton[0], kHostButton[1]);
    host.from_cue();
    host.click(0, kLinkTab[0], kLinkTab[1]);
    host.at(30, "shot");
    host.click(40, kLockButton[0], kLockButton[1]);
    host.at(70, "shot");
    // 160 s of the front end's 20 turns a second.
    constexpr int kBegin = 70 + 160 * 20;
    host.click(kBegin - 40, kNetworkTab[0], kNetworkTab[1]);
    host.click(kBegin, kBeginButton[0], kBeginButton[1]);
    host.at(kBegin + 300, "quit");
    Script joining = into_link_set_up("BOB", socket);
    join_until_begun(joining);
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), kQuitOnCue) + " & " + listen_for("Alice", socket) +
        station("joining", joining.text(), 1000) + " & " + cue_when_in("host", "Alice", 2, socket) +
        "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    for (const char* who : {"host", "joining"}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (std::string(who) + ".out"));
        expect_own_squad_in_each_game(who);
    }
    // The lock button shows the session locked.
    const std::vector<fixtures::Shot> shots = fixtures::shots_in(dir_ / "host" / "tmp");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(fixtures::region(shots[0], kLockButton[0] - 8, 258, 16, 12),
              fixtures::region(shots[1], kLockButton[0] - 8, 258, 16, 12));
    std::vector<std::string> host_turns = played_turns(dir_ / "host.log");
    std::vector<std::string> joining_turns = played_turns(dir_ / "joining.log");
    ASSERT_GE(host_turns.size(), 200u);
    ASSERT_GE(joining_turns.size(), 200u);
    EXPECT_EQ(host_turns.front().rfind("turn 0 ", 0), 0u) << host_turns.front();
    // The last turn of the host's leaving may differ.
    const size_t common = std::min(host_turns.size(), joining_turns.size()) - 1;
    host_turns.resize(common);
    joining_turns.resize(common);
    EXPECT_EQ(joining_turns, host_turns);
}

// A joining station that waits for its host shows a frame for each millisecond that it waits on
// its link for a packet that does not come, kTimeScale milliseconds of its clock, the clock on
// which its exchange with the host gives the host up: so many frames of its waits are so much
// of that clock, however slowly a busy machine runs it. One exchange of a station that pressed
// Begin lasts 58 s of it while its host is not heard.
constexpr int kJoinerExchangeSeconds = 58;

int wait_frames_of(int game_seconds) {
    return game_seconds * 1000 / kTimeScale;
}

// The host of a session begun on the link set-up looks at its equipment screen and then its
// world map before it goes back to its network page and begins. Two stations join its session
// while it is away and press Begin, and it stays away until each has waited, by its own clock,
// for an exchange with the host and half the next (or has ended): past the end of an exchange
// that got no table, which the host's word that it is there carries on. They hear all along
// that their host is there: none takes it for gone, and the three play the host's game from its
// first turn. Had the host served its session only on its link pages, they would have found no
// session to join, or taken the host for gone.
TEST_F(FrontEndStationsTest, AHostAwayFromItsNetworkPageKeepsItsWaitingStations) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    const std::vector<std::string> stations = {"host", "joining1", "joining2"};
    for (const std::string& who : stations) fs::create_directories(dir_ / who / "tmp");
    // 20 turns a second of the front end's clock: the equipment screen for a minute, then the
    // world map until the cue.
    constexpr int kAway = 400, kMinute = 60 * 20;
    Script host = into_link_set_up("ALICE", socket);
    host.click(300, kHostButton[0], kHostButton[1]);
    host.key(kAway, "F4");
    host.at(kAway + 100, "shot");
    host.key(kAway + kMinute, "F2");
    host.at(kAway + kMinute + 100, "shot");
    host.from_cue();
    host.key(0, "F1");
    host.at(50, "shot");
    host.click(60, kBeginButton[0], kBeginButton[1]);
    host.at(360, "quit");
    // Each joining station starts once the host is on its equipment screen; it shoots once it has
    // waited for an exchange and a half, and its program ends some 600 turns after its last try
    // to join, when the host's game has ended.
    const int waited = wait_frames_of(3 * kJoinerExchangeSeconds / 2);
    constexpr int kLastTry = 2000;
    constexpr const char* kNames[] = {"ALICE", "BOB", "CAROL"};
    std::string joining;
    std::string all_waited = shots_taken("host", 2);
    for (size_t k = 1; k < stations.size(); ++k) {
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / stations[k]));
        Script s = into_link_set_up(kNames[k], socket);
        join_until_begun(s, kLastTry, 300 + 100 * static_cast<int>(k - 1));
        s.line("wait " + std::to_string(waited) + " shot");
        joining += station(stations[k], s.text(), kLastTry + 600) + " & ";
        all_waited += " && { " + shots_taken(stations[k], 1) + " || " + ended(stations[k]) + "; }";
    }
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), kQuitOnCue) + " & " +
        station_programs::wait_until(shots_taken("host", 1)) + joining +
        station_programs::wait_until(all_waited) + cue("host") + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    expect_one_world(stations);
    // The host was on the equipment screen, the world map and its network page in turn.
    const std::vector<fixtures::Shot> shots = fixtures::shots_in(dir_ / "host" / "tmp");
    ASSERT_EQ(shots.size(), 3u);
    const auto page = [](const fixtures::Shot& s) {
        return fixtures::region(s, 213, 72, 420, 354);
    };
    EXPECT_NE(page(shots[0]), page(shots[1]));
    EXPECT_NE(page(shots[1]), page(shots[2]));
    EXPECT_NE(page(shots[0]), page(shots[2]));
}

// Where a network page lists the session's players, a line each.
constexpr int kPlayersLeft = 219, kPlayersTop = 78, kPlayersWidth = 120, kPlayerLine = 9;
constexpr int kMostPlayers = 8;

// The players a network page lists, each line as the ink of its letters (1 where a letter is,
// whatever its colour: a station shows its own name in another), so that two stations' lists
// compare alike when they name the same players in the same order. The names are white, or
// yellow, on the page's dark ground and lines.
std::vector<std::vector<uint8_t>> listed_players(const fixtures::Shot& shot) {
    constexpr int kBright = 160;
    const auto is_ink = [&shot](uint8_t pixel) {
        const size_t c = pixel * size_t{3};
        return c + 1 < shot.colours.size() && shot.colours[c] > kBright &&
               shot.colours[c + 1] > kBright;
    };
    std::vector<std::vector<uint8_t>> lines;
    for (int line = 0; line < kMostPlayers; ++line) {
        std::vector<uint8_t> ink = fixtures::region(
            shot, kPlayersLeft, kPlayersTop + line * kPlayerLine, kPlayersWidth, kPlayerLine);
        for (uint8_t& pixel : ink) pixel = is_ink(pixel) ? 1 : 0;
        if (std::ranges::count(ink, 1) == 0) break;
        lines.push_back(std::move(ink));
    }
    return lines;
}

// The stations of the page test shoot their pages every kPageShotEvery frames, and go on as
// long as their programs may run: a front end whose link is open shows 20 frames a second of the
// link's clock, kTimeScale times real time (a shot a second in the normal build).
constexpr int kPageShotEvery = 200;
constexpr int kPageLastTurn = kHangSeconds * 20 * kTimeScale;

// A front-end station of the page test: it shoots its page from turn 410 on. A joining
// station's player chooses the first session and joins, again and again in between, from turn
// 300 (the tries of a station in the session, or of one whose link is closed, do nothing); the
// host hosts its session at turn 300.
Script page_station(const char* name, int socket, bool hosts) {
    Script s = into_link_set_up(name, socket);
    for (int turn = 300; turn < kPageLastTurn; turn += 20) {
        if (hosts && turn == 300) s.click(turn, kHostButton[0], kHostButton[1]);
        if (!hosts) {
            s.click(turn, kFirstSession[0], kFirstSession[1]);
            s.click(turn + 5, kJoinButton[0], kJoinButton[1]);
        }
        if (turn >= 400 && turn % kPageShotEvery == 0) s.at(turn + 10, "shot");
    }
    return s;
}

// Every station of a session hosted on the link set-up lists on its network page the session's
// players as the host has them, those that joined after it as well: four front ends join one
// after another (each starts once a listing hears the stations before it in the session; none
// begins), and each shoots its page again and again. Once a listing hears the four, and each
// station has shot its page twice more, the last to join closes its page; once a listing hears
// the three left, and each of them has shot its page twice more, their last shots list the
// three.
TEST_F(FrontEndStationsTest, EveryStationsNetworkPageListsThePlayersAsTheHostHasThem) {
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    const std::vector<std::string> stations = {"host", "joining1", "joining2", "joining3"};
    const std::vector<std::string> staying = {"host", "joining1", "joining2"};
    constexpr const char* kNames[] = {"ALICE", "BOB", "CAROL", "DAVE"};
    std::string programs;
    for (size_t k = 0; k < stations.size(); ++k) {
        if (k > 0) {
            ASSERT_TRUE(fixtures::write_demo_data(dir_ / stations[k]));
        }
        fs::create_directories(dir_ / stations[k] / "tmp");
        Script s = page_station(kNames[k], socket, k == 0);
        // The last to join closes its page once cued. Its tries to join, on another clock,
        // take 6 frames of every 20: of two clicks 10 frames apart one falls between them. With
        // its link closed its frames no longer keep to the link's time, and its turns would
        // race through its shots: its program ends once it has shot the page it is back on.
        if (k + 1 == stations.size()) {
            s.from_cue();
            s.click(0, kCloseButton[0], kCloseButton[1]);
            s.click(10, kCloseButton[0], kCloseButton[1]);
            s.at(50, "shot");
            s.at(100, "quit");
        }
        if (k > 0) programs += listen_for_players("Alice", static_cast<int>(k), socket);
        programs += station(stations[k], s.text(), kPageLastTurn + 1000) + " & ";
    }
    // The shots each station that stays took before it was asked to end, noted for the checks:
    // one may take another while the others end. The one that left ends by itself.
    std::string noted;
    for (const std::string& who : staying)
        noted += "echo " + shots_counted(who) + " > '" + (dir_ / (who + ".shots")).string() + "'; ";
    std::string ending;
    for (auto who = staying.rbegin(); who != staying.rend(); ++who) ending += close_window(*who);
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " + programs +
        listen_for_players("Alice", 4, socket) + more_shots_taken(stations, 2) +
        cue(stations.back()) + listen_for_players("Alice", 3, socket) +
        more_shots_taken(staying, 2) + noted + ending + "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    std::vector<std::vector<std::vector<std::vector<uint8_t>>>> lists;
    for (const std::string& who : stations) {
        SCOPED_TRACE(who);
        EXPECT_EQ(exit_code(who), 0) << read_all(dir_ / (who + ".out"));
        std::vector<fixtures::Shot> shots = fixtures::shots_in(dir_ / who / "tmp");
        if (who != stations.back()) {
            size_t taken = 0;
            std::ifstream(dir_ / (who + ".shots")) >> taken;
            ASSERT_LE(taken, shots.size());
            shots.resize(taken);
        }
        lists.emplace_back();
        for (const fixtures::Shot& shot : shots) lists.back().push_back(listed_players(shot));
        ASSERT_FALSE(lists.back().empty());
    }
    // How many players each station's shots list, for the messages.
    std::string counts;
    for (size_t k = 0; k < stations.size(); ++k) {
        counts += stations[k] + ":";
        for (const auto& l : lists[k]) counts += " " + std::to_string(l.size());
        counts += "\n";
    }
    SCOPED_TRACE(counts);
    // The host listed all four, then the three left.
    const auto& host = lists[0];
    const auto four = std::ranges::find_if(host, [](const auto& l) { return l.size() == 4; });
    ASSERT_NE(four, host.end());
    ASSERT_EQ(host.back().size(), 3u);
    EXPECT_TRUE(std::equal(host.back().begin(), host.back().end(), four->begin()));
    for (size_t k = 1; k < stations.size(); ++k) {
        SCOPED_TRACE(stations[k]);
        EXPECT_NE(std::ranges::find(lists[k], *four), lists[k].end());
        if (k + 1 < stations.size()) {
            EXPECT_TRUE(lists[k].back() == host.back());
        } else {
            EXPECT_TRUE(lists[k].back() != *four && lists[k].back() != host.back());
        }
    }
}

// A station started from the command line that joined a session whose host then went away
// before the game began is told that the host left, and its program ends.
TEST_F(FrontEndStationsTest, ACommandLineJoinerIsToldItsHostLeftBeforeTheStart) {
    const int socket = free_socket_offset();
    const std::string session = "GONE" + std::to_string(socket % 1000);
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + "; " +
        station("host", "", 300, command_line_host(session, socket, 3), true) + " & victim=$!; " +
        listen_for(session, socket) +
        station("joining", "", 300, command_line_joiner(session, socket)) + " & " +
        listen_for_players(session, 2, socket) + "kill -9 $victim; wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    const std::string out = read_all(dir_ / "joining.out");
    EXPECT_EQ(exit_code("joining"), 1) << out;
    EXPECT_NE(out.find("game: the host of the session " + session + " left before the game began"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("no session named"), std::string::npos) << out;
}

// A station of a session hosted from the link set-up that joined but fails to begin: it never
// presses Begin, or presses Close once the host has begun; with a second station that begins,
// or with the host alone.
struct SilentStation {
    const char* name;
    bool closes;
    bool second_begins;
};

void PrintTo(const SilentStation& s, std::ostream* out) {
    *out << s.name;
}

class AStationThatJoinedButNeverBegan : public FrontEndStationsTest,
                                        public ::testing::WithParamInterface<SilentStation> {};

// The host's start drops the silent station (at the wait's time-out, or when it says it
// leaves), and the stations that began play the game without it, in step, with no check
// error: it is no player of theirs.
TEST_P(AStationThatJoinedButNeverBegan, IsNoPlayerAndTheOthersPlayInStep) {
    const SilentStation& silent = GetParam();
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    constexpr int kJoinsUntil = 1800, kPlayed = 4000;
    std::vector<std::string> began = {"host"};
    std::string stations = station("host", hosting(socket).text(), kPlayed) + " & ";
    if (silent.second_begins) {
        ASSERT_TRUE(fixtures::write_demo_data(dir_ / "joining1"));
        Script bob = into_link_set_up("BOB", socket);
        join_until_begun(bob, kJoinsUntil, 300);
        stations += station("joining1", bob.text(), kPlayed + 1000) + " & ";
        began.push_back("joining1");
    }
    ASSERT_TRUE(fixtures::write_demo_data(dir_ / "silent"));
    Script carol = into_link_set_up("CAROL", socket);
    for (int turn = 400; turn < kJoinsUntil; turn += 20) {
        carol.click(turn, kFirstSession[0], kFirstSession[1]);
        carol.click(turn + 5, kJoinButton[0], kJoinButton[1]);
    }
    // The one that closes is cued with the host, whose player presses Begin then, and closes
    // its page a few seconds later, while the host's start waits for it (a program whose
    // script waits for no cue would end on it).
    std::string cue_silent;
    if (silent.closes) {
        carol.from_cue();
        carol.click(100, kCloseButton[0], kCloseButton[1]);
        cue_silent = "pkill -USR1 -P $(cat '" + (dir_ / "silent.pid").string() + "'); ";
    }
    stations += station("silent", carol.text(), kPlayed) + " & ";
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " + stations +
        cue_when_in("host", "Alice", static_cast<int>(began.size()) + 1, socket) + cue_silent +
        "wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    expect_one_world(began);
    for (const std::string& who : began) {
        const std::string out = read_all(dir_ / (who + ".out"));
        EXPECT_EQ(out.find("out of sync"), std::string::npos) << who << ": " << out;
    }
    EXPECT_EQ(exit_code("silent"), 0) << read_all(dir_ / "silent.out");
    EXPECT_TRUE(played_turns(dir_ / "silent.log").empty());
}

INSTANTIATE_TEST_SUITE_P(NeverOrClose, AStationThatJoinedButNeverBegan,
                         ::testing::Values(SilentStation{"Never", false, true},
                                           SilentStation{"Closes", true, true},
                                           SilentStation{"NeverWithTheHostAlone", false, false}),
                         [](const ::testing::TestParamInfo<SilentStation>& info) {
                             return std::string(info.param.name);
                         });

// A station of a session hosted from the link set-up that joined, and pressed Begin or not,
// and whose machine then holds it up (it is stopped) while its host begins: the host's start
// drops it and plays on with the others. Continued once they play, it reads at once all that
// came meanwhile.
struct HeldUpJoiner {
    const char* name;
    bool began;
};

void PrintTo(const HeldUpJoiner& held, std::ostream* out) {
    *out << held.name;
}

class AJoiningStationHeldUpWhileItsHostBegins : public FrontEndStationsTest,
                                                public ::testing::WithParamInterface<HeldUpJoiner> {
};

// The held-up station is told it timed out, as the game tells it, and is back on its link
// set-up with its link open, where it hosts a game of its own; the host and the station that
// began play one world without it.
TEST_P(AJoiningStationHeldUpWhileItsHostBegins, IsToldItTimedOutAndHostsAGameOfItsOwn) {
    const bool began = GetParam().began;
    const int socket = free_front_end_socket();
    ASSERT_GT(socket, 0) << "every socket near the link set-up's first is taken";
    constexpr int kJoinsUntil = 1800;
    ASSERT_TRUE(fixtures::write_demo_data(dir_ / "joining1"));
    ASSERT_TRUE(fixtures::write_demo_data(dir_ / "held"));
    fs::create_directories(dir_ / "held" / "tmp");
    // The host's program ends some 400 turns into the game, the other's once it is back from
    // it.
    Script host = hosting(socket);
    host.at(400, "quit");
    Script bob = into_link_set_up("BOB", socket);
    join_until_begun(bob, kJoinsUntil, 300);
    bob.line("back 20 quit");
    Script carol = into_link_set_up("CAROL", socket);
    if (began) {
        // A few tries, over before its player answers the pop-up below: a Begin pressed once it
        // hosts would start a game of its own.
        join_until_begun(carol, 500, 400);
        // Well into the waits of the links: those of its Begin, after all that the joins could
        // take (a join that finds no host gives up after 100 frames).
        carol.line("wait 600 shot");
    } else {
        for (int turn = 400; turn < kJoinsUntil; turn += 20) {
            carol.click(turn, kFirstSession[0], kFirstSession[1]);
            carol.click(turn + 5, kJoinButton[0], kJoinButton[1]);
        }
    }
    // Cued once it is continued: its player answers the pop-up that tells it, and hosts.
    carol.from_cue();
    for (int turn = 200; turn < 8000; turn += 40) {
        carol.click(turn, kPopupOk[0], kPopupOk[1]);
        carol.click(turn + 20, kHostButton[0], kHostButton[1]);
    }
    const fs::path held_shots = dir_ / "held" / "tmp";
    const std::string shot_taken =
        station_programs::wait_until("ls '" + held_shots.string() + "'/* >/dev/null 2>&1");
    // The held-up station is stopped before the host's player is cued to press Begin, and
    // continued once the others play.
    const std::string script =
        "export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy GAME_IPX_TIME_SCALE=" +
        std::to_string(kTimeScale) + " GAME_IPX_DROP_PERCENT=5; " +
        station("host", host.text(), kQuitOnCue) + " & " + listen_for("Alice", socket) +
        station("joining1", bob.text(), kQuitOnCue) + " & " +
        station("held", carol.text(), 0, "", true) + " & held=$!; " + (began ? shot_taken : "") +
        listen_for_players("Alice", 3, socket) + "kill -STOP $held; pkill -USR1 -P $(cat '" +
        (dir_ / "host.pid").string() + "'); " +
        station_programs::wait_until(station_programs::log_shows_turns(dir_ / "host.log.tmp", 20)) +
        "kill -CONT $held; kill -USR1 $held; " + listen_for("Carol", socket) +
        "kill -TERM $held; wait $held; echo $? > '" + (dir_ / "held.rc").string() + "'; wait";
    EXPECT_EQ(station_programs::run_script(script), 0);
    expect_one_world({"host", "joining1"});
    const std::string out = read_all(dir_ / "held.out");
    EXPECT_EQ(exit_code("held"), 0) << out;
    EXPECT_TRUE(played_turns(dir_ / "held.log").empty());
    EXPECT_NE(out.find("You have Timed out from the system"), std::string::npos) << out;
    EXPECT_EQ(out.find("HAS LEFT"), std::string::npos) << out;
    const std::string heard = read_all(dir_ / "heard");
    EXPECT_NE(heard.find("session Carol: 1 of 8 players"), std::string::npos) << heard;
    if (began) {
        // The station waited for its Begin when it was stopped: the shot of its wait shows its
        // network page, which lists the host and itself at least (the link set-up's list of
        // links, shown while a join waits, has one line).
        const std::vector<fixtures::Shot> shots = fixtures::shots_in(held_shots);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_GE(listed_players(shots[0]).size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(BeganOrNot, AJoiningStationHeldUpWhileItsHostBegins,
                         ::testing::Values(HeldUpJoiner{"NeverBegan", false},
                                           HeldUpJoiner{"Began", true}),
                         [](const ::testing::TestParamInfo<HeldUpJoiner>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
