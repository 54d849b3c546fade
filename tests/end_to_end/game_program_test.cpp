// Runs the built game program as a player would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/thing_records.h"
#include "sim/person_orders.h"
#include "tests/fixtures/colour_files.h"
#include "tests/fixtures/demo_buildings.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_looks.h"
#include "tests/fixtures/demo_objectives.h"
#include "tests/fixtures/demo_orders.h"
#include "tests/fixtures/demo_packed_files.h"
#include "tests/fixtures/demo_pictures.h"
#include "tests/fixtures/demo_street_roads.h"
#include "tests/fixtures/demo_traffic.h"
#include "tests/fixtures/program_bounds.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/screenshot_files.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;
    std::vector<std::string> lines;  // standard output and error together
};

// A run whose clock goes on longer has hung: the longest play, the campaign to its end
// sequence, runs some tens of thousands of turns (20 a second of the game's clock).
constexpr int kHangClockSeconds = 3600;

// The game runs without an audio device, as on a machine without sound, and says so once.
constexpr char kNoSoundNotice[] =
    "game: no sound: no audio device (SDL's audio driver is \"dummy\"); the game runs silent.";

// The lines but the notice, which must be there once.
std::vector<std::string> beside_sound_notice(const std::vector<std::string>& lines) {
    std::vector<std::string> rest;
    int notices = 0;
    for (const std::string& line : lines) {
        if (line == kNoSoundNotice) {
            ++notices;
        } else {
            rest.push_back(line);
        }
    }
    EXPECT_EQ(notices, 1);
    return rest;
}

// The input scripts click at the places of the large screen: a mission they play straight
// from the command line is started on it with -h, as a player who wants that screen asks.
std::string on_large_screen(const std::string& switches) {
    return switches.find("-m") == std::string::npos ? switches : switches + " -h";
}

class GameProgramTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(folder_ / "empty"); }

    // Runs the game in the empty folder with the given switches and standard input; a hang
    // is cut off so that it fails the test instead of stalling the suite.
    Outcome run(const std::string& switches, const std::string& input) {
        return run_in(folder_ / "empty", "", switches, input);
    }

    // The same in another folder, with environment settings ("NAME=value ...") for the game.
    Outcome run_in(const fs::path& where, const std::string& environment,
                   const std::string& switches, const std::string& input) {
        const fs::path output = folder_ / "output.txt";
        const fs::path code = folder_ / "code.txt";
        const std::string command =
            "cd '" + where.string() + "' && SDL_AUDIODRIVER=dummy " + environment + " " +
            fixtures::game_program_bounds(kHangClockSeconds) + "'" + GAME_BINARY + "' " + switches +
            " " + input + " > '" + output.string() + "' 2>&1; echo $? > '" + code.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        Outcome outcome;
        std::ifstream(code) >> outcome.exit_code;
        std::ifstream text(output);
        for (std::string line; std::getline(text, line);) outcome.lines.push_back(line);
        return outcome;
    }

    ScratchDir scratch_;
    fs::path folder_ = scratch_.path();
};

// An empty folder has no config.ini, which names the language: that is the file to mend.
TEST_F(GameProgramTest, WithoutDataItSaysWhichFileIsMissingAndFails) {
    for (const char* input : {"< /dev/null", "<&-"}) {
        SCOPED_TRACE(input);
        const Outcome outcome = run("-q", input);
        EXPECT_NE(outcome.exit_code, 0);
        EXPECT_NE(outcome.exit_code, 124) << "the game hung";
        ASSERT_EQ(outcome.lines.size(), 1u);
        EXPECT_EQ(outcome.lines[0],
                  "ERROR: File config.ini: it is missing, so the game has no language (the "
                  "language tool glossa writes it).");
    }
}

// The demo data in a folder of its own.
class DemoGameTest : public GameProgramTest {
  protected:
    void SetUp() override {
        GameProgramTest::SetUp();
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
    }
    fs::path demo() const { return folder_ / "demo"; }
};

// A command line the game cannot follow is named and ends the program with exit code 1,
// before a window opens or a world is made.
TEST_F(DemoGameTest, ACommandLineItCannotFollowIsNamedAndRefused) {
    const struct {
        const char* switches;
        const char* named;
    } cases[] = {
        {"-x", "game: unknown switch -x"},
        {"--bogus", "game: unknown switch --bogus"},
        {"-qx -m1", "game: unknown switch -x (in -qx)"},
        {"-m99", "game: there is no mission 99"},
        {"-m300", "game: there is no mission 300"},
        // Beyond 16 bits: named as written, not taken round to another mission or the front end.
        {"-m65536", "game: there is no mission 65536"},
        {"-m4294967297", "game: there is no mission 4294967297"},
        {"--host", "game: --host wants the session's name (1 to 7 characters)"},
        {"--join -m1", "game: --join wants the session's name (1 to 7 characters)"},
        {"--players", "game: --players wants a value"},
        // A serial line and the parallel cable join two stations.
        {"--link com1 --host AB --players 3",
         "game: --link com1 joins two stations, not the 3 of --players"},
        {"--players 8 --link parallel --join AB",
         "game: --link parallel joins two stations, not the 8 of --players"},
    };
    for (const auto& [switches, named] : cases) {
        SCOPED_TRACE(switches);
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(std::ranges::find(outcome.lines, named), outcome.lines.end());
        // An unknown switch comes with the list of those the game knows.
        const bool unknown = std::string(named).starts_with("game: unknown switch");
        const bool listed = std::ranges::any_of(
            outcome.lines, [](const std::string& line) { return line.starts_with("  -mN "); });
        EXPECT_EQ(listed, unknown);
    }
}

// "-m 1" is read as the game reads it, -m0 and the front end, and the player is told why.
TEST_F(DemoGameTest, AMissionNumberApartFromItsLetterIsNamedAndTheFrontEndStarts) {
    const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", "-q -m 1", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(std::ranges::find(outcome.lines,
                                "game: -m 1 is read as -m0 and a plain word 1: the "
                                "number goes against its letter (-m1)"),
              outcome.lines.end());
}

// A switch or setting the game cannot read as written is said in one line, with what the game
// does instead, and the game goes on with it.
TEST_F(DemoGameTest, ASwitchReadOtherwiseThanWrittenIsSaidAndTheGameGoesOn) {
    const fs::path quit = folder_ / "quit.txt";
    std::ofstream(quit) << "5 quit\n";
    const std::string quits = "GAME_QUIT_AFTER_TURNS=5";
    const struct {
        std::string environment;
        const char* switches;
        const char* said;
        int exit_code;
    } cases[] = {
        {quits, "-q -mabc",
         "game: -mabc has no number against its letter: it is read as -m0 (the front end, with "
         "the developer keys)",
         0},
        {quits, "-q -m",
         "game: -m has no number against its letter: it is read as -m0 (the front end, with "
         "the developer keys)",
         0},
        {quits, "-q -m1h", "game: -m1h is read as -m1: what follows its number (h) is passed over",
         0},
        {quits, "-q -p99",
         "game: -p99: there is no recording 99 of mission 0 (qdata/savegame/rec000.99): the game "
         "starts with nothing to play back",
         0},
        {quits, "-q -sAVERYLONGNAMEINDEEDFORAPLAYER",
         "game: -sAVERYLONGNAMEINDEEDFORAPLAYER gives a name of more than 19 characters: the "
         "player's name is AVERYLONGNAMEINDEED",
         0},
        // The serial line has no other station: the game says so and ends after the name's line.
        {quits, "--host ABCDEFGHIJKL --link com1",
         "game: --host ABCDEFGHIJKL: a session's name has at most 7 characters: the session is "
         "ABCDEFG",
         1},
        {quits, "--join Abcdefgh --link com2",
         "game: --join Abcdefgh: a session's name has at most 7 characters: the session is "
         "Abcdefg",
         1},
        {"GAME_QUIT_AFTER_TURNS=abc GAME_INPUT_SCRIPT='" + quit.string() + "'", "-q",
         "game: GAME_QUIT_AFTER_TURNS=abc is no number of turns: the game does not end by itself",
         0},
        {"GAME_QUIT_AFTER_TURNS=-3 GAME_INPUT_SCRIPT='" + quit.string() + "'", "-q",
         "game: GAME_QUIT_AFTER_TURNS=-3 is no number of turns: the game does not end by itself",
         0},
        {"GAME_QUIT_AFTER_TURNS=99999999999999999999 GAME_INPUT_SCRIPT='" + quit.string() + "'",
         "-q",
         "game: GAME_QUIT_AFTER_TURNS=99999999999999999999 is more turns than the game counts: "
         "the game does not end by itself",
         0},
        // -u is read, and nothing in the game uses it.
        {quits, "--help", "  -uPATH      accepted; does nothing", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.switches);
        const Outcome outcome = run_in(demo(), c.environment, c.switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(std::ranges::count(outcome.lines, c.said), 1);
        for (const std::string& line : outcome.lines)
            EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    }
    // A recording that is there, holding its mission's map number, is played back without a
    // word; one too short to hold it is said.
    const fs::path recordings = demo() / "qdata" / "savegame";
    fs::create_directories(recordings);
    std::ofstream(recordings / "rec000.3", std::ios::binary).write("\x01\x00", 2);
    std::ofstream(recordings / "rec000.4", std::ios::binary).write("\x01", 1);
    const Outcome there = run_in(demo(), quits, "-q -p3", "< /dev/null");
    EXPECT_EQ(there.exit_code, 0);
    for (const std::string& line : beside_sound_notice(there.lines)) ADD_FAILURE() << line;
    const Outcome short_one = run_in(demo(), quits, "-q -p4", "< /dev/null");
    EXPECT_EQ(short_one.exit_code, 0);
    EXPECT_EQ(beside_sound_notice(short_one.lines),
              std::vector<std::string>{
                  "game: -p4: recording 4 of mission 0 holds no map number "
                  "(qdata/savegame/rec000.4): the game starts with nothing to play back"});
}

// The switch list asked for is the answer: printed, exit code 0, and no game started (in a
// folder without data, which a start would name).
TEST_F(GameProgramTest, HelpPrintsTheSwitchesAndEndsWell) {
    const Outcome outcome = run("--help", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_NE(std::ranges::find(outcome.lines, "  -h          640 x 480 in place of 320 x 200"),
              outcome.lines.end());
    for (const std::string& line : outcome.lines) {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("unknown"), std::string::npos) << line;
    }
}

// The start script takes its first word for the game folder unless it is a switch: a folder
// that is not there is named, before anything is built, and not passed on to the game.
TEST_F(GameProgramTest, TheStartScriptNamesAGameFolderThatIsNotThere) {
    for (const char* folder : {"/no/such/folder", "no-such-folder"}) {
        SCOPED_TRACE(folder);
        const fs::path output = folder_ / "script.txt";
        const std::string command = "cd '" + folder_.string() + "' && '" + RUN_GAME_SCRIPT + "' " +
                                    folder + " -m1 > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream text(output);
        std::string line;
        std::getline(text, line);
        EXPECT_EQ(line, std::string("run_game.sh: the game folder ") + folder + " does not exist");
    }
}

// A folder that is there but holds none of the game's folders (data/, maps/, levels/) is no
// game folder: named, with the folder above it when that one holds the game, and nothing is
// built or started.
TEST_F(GameProgramTest, TheStartScriptNamesAFolderThatHoldsNoGame) {
    fs::create_directories(folder_ / "game" / "DATA" / "equip");
    fs::create_directories(folder_ / "game" / "maps");
    const std::string game = (folder_ / "game").string();
    const struct {
        std::string folder;
        std::string named;
    } cases[] = {
        {"game/DATA", "give the game folder above it, game"},
        {game + "/DATA/", "give the game folder above it, " + game},
        {"game/DATA/equip", "give the folder that holds them"},
        {"empty", "give the folder that holds them"},
    };
    for (const auto& [folder, named] : cases) {
        SCOPED_TRACE(folder);
        const fs::path output = folder_ / "script.txt";
        const std::string command = "cd '" + folder_.string() + "' && '" + RUN_GAME_SCRIPT + "' '" +
                                    folder + "' -m1 > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream text(output);
        std::string line;
        std::getline(text, line);
        EXPECT_EQ(line, "run_game.sh: the folder " + folder +
                            " holds no game (no data/, maps/ or levels/); " + named);
        EXPECT_FALSE(std::getline(text, line)) << line;
    }
}

TEST_F(DemoGameTest, TheGameStartsRunsAndQuitsCleanly) {
    // The sanitizer build's leak check runs when the program ends and fails it on a leak.
    for (const char* switches : {"", "-q", "-m0", "-h", "-w", "-d"}) {
        SCOPED_TRACE(switches);
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=40", switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
    }
}

TEST_F(DemoGameTest, TheFirstMissionStartsFromTheCommandLineAndRuns) {
    const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=60", "-m1", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
}

// The mission reads the city's map and level: each, damaged or missing, is named with its
// reason and the mission does not start; started with -m, the game ends with exit code 1.
TEST_F(DemoGameTest, AMissionWhoseMapOrLevelCannotBeLoadedDoesNotStart) {
    for (const char* file : {"maps/map001.mad", "levels/c001l001.dat"}) {
        for (bool missing : {false, true}) {
            SCOPED_TRACE(std::string(file) + (missing ? " missing" : " damaged"));
            ASSERT_TRUE(fixtures::write_demo_data(demo()));
            const fs::path path = demo() / file;
            if (missing) {
                fs::remove(path);
            } else {
                ASSERT_TRUE(fixtures::detach_demo_file(path));
                fs::resize_file(path, fs::file_size(path) / 2);
            }
            const Outcome outcome =
                run_in(demo(), "GAME_QUIT_AFTER_TURNS=20", "-m1", "< /dev/null");
            EXPECT_EQ(outcome.exit_code, 1);
            const std::vector<std::string> lines = beside_sound_notice(outcome.lines);
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].rfind(std::string("ERROR: File ") + file + ": ", 0), 0u) << lines[0];
            if (missing) {
                EXPECT_EQ(lines[0], std::string("ERROR: File ") + file + ": it is missing.");
            }
            EXPECT_EQ(lines[1], "game: mission 1 cannot start.");
        }
    }
}

// Data the game needs from its start, missing, is named and ends the game with exit code 1.
TEST_F(DemoGameTest, MissingDataNeededAtStartUpEndsTheGame) {
    // Each file, and the name the game gives it.
    const struct {
        const char* file;
        const char* named;
    } cases[] = {
        {"data/text.dat", "data/text.dat"},         {"data/tables.dat", "data/tables.dat"},
        {"qdata/primveh.obj", "qdata/primveh.obj"}, {"data/tex05.dat", "data/tex05.dat"},
        {"data/textwalk.dat", "data/textwalk.dat"},
    };
    for (const auto& [file, named] : cases) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
        fs::remove(demo() / file);
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", "", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 1);
        // The sound starts before some of the data are read, and says so once it has.
        std::vector<std::string> lines = outcome.lines;
        std::erase(lines, kNoSoundNotice);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("ERROR: File ") + named + ": it is missing.");
    }
}

// Every file the game reads, missing or damaged, is named with the reason: what the game
// cannot run without ends it with exit code 1; what it goes on without is said once.
TEST_F(DemoGameTest, AMissingOrDamagedFileIsNamedWithItsReason) {
    // kHalfTheRecords keeps a whole number of six-byte sprite records, so that only the count
    // of sprites can be wrong; kShortByOne cuts the last record; kSpoiledInside sets the two
    // bytes at the middle of the file to 0xFF, its length left whole, and kSpoiledAtStart its
    // first four, kSpoiledAt the four at `at`; kCutAtFrame340 keeps the demo's first 340
    // animation frames, which end between two animations; kNoise writes random bytes over the
    // whole file, its length kept.
    enum Damage {
        kMissing,
        kEmpty,
        kHalved,
        kHalfTheRecords,
        kShortByOne,
        kSpoiledInside,
        kSpoiledAtStart,
        kSpoiledAt,
        kCutAtFrame340,
        kNoise
    };
    const struct {
        const char* file;
        Damage damage;
        const char* switches;
        int exit_code;
        const char* message;         // the start of the line that names the file
        const char* then = nullptr;  // the line after it, when there is one
        std::streamoff at = 0;       // where kSpoiledAt spoils the file
    } cases[] = {
        {"config.ini", kMissing, "", 1, "ERROR: File config.ini: it is missing, so the game has "},
        {"config.ini", kEmpty, "", 1, "ERROR: File config.ini: it names no language"},
        {"levels/all000.mis", kMissing, "", 1, "ERROR: File levels/all000.mis: it is missing."},
        {"levels/all000.mis", kHalved, "-m1", 1, "ERROR: File levels/all000.mis: it ends "},
        {"data/tex06.dat", kEmpty, "", 1, "ERROR: File data/tex06.dat: 0 bytes, not one page"},
        {"data/tex07.dat", kHalved, "-m1", 1, "ERROR: File data/tex07.dat: 32768 bytes, not one"},
        {"data/vntghost.tab", kHalved, "", 1, "ERROR: File data/vntghost.tab: 32768 bytes, "},
        {"data/peepdefs.dat", kEmpty, "-m1", 1, "ERROR: File data/peepdefs.dat: 0 bytes, not"},
        {"data/peepdefs.dat", kNoise, "-m1", 1,
         "ERROR: File data/peepdefs.dat: row 0's unused bytes 14 to 19 are not all 0."},
        {"data/peepdefs.dat", kMissing, "", 0,
         "game: data/peepdefs.dat is missing; people take the built-in kinds."},
        {"data/bgtables.dat", kHalved, "", 1, "ERROR: File data/bgtables.dat: 8192 bytes, not "},
        {"data/bgtables.dat", kMissing, "", 0,
         "game: data/bgtables.dat is missing; the front end keeps the game's shade table."},
        {"data/cities.dat", kEmpty, "", 1, "ERROR: File data/cities.dat: it is empty."},
        {"data/cities.dat", kMissing, "", 0,
         "game: data/cities.dat is missing; the world map has no cities."},
        {"data/cities.dat", kHalved, "", 1, "ERROR: File data/cities.dat: "},
        // A city or a line of the world map outside it (the first city's place, the inner
        // lines' first point, a point in the middle of an outline).
        {"data/cities.dat", kSpoiledAt, "", 1,
         "ERROR: File data/cities.dat: city 1 lies at (-1, -1), outside the 518 x 354 world map.",
         nullptr, 1},
        {"data/mapinsid.dat", kSpoiledAtStart, "", 1,
         "ERROR: File data/mapinsid.dat: point 1 lies at (-1, -1), outside the 518 x 354 world "
         "map."},
        {"data/mapout02.dat", kSpoiledInside, "", 1,
         "ERROR: File data/mapout02.dat: point 74 lies at (-1, "},
        // The z of the second agent: as saved, a place off the map.
        {"levels/c001l001.dat", kSpoiledAt, "-m1", 1,
         "ERROR: File levels/c001l001.dat: thing 2 stands at x 2981888, z -32768, off the map's "
         "128 x 128 cells.",
         "game: mission 1 cannot start.", 208},
        // The x of the first item on the ground: a simple thing is placed as it was saved.
        {"levels/c001l001.dat", kSpoiledAt, "-m1", 1,
         "ERROR: File levels/c001l001.dat: simple thing 1 stands at x -1, z 3047424, off the "
         "map's 128 x 128 cells.",
         "game: mission 1 cannot start.", 12934},
        {"data/s-proj.pal", kHalved, "", 1, "ERROR: File data/s-proj.pal: 384 bytes, not 768."},
        {"data/startgho.dat", kEmpty, "", 1, "ERROR: File data/startgho.dat: 0 bytes, not "},
        {"qdata/title-00.dat", kEmpty, "", 1, "ERROR: File qdata/title-00.dat: 0 bytes, not "},
        {"qdata/title-00.dat", kMissing, "-m1", 0,
         "game: qdata/title-00.dat is missing; the title is shown without it."},
        {"qdata/title-00.pal", kHalved, "", 1, "ERROR: File qdata/title-00.pal: 384 bytes, not "},
        {"qdata/title-00.pal", kSpoiledInside, "", 0,
         "ERROR: File qdata/title-00.pal: byte 384 is 255, more than a colour's 63; the low 6 "
         "bits of each such byte are shown."},
        {"qdata/primveh.obj", kHalved, "-m1", 1, "ERROR: File qdata/primveh.obj: "},
        {"data/mspr-0.tab", kHalved, "", 1,
         // (the counts follow the demo's animations)
         "ERROR: File data/mspr-0.tab: "},
        // (the counts follow the demo data)
        {"data/pop1-0.tab", kHalfTheRecords, "", 1, "ERROR: File data/pop1-0.tab: ",
         "game: cannot start: the people sprites data/pop1-0 are missing or damaged."},
        {"data/pop1-1.tab", kHalfTheRecords, "-m1", 1, "ERROR: File data/pop1-1.tab: "},
        // The large screen's people, drawn only at 640 x 480, are checked at start-up.
        {"data/pop1-1.dat", kHalved, "", 1,
         "ERROR: File data/pop1-1.dat: a sprite's rows run past the end of the pixel file."},
        // Of a sprite bank's pair, the file that is damaged is named.
        {"data/pop1-0.dat", kHalved, "", 1, "ERROR: File data/pop1-0.dat: ",
         "game: cannot start: the people sprites data/pop1-0 are missing or damaged."},
        {"data/mspr-0.dat", kHalved, "", 1, "ERROR: File data/mspr-0.dat: "},
        {"data/w-icons.tab", kHalfTheRecords, "", 1,
         "ERROR: File data/w-icons.tab: 17 sprites, but the equipment screen uses 33."},
        {"data/w-icons.dat", kHalved, "", 1, "ERROR: File data/w-icons.dat: "},
        // A bank's empty first record pointing past the pixels is the table's fault.
        {"data/pointers.tab", kSpoiledAtStart, "-m1", 1,
         "ERROR: File data/pointers.tab: a record points beyond the pixel file."},
        {"data/w-icons.tab", kSpoiledAtStart, "", 1,
         "ERROR: File data/w-icons.tab: a record points beyond the pixel file."},
        // Empty, the front end's sprite files are said so as the start-up list's are.
        {"data/font0-1.dat", kEmpty, "", 1, "ERROR: File data/font0-1.dat: it is empty."},
        {"data/font0-1.tab", kEmpty, "", 1, "ERROR: File data/font0-1.tab: it is empty."},
        {"data/text.dat", kHalved, "", 1,
         "ERROR: File data/text.dat: it holds 339 strings, not 653."},
        {"data/nsta-0.ani", kHalved, "", 1,
         "ERROR: File data/nsta-0.ani: 1000 animations, but the game uses 1536."},
        {"data/nfra-0.ani", kHalved, "", 1,
         "ERROR: File data/nfra-0.ani: 2836 bytes is not a whole number of 8-byte records."},
        // Every frame's chain goes on inside the tables.
        {"data/nfra-0.ani", kNoise, "-m1", 1, "ERROR: File data/nfra-0.ani: frame 0 goes on to "},
        // Cut between two animations, the frames left hold together: the frames are named.
        {"data/nfra-0.ani", kCutAtFrame340, "", 1,
         "ERROR: File data/nfra-0.ani: 340 frames, but animation 321 starts at frame 435."},
        // A start past frames that hold together is the starts' own record.
        {"data/nsta-0.ani", kSpoiledInside, "", 1,
         "ERROR: File data/nsta-0.ani: animation 1000 starts at frame 65535, past the 709 "
         "frames."},
        {"data/font0-0.tab", kHalfTheRecords, "", 1, "ERROR: File data/font0-0.tab: "},
        {"data/pointers.tab", kHalfTheRecords, "-m1", 1, "ERROR: File data/pointers.tab: "},
        {"data/tex06.dat", kMissing, "", 0,
         "game: data/tex06.dat is missing; the texture pages from it on are not used, though "
         "data/tex07.dat is there."},
        {"qdata/pal0.dat", kHalved, "-m1", 0, "ERROR: File qdata/pal0.dat: 384 bytes, not 768."},
        {"qdata/pal0.dat", kMissing, "-m1", 0,
         "game: qdata/pal0.dat is missing; the mission keeps the palette it has."},
        // The palettes are 6 bits a component: a byte above 63 is cut to 63 with the
        // brightness, and shows as its low 6 bits where the palette is set as it is.
        {"qdata/pal0.dat", kSpoiledInside, "-m1", 0,
         "ERROR: File qdata/pal0.dat: byte 384 is 255, more than a colour's 63; with the "
         "brightness, each such byte is cut to 63."},
        {"qdata/pal.pal", kSpoiledInside, "-m1", 0,
         "ERROR: File qdata/pal.pal: byte 384 is 255, more than a colour's 63; the low 6 bits "
         "of each such byte are shown."},
        {"data/s-proj.pal", kSpoiledInside, "", 0,
         "ERROR: File data/s-proj.pal: byte 384 is 255, more than a colour's 63; the low 6 bits "
         "of each such byte are shown."},
        // A spoiled member name: the member the game reads first is not found.
        {"qdata/alltext.IDX", kSpoiledAtStart, "", 0,
         "ERROR: File qdata/alltext.IDX: it has no member "},
        // The library's own sentence goes inside the game's.
        {"cdaudio/track02.wav", kSpoiledAtStart, "-m1", 0,
         "game: the CD track cdaudio/track02.wav cannot be played: ",
         "game: no CD audio: no disc with audio tracks was found; the game plays without its CD "
         "music."},
        // A member no archive could hold (the first entry's offset, then its length, spoiled)
        // is the directory's fault.
        {"qdata/alltext.IDX", kSpoiledAt, "", 0,
         "ERROR: File qdata/alltext.IDX: member OBJ.TXT at 4294967295, 180 bytes long, ends past "
         "the 2147483647 bytes an archive can hold.",
         nullptr, 12},
        {"qdata/alltext.IDX", kSpoiledAt, "", 0,
         "ERROR: File qdata/alltext.IDX: member OBJ.TXT at 0, 4294967295 bytes long, ends past "
         "the 2147483647 bytes an archive can hold.",
         nullptr, 16},
        {"qdata/alltext.IDX", kMissing, "", 0,
         "game: qdata/alltext.IDX is missing; what the game reads from it stays empty."},
        {"qdata/alltext.WAD", kMissing, "-m1", 0,
         "game: qdata/alltext.WAD is missing; what the game reads from it stays empty."},
        // The texts are read from it again and again: it is named once.
        {"qdata/alltext.IDX", kEmpty, "", 0, "ERROR: File qdata/alltext.IDX: it is empty."},
        {"qdata/alltext.IDX", kShortByOne, "", 0,
         "ERROR: File qdata/alltext.IDX: 319 bytes is not a whole number of 20-byte entries"},
        // The city's film, opened as the mission starts.
        {"qdata/demo-10.fli", kMissing, "-m5", 0,
         "game: qdata/demo-10.fli is missing; the city's screens show no film."},
        // The music and the CD tracks are played even without a sound device.
        {"sound/MUSIC.DAT", kMissing, "-m1", 0,
         "game: no music: sound/MUSIC.DAT is missing or damaged; the game plays without music."},
        {"sound/MUSIC.DAT", kHalved, "", 0, "ERROR: File sound/MUSIC.DAT: it gives sizes of ",
         "game: no music: sound/MUSIC.DAT is missing or damaged; the game plays without music."},
        // The driver's name cut short.
        {"sound/DIG.INI", kHalved, "", 0,
         "game: no sound: sound/DIG.INI names the digital driver HOST, which the sound kit does "
         "not have; the game runs silent."},
        {"sound/MDI.INI", kMissing, "", 0,
         "game: no music: sound/MDI.INI is missing; the game plays without music."},
        {"cdaudio/track02.wav", kMissing, "-m1", 0,
         "game: no CD audio: no disc with audio tracks was found; the game plays without its CD "
         "music."},
        // Mission 5 places a walking machine: it plays with every joint at rest.
        {"data/Mech.dat", kHalved, "-m5", 0,
         "ERROR: File data/Mech.dat: it holds 23400 bytes, not 46800."},
        {"data/Mech.dat", kMissing, "-m5", 0,
         "game: data/Mech.dat is missing; the walking machines keep every joint still."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.damage) + " " + c.switches);
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
        const fs::path path = demo() / c.file;
        constexpr uintmax_t kSpriteRecord = 6;
        ASSERT_TRUE(fixtures::detach_demo_file(path));
        if (c.damage == kMissing) {
            fs::remove(path);
        } else if (c.damage == kHalfTheRecords) {
            fs::resize_file(path, fs::file_size(path) / kSpriteRecord / 2 * kSpriteRecord);
        } else if (c.damage == kShortByOne) {
            fs::resize_file(path, fs::file_size(path) - 1);
        } else if (c.damage == kCutAtFrame340) {
            fs::resize_file(path, 340 * 8);
        } else if (c.damage == kNoise) {
            std::mt19937 noise(7);
            fixtures::Bytes bytes(fs::file_size(path));
            for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(noise());
            ASSERT_TRUE(fixtures::write_file_bytes(path, bytes));
        } else if (c.damage == kSpoiledInside) {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2));
            file.write("\xFF\xFF", 2);
        } else if (c.damage == kSpoiledAtStart || c.damage == kSpoiledAt) {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(c.at);
            file.write("\xFF\xFF\xFF\xFF", 4);
        } else {
            fs::resize_file(path, c.damage == kEmpty ? 0 : fs::file_size(path) / 2);
        }
        const Outcome outcome =
            run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", c.switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        std::vector<std::string> lines = outcome.lines;
        std::erase(lines, kNoSoundNotice);
        // The file's line, once, and no other to blame something else; the other rows are
        // checked all the same.
        EXPECT_EQ(lines.size(), c.then ? 2u : 1u);
        if (lines.size() != (c.then ? 2u : 1u)) continue;
        EXPECT_TRUE(lines[0].starts_with(c.message)) << lines[0];
        EXPECT_FALSE(lines[0].ends_with("..")) << lines[0];  // one sentence, one stop
        if (c.then) {
            EXPECT_EQ(lines[1], c.then);
        }
    }
}

// The start-up list's files: one that cannot be loaded is named with why, a missing one as
// missing, and the game ends after Return.
TEST_F(DemoGameTest, AStartUpListFileThereButUnusableIsNamedWithWhy) {
    // kPackedHeaderOf... write a packed file's header over the start of the file, giving 2 GiB
    // or nothing for what follows it; kFolder puts a folder in the file's place.
    enum Damage {
        kEmptied,
        kHalved,
        kPackedHeaderOf2GiB,
        kPackedHeaderOfNothing,
        kFolder,
        kRemoved
    };
    const struct {
        const char* file;
        Damage damage;
        const char* why;
    } cases[] = {
        {"data/font0-0.dat", kEmptied, "it is empty"},
        {"data/font0-0.tab", kEmptied, "it is empty"},
        {"data/pointers.dat", kEmptied, "it is empty"},
        {"data/pointers.tab", kEmptied, "it is empty"},
        {"data/mspr-0.dat", kEmptied, "it is empty"},
        {"data/mspr-0.tab", kEmptied, "it is empty"},
        {"data/pop1-1.dat", kEmptied, "it is empty"},
        {"data/pop1-1.tab", kEmptied, "it is empty"},
        {"data/nsta-0.ani", kEmptied, "it is empty"},
        {"data/nfra-0.ani", kEmptied, "it is empty"},
        {"qdata/pal.pal", kEmptied, "it is empty"},
        // (stored packed in the demo)
        {"data/mele-0.ani", kHalved, "its packed data is cut short"},
        // (PACKED: the bytes after the header, which the demo's pictures decide)
        {"data/mspr-0.dat", kPackedHeaderOf2GiB,
         "its packed header gives 2147483648 bytes, more than its PACKED packed bytes can unpack "
         "to"},
        {"data/mspr-0.dat", kPackedHeaderOfNothing,
         "its packed header gives 0 bytes, though it holds PACKED packed bytes"},
        {"data/mspr-0.dat", kFolder, "it is a folder, not a file"},
        // Said missing as the game's other files are.
        {"data/font0-0.dat", kRemoved, "it is missing"},
        {"data/pointers.tab", kRemoved, "it is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.damage));
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
        const fs::path path = demo() / c.file;
        ASSERT_TRUE(fixtures::detach_demo_file(path));
        std::string why = c.why;
        if (c.damage == kFolder) {
            fs::remove(path);
            fs::create_directory(path);
        } else if (c.damage == kRemoved) {
            fs::remove(path);
        } else if (c.damage == kPackedHeaderOf2GiB || c.damage == kPackedHeaderOfNothing) {
            std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
            // What follows the 18-byte packed header is taken for its packed data.
            constexpr uintmax_t kPackedHeaderBytes = 18;
            why.replace(why.find("PACKED"), 6,
                        std::to_string(fs::file_size(path) - kPackedHeaderBytes));
            file.write(c.damage == kPackedHeaderOf2GiB ? "RNC\x01\x80\0\0\0" : "RNC\x01\0\0\0\0",
                       8);
        } else {
            fs::resize_file(path, c.damage == kEmptied ? 0 : fs::file_size(path) / 2);
        }
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", "", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 1);
        std::vector<std::string> lines = outcome.lines;
        std::erase(lines, kNoSoundNotice);
        EXPECT_EQ(lines, (std::vector<std::string>{
                             std::string("ERROR: File ") + c.file + ": " + why + ".",
                             "Press return to continue",
                             "game: cannot start: 1 of its data files could not be loaded."}));
    }
}

// Some demo files are stored packed, so that the game reads them through its unpacker: the
// doomed city's mission starts on its packed map and level, and a packed file damaged inside is
// named with the unpacker's reason.
TEST_F(DemoGameTest, ThePackedDemoFilesAreReadThroughTheUnpacker) {
    for (const char* name : fixtures::kDemoPackedFiles) {
        std::ifstream file(demo() / name, std::ios::binary);
        std::string magic(4, '\0');
        file.read(magic.data(), 4);
        EXPECT_EQ(magic, std::string("RNC\x01", 4)) << name;
    }
    const Outcome plain = run_in(demo(), "GAME_QUIT_AFTER_TURNS=20", "-m8", "< /dev/null");
    EXPECT_EQ(plain.exit_code, 0);
    for (const std::string& line : beside_sound_notice(plain.lines)) ADD_FAILURE() << line;

    const fs::path map = demo() / "maps" / "map011.mad";
    ASSERT_TRUE(fixtures::detach_demo_file(map));
    std::fstream file(map, std::ios::binary | std::ios::in | std::ios::out);
    const auto middle = static_cast<std::streamoff>(fs::file_size(map) / 2);
    file.seekg(middle);
    const char byte = static_cast<char>(file.get() ^ 0x55);
    file.seekp(middle);
    file.put(byte);
    file.close();
    const Outcome damaged = run_in(demo(), "GAME_QUIT_AFTER_TURNS=20", "-m8", "< /dev/null");
    EXPECT_EQ(damaged.exit_code, 1);
    const std::vector<std::string> lines = beside_sound_notice(damaged.lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "ERROR: File maps/map011.mad: its packed data does not match its check value.");
    EXPECT_EQ(lines[1], "game: mission 8 cannot start.");
}

// The language tool prepares the demo for French: every group of data but the sound is then
// read through the folder it wrote, and the game starts on them.
TEST_F(DemoGameTest, TheGameStartsOnTheConfigTheLanguageToolWrites) {
    const std::string command = "cd '" + demo().string() + "' && '" + GLOSSA_BINARY + "' fre";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream config(demo() / "config.ini", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(config), {}};
    EXPECT_EQ(text.rfind("CD=\"C:\\\\\"\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Language=\"French\"\r\n"), std::string::npos) << text;

    for (const char* switches : {"", "-m1"}) {
        SCOPED_TRACE(switches);
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=20", switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
    }
}

TEST_F(DemoGameTest, TheRebuildSwitchWritesTheColourTables) {
    fs::remove(demo() / "data" / "tables.dat");
    const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=5", "-f", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    ASSERT_TRUE(fs::exists(demo() / "data" / "tables.dat"));
    EXPECT_EQ(fs::file_size(demo() / "data" / "tables.dat"), 84224u);
}

TEST_F(DemoGameTest, AMissingDataFileIsNamedAndTheGameEndsWithoutWaiting) {
    fs::remove(demo() / "data" / "font0-0.dat");
    for (const char* input : {"< /dev/null", "<&-", "< /dev/zero"}) {
        SCOPED_TRACE(input);
        const Outcome outcome = run_in(demo(), "", "", input);
        EXPECT_EQ(outcome.exit_code, 1);
        ASSERT_GE(outcome.lines.size(), 2u);
        EXPECT_EQ(outcome.lines[0], "ERROR: File data/font0-0.dat: it is missing.");
        EXPECT_EQ(outcome.lines[1], "Press return to continue");
    }
}

// The front end cannot be shown without its files: the game names the file and ends.
TEST_F(DemoGameTest, AMissingFrontEndFileIsNamedAndTheGameEnds) {
    for (const char* file : {"data/mouse-0.dat", "data/font0-4.tab", "data/mapout02.dat"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
        fs::remove(demo() / file);
        const Outcome outcome = run_in(demo(), "GAME_QUIT_AFTER_TURNS=20", "", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 1);
        const std::vector<std::string> lines = beside_sound_notice(outcome.lines);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(std::string("ERROR: File ") + file, 0), 0u) << lines[0];
    }
}

TEST_F(DemoGameTest, WithoutVideoTheGameSaysSoAndEnds) {
    const Outcome outcome = run_in(demo(), "SDL_VIDEODRIVER=no-such-driver", "", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 1);
    ASSERT_EQ(outcome.lines.size(), 1u);
    EXPECT_EQ(outcome.lines[0].rfind("game: cannot start: SDL could not start its video", 0), 0u)
        << outcome.lines[0];
}

// The facilities a maintainer drives the game with: the digest log of every world turn and
// the timed input script.
class MaintainerRunTest : public DemoGameTest {
  protected:
    static std::vector<std::string> lines_of(const fs::path& file) {
        std::vector<std::string> all;
        std::ifstream text(file);
        for (std::string line; std::getline(text, line);) all.push_back(line);
        return all;
    }
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file) << text;
    }
};

TEST_F(MaintainerRunTest, TwoRunsWriteTheSameDigestLogLineForLine) {
    const fs::path one = folder_ / "one.log", two = folder_ / "two.log";
    for (const fs::path& log : {one, two}) {
        const Outcome outcome =
            run_in(demo(), "GAME_QUIT_AFTER_TURNS=300 GAME_DIGEST_LOG='" + log.string() + "'",
                   "-m1", "< /dev/null");
        ASSERT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
    }
    const std::vector<std::string> first = lines_of(one);
    ASSERT_GE(first.size(), 290u);
    EXPECT_EQ(first, lines_of(two));
    EXPECT_FALSE(fs::exists(one.string() + ".tmp"));
    const std::regex turn_line("turn [0-9]+ checksum [0-9A-F]{8} digest [0-9A-F]{16}");
    for (const std::string& line : first) EXPECT_TRUE(std::regex_match(line, turn_line)) << line;
    // The turns follow one another, and the world changes from turn to turn.
    for (size_t i = 1; i < first.size(); ++i) {
        EXPECT_EQ(std::stoul(first[i].substr(5)), std::stoul(first[i - 1].substr(5)) + 1);
        EXPECT_NE(first[i].substr(first[i].size() - 16), first[i - 1].substr(first[i].size() - 16));
    }
}

TEST_F(MaintainerRunTest, AnInputScriptTakesScreenshotsAndEndsTheGame) {
    fs::create_directories(demo() / "tmp");
    const fs::path script = folder_ / "input.txt";
    write(script,
          "# a screenshot, then a few keys and clicks, then the end\n"
          "12 shot\n"
          "13 key down TAB\n"
          "14 key up TAB   # released again\n"
          "14 mouse move 100 80\n"
          "15 mouse down left\n"
          "16 mouse up left\n"
          "20 shot\n"
          "25 quit\n");
    const fs::path log = folder_ / "run.log";
    const Outcome outcome =
        run_in(demo(),
               "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
               on_large_screen("-m1"), "< /dev/null");
    ASSERT_EQ(outcome.exit_code, 0);
    for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
    EXPECT_TRUE(fs::exists(demo() / "tmp" / "vntgm001.LBM"));
    EXPECT_TRUE(fs::exists(demo() / "tmp" / "vntgm002.LBM"));
    EXPECT_FALSE(fs::exists(demo() / "tmp" / "vntgm003.LBM"));
    const std::vector<std::string> turns = lines_of(log);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.back().rfind("turn 25 ", 0), 0u) << turns.back();
}

// The 3D view checked from outside: twin runs show the same frame at turn 50, and input that
// only changes the picture (buildings hidden with B, the see-through colours stepped, the
// wire edges held off, the pointer moved) changes that frame but not the world's digests.
TEST_F(MaintainerRunTest, TheViewIsTheSameInTwinRunsAndNeverChangesTheWorld) {
    fs::create_directories(demo() / "tmp");
    const fs::path shot = demo() / "tmp" / "vntgm001.LBM";
    const auto run_script = [&](const std::string& name, const std::string& text) {
        const fs::path script = folder_ / (name + ".txt"), log = folder_ / (name + ".log");
        write(script, text);
        fs::remove(shot);
        const Outcome outcome = run_in(
            demo(),
            "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
            on_large_screen("-m1"), "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        std::ifstream file(shot, std::ios::binary);
        EXPECT_TRUE(file.good()) << name << ": no screenshot";
        return std::make_pair(std::string{std::istreambuf_iterator<char>(file), {}}, lines_of(log));
    };
    const std::string plain = "50 shot\n60 quit\n";
    const std::string view_only =
        "3 mouse move 200 120\n"
        "5 key down B\n"
        "20 key down LEFT_CTRL\n"
        "21 key down J\n"
        "22 key up J\n"
        "23 key down H\n"
        "24 key up H\n"
        "25 key up LEFT_CTRL\n"
        "30 key down RIGHT_ALT\n"
        "40 mouse move 20 20\n"
        "50 shot\n"
        "55 key up B\n"
        "56 key up RIGHT_ALT\n"
        "60 quit\n";
    const auto [first_frame, first_log] = run_script("first", plain);
    const auto [twin_frame, twin_log] = run_script("twin", plain);
    const auto [other_frame, other_log] = run_script("other", view_only);

    ASSERT_FALSE(first_frame.empty());
    EXPECT_TRUE(first_frame == twin_frame) << "the twin run's frame differs";
    EXPECT_FALSE(first_frame == other_frame) << "the input changed nothing in the picture";
    ASSERT_GE(first_log.size(), 50u);
    EXPECT_EQ(first_log, twin_log);
    // Ctrl is also the squad's use button: while it is held (turns 20 to 25) the world sees
    // the trigger held, and once it is released the world is the same again.
    ASSERT_EQ(first_log.size(), other_log.size());
    for (size_t i = 0; i < first_log.size(); ++i) {
        const unsigned long turn = std::stoul(first_log[i].substr(5));
        if (turn >= 20 && turn <= 25) continue;
        EXPECT_EQ(first_log[i], other_log[i]);
    }
}

// The demo's missions are won and lost the same way every run: mission 2 once the station
// walker has reached the railway station and a wait has passed, mission 3 when its time runs
// out, both without orders; mission 1 through the player's own clicks and keys, its stages one
// after the other to a win, or lost when a mine kills the civilian it protects. The mission's
// line comes in the turn that decides it. The objectives deciding a mission never change the world:
// a variant's turns are those of mission 1 under the same script.
TEST_F(MaintainerRunTest, TheDemoMissionsAreWonAndLostTheSameEveryRun) {
    const auto play = [&](const std::string& script, const std::string& mission, int run) {
        const fs::path log = folder_ / (script + std::to_string(run) + mission + ".log");
        const std::string path = std::string(INPUT_SCRIPTS) + "/" + script + ".txt";
        const Outcome outcome = run_in(
            demo(), "GAME_INPUT_SCRIPT='" + path + "' GAME_DIGEST_LOG='" + log.string() + "'",
            on_large_screen(mission), "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        return lines_of(log);
    };
    // The mission's lines, and the log without them.
    const auto split = [](std::vector<std::string> log, std::vector<std::string>& ends) {
        std::erase_if(log, [&](const std::string& line) {
            if (line.rfind("mission ", 0) != 0) return false;
            ends.push_back(line);
            return true;
        });
        return log;
    };
    struct Case {
        const char* script;
        const char* mission;
        const char* end;
        bool last;  // the script quits in the turn that decides the mission
    } cases[] = {{"win_demo_mission", "-m2", "mission 2 won turn ", false},
                 {"lose_demo_mission", "-m3", "mission 3 lost turn ", false},
                 {"win_first_mission", "-m1", "mission 1 won turn ", true},
                 {"lose_first_mission", "-m1", "mission 1 lost turn ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<std::string> first = play(c.script, c.mission, 1);
        std::vector<std::string> ends;
        const std::vector<std::string> turns = split(first, ends);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].rfind(c.end, 0), 0u) << ends[0];
        if (c.last) {
            ASSERT_GE(first.size(), 2u);
            EXPECT_EQ(first[first.size() - 2], ends[0]);
            const std::string turn = ends[0].substr(ends[0].rfind(" turn ") + 1);
            EXPECT_EQ(first.back().rfind(turn + " checksum ", 0), 0u) << first.back();
        }
        EXPECT_EQ(play(c.script, c.mission, 2), first);
        if (std::string(c.mission) != "-m1") {
            EXPECT_EQ(play(c.script, "-m1", 1), turns);
        }
    }
}

// Mission 3 lost (its time runs out at turn 205), started again from its closing banner with
// Return, and lost again: the digest log has each end, the second among the turns of the start
// that met it, as a restart of a mission is a start of it.
TEST_F(MaintainerRunTest, EveryEndOfAMissionIsLoggedThoseAfterARestartToo) {
    const fs::path script = folder_ / "lose_twice.txt";
    write(script, "210 key down ENTER\n211 key up ENTER\n300 quit\n");
    const fs::path log = folder_ / "twice.log";
    const Outcome outcome =
        run_in(demo(),
               "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
               "-m3 -h", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    const std::vector<std::string> lines = lines_of(log);
    std::vector<size_t> ends;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].starts_with("mission ")) ends.push_back(i);
    ASSERT_EQ(ends.size(), 2u);
    for (const size_t end : ends) {
        EXPECT_EQ(lines[end], "mission 3 lost turn 205");
        ASSERT_GT(end, 0u);
        EXPECT_TRUE(lines[end - 1].starts_with("turn 204 ")) << lines[end - 1];
    }
    // The restart lies between them: the turns begin again.
    EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(ends[0]),
                            lines.begin() + static_cast<std::ptrdiff_t>(ends[1]),
                            [](const std::string& line) { return line.starts_with("turn 6 "); }));
}

TEST_F(MaintainerRunTest, AScriptThatIsNoScriptIsNamedWithItsLineAndRefused) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"10 key down NO_SUCH_KEY\n", "line 1: no key has that name"},
        {"5 shot\n\n3 quit\n", "line 3: its turn comes before the turn of the line above"},
        {"soon quit\n", "line 1: it does not start with a turn number"},
        {"7 mouse move 100\n", "line 1: not an entry of an input script"},
        {"7 mouse down thumb\n", "line 1: the button is not left, right or middle"},
        {"7 mouse move 99999 1\n", "line 1: the point is not a point of the screen"},
        {"9 shot\nwait 5 shot\nwait 3 quit\n",
         "line 3: its turn comes before the turn of the line above"},
        {"wait quit\n", "line 1: it does not start with a turn number"},
    };
    const fs::path script = folder_ / "input.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(script, c.text);
        const Outcome outcome =
            run_in(demo(), "GAME_INPUT_SCRIPT='" + script.string() + "'", "-m1", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 1);
        const std::vector<std::string> printed = beside_sound_notice(outcome.lines);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed[0], "game: cannot start: the input script " + script.string() + ": " +
                                  c.reason + ".");
    }
}

TEST_F(MaintainerRunTest, ALogThatCannotBeCreatedStopsTheStart) {
    const std::string log = (folder_ / "no-such-folder" / "run.log").string();
    const Outcome outcome = run_in(demo(), "GAME_DIGEST_LOG='" + log + "'", "-m1", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 1);
    const std::vector<std::string> printed = beside_sound_notice(outcome.lines);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], "game: cannot start: the digest log " + log + " cannot be created.");
}

// Where the agent of a squad slot stood after the turn, as the agent log gives it.
struct AgentPosition {
    int32_t x = 0, z = 0;
    bool selected = false;
};
AgentPosition agent_position(const std::vector<std::string>& agent_log, uint32_t turn, int slot) {
    const std::regex line("turn ([0-9]+) agent ([0-9]) at (-?[0-9]+) (-?[0-9]+) selected ([01])");
    for (const std::string& l : agent_log) {
        std::smatch m;
        if (!std::regex_match(l, m, line) || std::stoul(m[1]) != turn || std::stoi(m[2]) != slot)
            continue;
        return {std::stoi(m[3]), std::stoi(m[4]), m[5] == "1"};
    }
    ADD_FAILURE() << "no position of agent " << slot << " after turn " << turn;
    return {};
}

// A player's way from the start menu into the first mission, with the mouse and the keys as
// the input script gives them: a new game, the mail read, a weapon bought for the first agent,
// the mission's city picked on the world map and accepted.
class FrontEndPlayTest : public MaintainerRunTest {
  protected:
    using Shot = fixtures::Shot;
    static Shot read_shot(const fs::path& file) { return fixtures::read_shot(file); }
    static std::vector<uint8_t> region(const Shot& s, int32_t x, int32_t y, int32_t w, int32_t h) {
        return fixtures::region(s, x, y, w, h);
    }
    static void click(std::ostream& s, int turn, int x, int y) {
        s << turn << " mouse move " << x << ' ' << y << '\n'
          << turn + 1 << " mouse down left\n"
          << turn + 2 << " mouse up left\n";
    }
    static void key(std::ostream& s, int turn, const char* name) {
        s << turn << " key down " << name << '\n' << turn + 1 << " key up " << name << '\n';
    }
    // A new game under the player name, up to the first briefing opened (turn 150).
    static void start_new_game(std::ostream& s, const std::vector<const char*>& name) {
        click(s, 30, 319, 309);  // the start menu's new game
        int turn = 60;
        for (int i = 0; i < 16; ++i, turn += 2) key(s, turn, "BACKSPACE");  // the last name out
        for (const char* letter : name) {
            key(s, turn, letter);
            turn += 2;
        }
        click(s, turn + 10, 319, 309);  // start
        key(s, 150, "ENTER");           // the new message opens: the first briefing
    }
    // The script of the way in; `buy` and `accept` leave out the purchase and the launch.
    static std::string play_script(bool buy, bool accept) {
        std::ostringstream s;
        start_new_game(s, {"A", "N", "N"});
        s << "220 shot\n";
        key(s, 230, "F4");        // equipment
        key(s, 300, "1");         // the first agent
        click(s, 310, 260, 158);  // the first weapon of the list
        if (buy) click(s, 340, 466, 413);
        s << "370 shot\n";
        key(s, 380, "F2");        // the world map
        click(s, 480, 279, 185);  // the briefing's city
        if (accept) click(s, 530, 583, 393);
        s << "600 shot\n700 quit\n";
        return s.str();
    }
    // Runs the script; the shots it took, and the digest log's lines.
    std::pair<std::vector<Shot>, std::vector<std::string>> play(const std::string& name,
                                                                const std::string& text) {
        const fs::path shots = demo() / "tmp";
        fs::remove_all(shots);
        fs::create_directories(shots);
        const fs::path script = folder_ / (name + ".txt"), log = folder_ / (name + ".log");
        write(script, text);
        const Outcome outcome = run_in(
            demo(),
            "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
            "", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        return {shots_in(shots), lines_of(log)};
    }
    static std::vector<Shot> shots_in(const fs::path& folder) { return fixtures::shots_in(folder); }
};

TEST_F(FrontEndPlayTest, ANewGameReachesTheFirstMissionWithABoughtWeapon) {
    const auto [shots, turns] = play("play", play_script(true, true));
    ASSERT_EQ(shots.size(), 3u);
    // The briefing and the equipment screen in the front end, then the mission's view.
    for (int n : {0, 1}) {
        EXPECT_EQ(shots[n].width, 640) << n;
        EXPECT_EQ(shots[n].height, 480) << n;
    }
    EXPECT_EQ(shots[2].width, 320);
    EXPECT_EQ(shots[2].height, 200);
    // Only the world writes the digest log: it starts with the mission, after the mission's own
    // five turns run before its start, as when the mission is started by its number.
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.front().rfind("turn 6 ", 0), 0u) << turns.front();
    EXPECT_EQ(turns.back().rfind("turn 700 ", 0), 0u) << turns.back();

    // Without the purchase the first agent's inventory shows one weapon fewer; without the
    // accept no world ever runs.
    const auto [others, no_turns] = play("stay", play_script(false, false));
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[2].width, 640);
    EXPECT_TRUE(no_turns.empty());
    EXPECT_NE(region(shots[1], 7, 153, 191, 272), region(others[1], 7, 153, 191, 272));
    EXPECT_EQ(region(shots[0], 338, 72, 295, 354), region(others[0], 338, 72, 295, 354));
}

// A weapon picked on the equipment screen plays its animation in the window below the list:
// two shots a few frames apart differ there, and both show more than a blank window.
TEST_F(FrontEndPlayTest, APickedWeaponsAnimationPlaysOnTheEquipmentScreen) {
    std::ostringstream s;
    start_new_game(s, {"A", "N", "N"});
    key(s, 230, "F4");        // equipment
    key(s, 300, "1");         // the first agent
    click(s, 310, 260, 158);  // the first weapon of the list
    s << "316 shot\n320 shot\n400 quit\n";
    const auto [shots, turns] = play("animation", s.str());
    ASSERT_EQ(shots.size(), 2u);
    const std::vector<uint8_t> first = region(shots[0], 429, 157, 200, 140),
                               later = region(shots[1], 429, 157, 200, 140);
    EXPECT_NE(first, later);
    for (const std::vector<uint8_t>* window : {&first, &later}) {
        EXPECT_NE(std::count(window->begin(), window->end(), window->front()),
                  static_cast<std::ptrdiff_t>(window->size()));
    }
}

// The demo campaign through the front end with the developer keys, which the developer's
// player name turns on: the first mission forced to its end, the end banner passed, and what
// the front end shows after it.
class CampaignPlayTest : public FrontEndPlayTest {
  protected:
    // A new game to its first mission, launched from the world map (near turn 385).
    static void launch_first_mission(std::ostream& s, const char* before_map = "") {
        start_new_game(s, {"Q", "U", "I", "E", "T", "M", "A", "N"});
        s << before_map;
        key(s, 230, "F2");        // the world map
        click(s, 330, 279, 185);  // the briefing's city
        click(s, 380, 583, 393);  // accept
    }
    // Alt with C forces a win, with F a loss.
    static void force_result(std::ostream& s, int turn, const char* letter) {
        s << turn << " key down LEFT_ALT\n";
        key(s, turn + 2, letter);
        s << turn + 4 << " key up LEFT_ALT\n";
    }
    // The lines of the log that say how a mission ended.
    static std::vector<std::string> mission_ends(const std::vector<std::string>& log) {
        std::vector<std::string> ends;
        for (const std::string& line : log)
            if (line.rfind("mission ", 0) == 0) ends.push_back(line);
        return ends;
    }
    static uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
        uint64_t h = 14695981039346656037ull;
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    }
    static std::vector<uint8_t> title(const Shot& s) { return region(s, 8, 24, 624, 40); }
    static std::vector<uint8_t> message_text(const Shot& s) { return region(s, 338, 72, 295, 354); }
    // Runs the script with the agent log as well: the digest log's lines and the agent log's.
    std::pair<std::vector<std::string>, std::vector<std::string>> play_logged(
        const std::string& name, const std::string& text) {
        const fs::path script = folder_ / (name + ".txt"), log = folder_ / (name + ".log"),
                       agents = folder_ / (name + ".agents");
        write(script, text);
        const Outcome outcome =
            run_in(demo(),
                   "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() +
                       "' GAME_AGENT_LOG='" + agents.string() + "'",
                   "", "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        return {lines_of(log), lines_of(agents)};
    }
};

// A won mission ends in the debriefing, and the win opened the chain's next mission: its
// briefing is the new message.
TEST_F(CampaignPlayTest, AWonMissionIsDebriefedAndTheNextBriefingArrives) {
    std::ostringstream s;
    launch_first_mission(s, "220 shot\n");
    s << "500 shot\n";
    force_result(s, 510, "C");
    key(s, 560, "ENTER");  // past the banner
    s << "620 shot\n";
    key(s, 700, "ENTER");  // the debriefing's new message
    s << "800 shot\n900 quit\n";
    const auto [shots, log] = play("win", s.str());
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[1].width, 320);
    const std::vector<std::string> ends = mission_ends(log);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(std::regex_match(ends[0], std::regex("mission 104 won turn [0-9]+"))) << ends[0];
    // The world stops with the mission.
    EXPECT_LT(std::stoul(log.back().substr(5)), 620u) << log.back();

    const Shot &briefing = shots[0], &debrief = shots[2], &next = shots[3];
    ASSERT_EQ(debrief.width, 640);
    EXPECT_EQ(fnv1a(title(debrief)), 2306836211171049763u) << "the debriefing's title";
    EXPECT_NE(title(debrief), title(briefing));
    EXPECT_EQ(title(next), title(briefing));
    EXPECT_NE(message_text(next), message_text(briefing));
}

// Space held while the front end comes back shows the debriefing's boxes at once: the money
// the mission earned is reported all the same, as when the boxes open by themselves.
TEST_F(CampaignPlayTest, TheDebriefingReportsTheEarningsWithTheBoxesShownAtOnce) {
    const auto debrief = [&](const std::string& name, bool space) {
        std::ostringstream s;
        launch_first_mission(s);
        force_result(s, 510, "C");
        s << "560 key down ENTER\n561 key up ENTER\n";  // past the banner
        if (space) s << "562 key down SPACE\n600 key up SPACE\n";
        s << "600 shot\n680 shot\n690 quit\n";
        const auto [shots, log] = play(name, s.str());
        EXPECT_EQ(mission_ends(log).size(), 1u);
        EXPECT_EQ(shots.size(), 2u);
        return shots.empty() ? Shot{} : shots.back();
    };
    const Shot opened = debrief("opened", false), at_once = debrief("at_once", true);
    ASSERT_EQ(opened.width, 640);
    ASSERT_EQ(at_once.width, 640);
    // The statistics box: times, earnings and spending.
    EXPECT_EQ(region(at_once, 7, 72, 518, 172), region(opened, 7, 72, 518, 172));
}

// The first mission may not be failed: a loss ends the campaign, and the front end goes back
// to the start menu without a debriefing.
TEST_F(CampaignPlayTest, ALostFirstMissionEndsTheCampaignAtTheStartMenu) {
    std::ostringstream s;
    s << "20 shot\n";
    launch_first_mission(s);
    s << "500 shot\n";
    force_result(s, 510, "F");
    key(s, 560, "ESC");  // past the banner; Enter would play the mission again
    // The failure's film and the lost campaign's film count their frames as turns.
    s << "720 shot\n800 quit\n";
    const auto [shots, log] = play("loss", s.str());
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[1].width, 320);
    const std::vector<std::string> ends = mission_ends(log);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(std::regex_match(ends[0], std::regex("mission 104 lost turn [0-9]+"))) << ends[0];
    ASSERT_EQ(shots[2].width, 640);
    // The quit button and the grid below it; the clock above has moved on and the new game
    // button shimmers.
    EXPECT_EQ(region(shots[2], 0, 325, 640, 155), region(shots[0], 0, 325, 640, 155));
}

// The demo campaign from the start menu to its end sequence as scripts/play_demo_campaign.txt
// plays it: mission 104 won, mission 4 lost and then won, mission 100 won and the last
// mission, 102, straight after it, whose end plays the end sequence; the script's keys skip
// the films and leave the closing text and the credits. A second run is the same turn for turn
// and frame for frame.
TEST_F(CampaignPlayTest, TheDemoCampaignIsPlayedToItsEndSequenceTheSameEveryRun) {
    std::ifstream file(std::string(INPUT_SCRIPTS) + "/play_demo_campaign.txt");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    const auto [shots, log] = play("campaign", text);
    const std::vector<std::string> ends = mission_ends(log);
    const char* const outcomes[] = {"104 won", "4 lost", "4 won", "100 won", "102 won"};
    ASSERT_EQ(ends.size(), std::size(outcomes));
    for (size_t i = 0; i < ends.size(); ++i)
        EXPECT_TRUE(std::regex_match(
            ends[i], std::regex(std::string("mission ") + outcomes[i] + " turn [0-9]+")))
            << ends[i];
    // A frame of the first result film, centred in 640 x 480; the closing text and the credits
    // in the end sequence's 320 x 200; then the front end.
    ASSERT_EQ(shots.size(), 4u);
    const Shot &film = shots[0], &closing = shots[1], &credits = shots[2], &after = shots[3];
    ASSERT_EQ(film.width, 640);
    const std::vector<uint8_t> picture = region(film, 160, 140, 320, 200);
    EXPECT_NE(std::count(picture.begin(), picture.end(), picture.front()),
              static_cast<std::ptrdiff_t>(picture.size()));
    // The won mission's film is stored at half height and shown with each row twice.
    int unpaired_rows = 0;
    for (int32_t y = 140; y < 340; y += 2)
        unpaired_rows += region(film, 160, y, 320, 1) != region(film, 160, y + 1, 320, 1);
    EXPECT_EQ(unpaired_rows, 0);
    const std::vector<uint8_t> above = region(film, 0, 0, 640, 140);
    EXPECT_EQ(std::count(above.begin(), above.end(), 0), static_cast<std::ptrdiff_t>(above.size()));
    for (const Shot* s : {&closing, &credits}) {
        EXPECT_EQ(s->width, 320);
        EXPECT_EQ(s->height, 200);
    }
    EXPECT_EQ(after.width, 640);
    EXPECT_NE(closing.pixels, credits.pixels);
    // The closing text is written on the still picture (rows 24 to 173), none of it across
    // the picture's top edge into the black above.
    const std::vector<uint8_t> above_still = region(closing, 0, 0, 320, 24);
    EXPECT_EQ(std::count(above_still.begin(), above_still.end(), 0),
              static_cast<std::ptrdiff_t>(above_still.size()));
    // The credits page's title is written over the flight at the top left.
    const std::vector<uint8_t> title_line = region(credits, 6, 6, 120, 12);
    EXPECT_NE(std::count(title_line.begin(), title_line.end(), title_line.front()),
              static_cast<std::ptrdiff_t>(title_line.size()));

    const auto [again, log_again] = play("campaign_again", text);
    EXPECT_EQ(log_again, log);
    ASSERT_EQ(again.size(), shots.size());
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(again[i].pixels, shots[i].pixels) << i;
}

// R plays a campaign mission again with the squad the front end equipped: the panel's
// weapon boxes after the restart are those of the launch, not the level's own agents'.
TEST_F(CampaignPlayTest, ARestartedMissionKeepsTheSquadTheFrontEndChose) {
    std::ostringstream s;
    launch_first_mission(s);
    s << "420 shot\n";
    key(s, 440, "R");
    s << "480 shot\n500 quit\n";
    const auto [shots, log] = play("restart", s.str());
    ASSERT_EQ(shots.size(), 2u);
    for (const Shot& shot : shots) ASSERT_EQ(shot.width, 320);
    // The two weapon boxes of each agent along the top of the panel, 79 pixels apart (the
    // view shows between them, and the bars above them move).
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(region(shots[1], 17 + 79 * k, 14, 28, 9),
                  region(shots[0], 17 + 79 * k, 14, 28, 9))
            << k;
}

// A newcomer's first fight in FIRST CONTACT: the first agent, where the squad starts, draws its
// rotary gun and holds the right button for five seconds, on a pedestrian (whom the squad's
// truce with the city's people spares) or on the grass by the squad. The guards answer it, the
// squad's other agents fire back, and what they hit by the ring road may go up beside the
// squad (the lamp at the ring's corner, the police car, the guards' gun by the gate); the squad
// is hurt but stands, and the mission goes on, for the fifty seconds after the first shot. A
// mine lying loose by the squad, lit by that lamp, once took the whole squad with it.
TEST_F(CampaignPlayTest, AFirstFightWithTheRotaryGunLeavesTheSquadStanding) {
    const struct {
        const char* name;
        int x, y;
    } targets[] = {{"pedestrian", 30, 110}, {"grass", 120, 150}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        std::ostringstream s;
        launch_first_mission(s);
        key(s, 383, "5");  // the first weapon of the first agent: the rotary gun
        s << "385 mouse move " << t.x << ' ' << t.y << "\n386 mouse down right\n"
          << "486 mouse up right\n1400 quit\n";
        const auto [digests, agents] = play_logged(t.name, s.str());
        const std::vector<std::string> ends = mission_ends(digests);
        EXPECT_TRUE(ends.empty()) << ends.front();
        // Each agent's line: "turn T agent K health H weapons W alive A energy E".
        int32_t first_health = 0, least_health = INT32_MAX, last_turn = 0, living = 0;
        for (const std::string& line : agents) {
            std::istringstream in(line);
            std::string turn_word, agent_word, field, weapons_word, alive_word;
            int32_t turn = 0, agent = 0, health = 0, alive = 0;
            uint32_t weapons = 0;
            if (!(in >> turn_word >> turn >> agent_word >> agent >> field) || field != "health")
                continue;
            in >> health >> weapons_word >> weapons >> alive_word >> alive;
            if (first_health == 0) first_health = health;
            least_health = std::min(least_health, health);
            if (turn != last_turn) last_turn = turn, living = 0;
            living += alive;
        }
        EXPECT_LT(least_health, first_health) << "the guards answered the drawn gun";
        EXPECT_GE(last_turn, 1399);
        EXPECT_EQ(living, 4) << "agents alive at turn " << last_turn;
    }
}

// The demo campaign as a newcomer plays it, by scripts/play_campaign_by_hand.txt: the offered
// name kept (the developer keys stay off), no key that forces a result, each mission won by
// walking an agent where its briefing says, and the last one's win playing the end sequence.
// Each mission starts with nothing of the one before met: none ends before the player's click.
TEST_F(CampaignPlayTest, TheDemoCampaignIsWonByAPlayersOwnClicksAndKeys) {
    std::ifstream file(std::string(INPUT_SCRIPTS) + "/play_campaign_by_hand.txt");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    // No developer keys: no name typed (the developer's would turn them on), no Alt or Ctrl.
    for (const char* forbidden : {"BACKSPACE", "ALT", "CTRL", "SHIFT"})
        EXPECT_EQ(text.find(forbidden), std::string::npos) << forbidden;
    const auto [shots, log] = play("by_hand", text);
    const std::vector<std::string> ends = mission_ends(log);
    // The turn of each mission's last click, before which it must not end.
    const std::pair<const char*, unsigned> outcomes[] = {
        {"104 won", 341}, {"4 won", 821}, {"100 won", 1301}, {"102 won", 1591}};
    ASSERT_EQ(ends.size(), std::size(outcomes));
    for (size_t i = 0; i < ends.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            ends[i], m, std::regex(std::string("mission ") + outcomes[i].first + " turn ([0-9]+)")))
            << ends[i];
        EXPECT_GT(std::stoul(m[1].str()), outcomes[i].second) << ends[i];
    }
    // Two debriefs in a row, the closing text and the credits, and the last debrief.
    ASSERT_EQ(shots.size(), 5u);
    const Shot &first = shots[0], &second = shots[1], &closing = shots[2], &credits = shots[3],
               &last = shots[4];
    for (const Shot* s : {&first, &second, &last}) ASSERT_EQ(s->width, 640);
    EXPECT_EQ(fnv1a(title(first)), 2306836211171049763u) << "the debriefing's title";
    EXPECT_EQ(title(second), title(first));
    EXPECT_EQ(title(last), title(first));
    for (const Shot* s : {&closing, &credits}) {
        EXPECT_EQ(s->width, 320);
        EXPECT_EQ(s->height, 200);
    }
    EXPECT_NE(closing.pixels, credits.pixels);
}

// With an audio device the campaign's films play their sound and still end as they do without
// one, so that the script's keys and the world's turns come as they do in a silent run.
TEST_F(CampaignPlayTest, TheCampaignsFilmsPlayToTheirEndsOnAnAudioDevice) {
    std::ifstream file(std::string(INPUT_SCRIPTS) + "/play_demo_campaign.txt");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    const auto silent = play("silent", text).second;
    ASSERT_EQ(mission_ends(silent).size(), 5u);
    const fs::path script = folder_ / "heard.txt", log = folder_ / "heard.log";
    write(script, text);
    const Outcome outcome = run_in(demo(),
                                   "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "
                                   "GAME_INPUT_SCRIPT='" +
                                       script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
                                   "", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    // The sound kit keeps what it plays in the user heap, which the digest covers: what a device
    // has played by a turn shows there, the more so on a busy machine, which holds the game up
    // while the device plays on (the sanitizer build's heap differs anyway). The heap is not in
    // the checksum that the stations compare: the turns are compared by their checksums, and
    // the missions' ends as they are.
    const auto checksums = [](std::vector<std::string> lines) {
        for (std::string& line : lines) line = line.substr(0, line.find(" digest "));
        return lines;
    };
    EXPECT_EQ(checksums(lines_of(log)), checksums(silent));
}

// The demo's content reached by play: the scripts of tests/end_to_end/scripts run on a mission
// with the digest and agent logs, and the shots they take.
class DemoContentPlayTest : public FrontEndPlayTest {
  protected:
    struct Played {
        std::vector<Shot> shots;
        std::vector<std::string> digests, agents;
    };
    Played play_script(const std::string& name, const std::string& switches) {
        const fs::path shots = demo() / "tmp";
        fs::remove_all(shots);
        fs::create_directories(shots);
        const fs::path digests = folder_ / (name + ".log"), agents = folder_ / (name + ".agents");
        const Outcome outcome = run_in(demo(),
                                       "GAME_INPUT_SCRIPT='" + std::string(INPUT_SCRIPTS) + "/" +
                                           name + ".txt' GAME_DIGEST_LOG='" + digests.string() +
                                           "' GAME_AGENT_LOG='" + agents.string() + "'",
                                       on_large_screen(switches), "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0) << name << " " << switches;
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        return {shots_in(shots), lines_of(digests), lines_of(agents)};
    }
    // A number of an agent's line of a turn: "x" and "z" of where it stood, "health" or
    // "weapons"; 0 when the log has no such line.
    static long agent_field(const Played& p, int turn, const std::string& field, int agent = 0) {
        const std::string head =
            "turn " + std::to_string(turn) + " agent " + std::to_string(agent) + " ";
        for (const std::string& line : p.agents) {
            if (line.rfind(head, 0) != 0) continue;
            std::istringstream in(line.substr(head.size()));
            std::string word;
            in >> word;
            if (field == "x" || field == "z") {
                long x = 0, z = 0;
                if (word == "at" && (in >> x >> z)) return field == "x" ? x : z;
                continue;
            }
            long value = 0;
            if (word == "health" && field == "health" && (in >> value)) return value;
            for (std::string name; word == "health" && in >> name;)
                if (name == field && (in >> value)) return value;
        }
        return 0;
    }
    // The orders of a code the local player's packets carried.
    static size_t orders_of(const Played& p, int code) {
        const std::string mark = " order " + std::to_string(code) + " ";
        return static_cast<size_t>(std::ranges::count_if(p.agents, [&](const std::string& line) {
            return line.find(mark) != std::string::npos;
        }));
    }
    // The share of the view below the panel that is the black of the empty map.
    static double black_share(const Shot& s) {
        const std::vector<uint8_t> view = region(s, 0, s.height / 4, s.width, s.height / 2);
        return static_cast<double>(std::ranges::count(view, kBlack)) / view.size();
    }
    static constexpr uint8_t kBlack = 0;
    // The share of the pixels of a box that differ between two shots.
    static double changed(const Shot& a, const Shot& b, int32_t x, int32_t y, int32_t w,
                          int32_t h) {
        const std::vector<uint8_t> ra = region(a, x, y, w, h), rb = region(b, x, y, w, h);
        size_t n = 0;
        for (size_t i = 0; i < ra.size(); ++i) n += ra[i] != rb[i];
        return static_cast<double>(n) / static_cast<double>(ra.size());
    }
    // The pixels of the view (below the agents' boxes, beside the scanner and its ticker in the
    // bottom left corner, whose ground is a light grey) drawn in the walking machine's greys,
    // and their mean column.
    struct MachineSeen {
        size_t pixels = 0;
        double mean_x = 0;
    };
    static MachineSeen machine_in(const Shot& s) {
        constexpr int32_t kPanelRows = 40;
        const bool high = s.width >= 640;
        const int32_t corner_right = high ? 133 : 67, corner_top = high ? 339 : 125;
        const std::vector<uint8_t> view = region(s, 0, kPanelRows, s.width, s.height - kPanelRows);
        MachineSeen seen;
        double sum = 0;
        for (size_t at = 0; at < view.size(); ++at) {
            const auto x = static_cast<int32_t>(at % static_cast<size_t>(s.width));
            const auto y = static_cast<int32_t>(at / static_cast<size_t>(s.width)) + kPanelRows;
            if (x < corner_right && y >= corner_top) continue;
            if (std::ranges::find(fixtures::kDemoMechColours, view[at]) ==
                std::end(fixtures::kDemoMechColours))
                continue;
            ++seen.pixels;
            sum += static_cast<double>(at % static_cast<size_t>(s.width));
        }
        if (seen.pixels > 0) seen.mean_x = sum / static_cast<double>(seen.pixels);
        return seen;
    }
    // Whether every agent of the squad lived after the turn.
    static bool squad_alive(const Played& p, uint32_t turn) {
        const std::regex line(
            "turn ([0-9]+) agent [0-9] health -?[0-9]+ weapons [0-9]+ alive ([01]) energy "
            "-?[0-9]+");
        int alive = 0;
        for (const std::string& l : p.agents) {
            std::smatch m;
            if (std::regex_match(l, m, line) && std::stoul(m[1]) == turn) alive += m[2] == "1";
        }
        return alive == 4;
    }
};

// The front end's purchases played from the start menu: each one changes the credits in the
// top bar, and what was bought shows where the player looks for it.
class FrontEndScriptTest : public DemoContentPlayTest {
  protected:
    static std::vector<uint8_t> credits(const Shot& s) { return region(s, 517, 4, 116, 13); }
    static std::vector<uint8_t> title(const Shot& s) { return region(s, 8, 24, 624, 40); }
};

TEST_F(FrontEndScriptTest, PurchasesChangeTheCreditsAndWhatTheScreensShow) {
    const Played p = play_script("front_end_purchases", "");
    ASSERT_EQ(p.shots.size(), 17u);
    for (const Shot& s : p.shots) {
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 480);
    }
    EXPECT_TRUE(p.digests.empty()) << "no world runs in the front end";
    enum {
        kStart,
        kBriefing,
        kInfoBought,
        kCybernetics,
        kModBought,
        kWholeBody,
        kSwapped,
        kWeaponPicked,
        kWeaponBought,
        kWeaponSold,
        kKitBought,
        kSecondAgent,
        kSecondGivenOne,
        kMessageBox,
        kMessageClosed,
        kStillBody,
        kLeft
    };
    const std::vector<Shot>& s = p.shots;
    // Only a purchase or a sale moves the credits; the sale gives back less than the price.
    const struct {
        int before, after;
        bool changed;
    } steps[] = {{kBriefing, kInfoBought, true},
                 {kInfoBought, kCybernetics, false},
                 {kCybernetics, kModBought, true},
                 {kModBought, kWholeBody, true},
                 {kWholeBody, kSwapped, false},
                 {kSwapped, kWeaponPicked, false},
                 {kWeaponPicked, kWeaponBought, true},
                 {kWeaponBought, kWeaponSold, true},
                 {kWeaponPicked, kWeaponSold, true},
                 {kWeaponSold, kKitBought, true},
                 {kKitBought, kSecondAgent, false},
                 {kSecondAgent, kSecondGivenOne, false},
                 {kSecondGivenOne, kMessageClosed, false},
                 {kMessageClosed, kStillBody, false}};
    for (const auto& step : steps)
        EXPECT_EQ(credits(s[step.before]) != credits(s[step.after]), step.changed)
            << step.before << " to " << step.after;

    // The bought city information adds its lines to the entries below the city.
    const auto entries = [](const Shot& shot) { return region(shot, 11, 300, 310, 20); };
    EXPECT_NE(entries(s[kBriefing]), entries(s[kInfoBought]));

    // The chest's modification changes the body picture's chest, not its legs, and the body box
    // names the new part; the legs' modification then changes the legs. The whole figure is
    // drawn from its parts' pictures: the gap between the legs stays one colour.
    EXPECT_NE(title(s[kCybernetics]), title(s[kInfoBought]));
    const auto chest = [](const Shot& shot) { return region(shot, 316, 175, 58, 90); };
    const auto legs = [](const Shot& shot) { return region(shot, 318, 275, 54, 130); };
    const auto fitted = [](const Shot& shot) { return region(shot, 214, 238, 60, 30); };
    EXPECT_NE(chest(s[kCybernetics]), chest(s[kModBought]));
    EXPECT_EQ(legs(s[kCybernetics]), legs(s[kModBought]));
    EXPECT_NE(fitted(s[kCybernetics]), fitted(s[kModBought]));
    EXPECT_NE(legs(s[kModBought]), legs(s[kWholeBody]));
    const std::vector<uint8_t> gap = region(s[kWholeBody], 341, 280, 7, 40);
    EXPECT_EQ(std::ranges::count(gap, gap.front()), static_cast<std::ptrdiff_t>(gap.size()));
    // The agent swapped in from the roster has no modification: its chest is drawn as the
    // first agent's was before, and so it is again when the openings are skipped.
    EXPECT_EQ(chest(s[kSwapped]), chest(s[kCybernetics]));
    EXPECT_EQ(chest(s[kStillBody]), chest(s[kCybernetics]));
    EXPECT_EQ(title(s[kStillBody]), title(s[kCybernetics]));
    const auto agent_name = [](const Shot& shot) { return region(shot, 8, 72, 170, 18); };
    EXPECT_NE(agent_name(s[kModBought]), agent_name(s[kSwapped]));

    // The weapon bought fills the inventory's second slot; sold, the inventory is as before.
    // The weapon dragged to the second agent's pod comes first in that agent's inventory.
    const auto slot = [](const Shot& shot, int n) {
        return region(shot, 12, 158 + 44 * n, 181, 42);
    };
    EXPECT_NE(slot(s[kWeaponPicked], 1), slot(s[kWeaponBought], 1));
    EXPECT_EQ(slot(s[kWeaponPicked], 1), slot(s[kWeaponSold], 1));
    EXPECT_NE(slot(s[kWeaponSold], 1), slot(s[kKitBought], 1));
    EXPECT_NE(agent_name(s[kKitBought]), agent_name(s[kSecondAgent]));
    EXPECT_NE(slot(s[kSecondAgent], 0), slot(s[kSecondGivenOne], 0));
    EXPECT_EQ(slot(s[kSecondGivenOne], 0), slot(s[kKitBought], 0));

    // A city without a mission, accepted: a message box in the middle, which Enter closes.
    const auto message_box = [](const Shot& shot) { return region(shot, 219, 189, 200, 100); };
    EXPECT_NE(message_box(s[kMessageBox]), message_box(s[kMessageClosed]));
    EXPECT_NE(title(s[kMessageBox]), title(s[kMessageClosed]));

    // The system menu's leave tab goes back to the start menu the game opened with, the money
    // of the campaign given up gone with it.
    const auto menu = [](const Shot& shot) { return region(shot, 200, 320, 240, 60); };
    EXPECT_EQ(menu(s[kLeft]), menu(s[kStart]));
    EXPECT_EQ(credits(s[kLeft]), credits(s[kStart]));
    EXPECT_NE(menu(s[kLeft]), menu(s[kStillBody]));
}

// The first agent, given a body modification, self-destructs beside the squad, and the mission
// is forced to a win: back in the front end the roster has lost the agents of the squad, and
// every one of its eight lines changes.
TEST_F(FrontEndScriptTest, AgentsLostInAMissionLeaveTheRoster) {
    const Played p = play_script("squad_changed_in_a_mission", "");
    ASSERT_EQ(p.shots.size(), 4u);
    enum { kRosterBefore, kMission, kDebriefing, kRosterAfter };
    EXPECT_EQ(p.shots[kMission].width, 320);
    const auto won = std::ranges::find_if(p.digests, [](const std::string& line) {
        return line.rfind("mission 104 won turn ", 0) == 0;
    });
    EXPECT_NE(won, p.digests.end());
    // The first agent was alive until the keys, and dead soon after.
    const auto alive = [&](unsigned turn) {
        const std::string mark = "turn " + std::to_string(turn) + " agent 0 health ";
        for (const std::string& line : p.agents)
            if (line.rfind(mark, 0) == 0) return line.find(" alive 1") != std::string::npos;
        ADD_FAILURE() << "no line for turn " << turn;
        return false;
    };
    EXPECT_TRUE(alive(550));
    EXPECT_FALSE(alive(570));
    EXPECT_NE(title(p.shots[kDebriefing]), title(p.shots[kRosterBefore]));
    EXPECT_EQ(title(p.shots[kRosterAfter]), title(p.shots[kRosterBefore]));
    const auto line = [](const Shot& s, int n) { return region(s, 40, 160 + 25 * n, 140, 14); };
    for (int n = 0; n < 8; ++n)
        EXPECT_NE(line(p.shots[kRosterBefore], n), line(p.shots[kRosterAfter], n)) << n;
}

// The start menu's Quit button ends the game there and then: the shot due after the click is
// never taken, and the program ends as the game ends.
TEST_F(DemoContentPlayTest, TheStartMenusQuitButtonEndsTheGame) {
    const Played p = play_script("quit_from_start_menu", "");
    EXPECT_EQ(p.shots.size(), 1u);
}

// Shift with Esc asks before the mission is quit, on either screen: a box of one colour in the
// middle of the view with its line of text. N plays on; Y quits and the world stops.
TEST_F(DemoContentPlayTest, ShiftEscAsksBeforeTheMissionIsQuitOnEitherScreen) {
    const Played p = play_script("quit_question", "-m1");
    ASSERT_EQ(p.shots.size(), 4u);
    const struct {
        int shot, width, x, y, w, h;
        bool asked;
    } cases[] = {{0, 640, 200, 210, 240, 60, false},
                 {1, 640, 200, 210, 240, 60, true},
                 {2, 320, 100, 85, 120, 30, false},
                 {3, 320, 100, 85, 120, 30, true}};
    constexpr uint8_t kBoxColour = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const Shot& shot = p.shots[c.shot];
        ASSERT_EQ(shot.width, c.width);
        // Inside the box's edge line.
        const std::vector<uint8_t> box = region(shot, c.x + 1, c.y + 1, c.w - 2, c.h - 2);
        const auto plain = std::ranges::count(box, kBoxColour);
        const double share = static_cast<double>(plain) / box.size();
        if (!c.asked) {
            EXPECT_LT(share, 0.5);
            continue;
        }
        EXPECT_GT(share, 0.8);
        // The text: one colour, in the box's middle rows only.
        std::vector<uint8_t> text_colours;
        for (size_t i = 0; i < box.size(); ++i) {
            if (box[i] == kBoxColour) continue;
            text_colours.push_back(box[i]);
            const auto row = static_cast<int32_t>(i / (c.w - 2));
            EXPECT_GT(row, c.h / 4);
            EXPECT_LT(row, c.h * 3 / 4);
        }
        EXPECT_GT(text_colours.size(), 100u);
        EXPECT_EQ(std::ranges::count(text_colours, text_colours.front()),
                  static_cast<std::ptrdiff_t>(text_colours.size()));
    }
    // The first question held the world for 30 frames and N let it play on; Y, near turn 100
    // of the world, stopped it long before the script's end.
    ASSERT_FALSE(p.digests.empty());
    const unsigned last = std::stoul(p.digests.back().substr(5));
    EXPECT_GT(last, 90u);
    EXPECT_LT(last, 130u);
}

// Only on map 11 does a big blast set off the devastation: the ground and all on it are flung
// into the air and the level is cleared, so the view shows black where the city stood. The
// barrel's blast and an agent's self-destruct both set it off on the doomed city, mission 8; the
// same mine by the barrel in the first mission's city brings down one block and no more.
TEST_F(DemoContentPlayTest, ABigBlastDevastatesTheCityOfMap11Only) {
    const struct {
        const char* script;
        const char* switches;
        bool devastated;
    } cases[] = {{"devastate_doomed_city", "-m8", true},
                 {"devastate_doomed_city", "-m1", false},
                 {"self_destruct", "-m8", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.switches);
        const Played p = play_script(c.script, c.switches);
        ASSERT_EQ(p.shots.size(), 1u);
        const double black = black_share(p.shots[0]);
        if (c.devastated) {
            EXPECT_GT(black, 0.5);
        } else {
            EXPECT_LT(black, 0.05);
        }
    }
}

// Alt with D has the selected agent self-destruct: the order goes out once.
TEST_F(DemoContentPlayTest, TheSelfDestructKeysGiveTheOrderOnce) {
    const Played p = play_script("self_destruct", "-m8");
    EXPECT_EQ(orders_of(p, 255), 1u);
}

// The right button's weapon menu on the panel gives the group weapon order when released over
// an entry.
TEST_F(DemoContentPlayTest, TheRightButtonsWeaponMenuGivesTheGroupWeaponOrder) {
    const Played p = play_script("group_weapon_order", "-m1");
    EXPECT_EQ(orders_of(p, 49), 1u);
}

// An agent with the persuader drawn in the doomed city's bonus area starts the hidden bonus
// game, which the film screen's lower board shows; the game is the station's own and never
// changes the world. Without the map's bonus area file the area is the map's corner cell and
// the same walk starts nothing.
TEST_F(DemoContentPlayTest, ThePersuaderInTheBonusAreaStartsTheBonusGame) {
    const Played with_area = play_script("bonus_game", "-m8");
    ASSERT_TRUE(fs::remove(demo() / "maps" / "map011.b&b"));
    const Played without = play_script("bonus_game", "-m8");
    ASSERT_EQ(with_area.shots.size(), 2u);
    ASSERT_EQ(without.shots.size(), 2u);
    EXPECT_EQ(with_area.digests, without.digests);
    // The lower board, below the film, at turns 300 and 302: the film's stripes come round
    // every few of its frames, and shots far apart may catch the same picture.
    const auto board = [](const Shot& s) { return region(s, 145, 110, 30, 14); };
    EXPECT_NE(board(with_area.shots[1]), board(without.shots[1]));
    // While the game runs the film above it stands still.
    const auto film = [](const Shot& s) { return region(s, 150, 72, 90, 20); };
    EXPECT_EQ(film(with_area.shots[0]), film(with_area.shots[1]));
    EXPECT_NE(film(without.shots[0]), film(without.shots[1]));
}

// The looks district, mission 11, as scripts/looks_district.txt plays it, against the same
// play on the plain city (the first mission's map in place of the district's): the pavilion's
// roof of triangles and the billboard stand where the plain city shows grass; Ctrl+F6 turns
// the glass tower before the squad see-through; the light over the ramp's square comes on
// when the agent walks in; the rain falls on the still road between two turns; and F8 shows
// the district at 320 x 200.
TEST_F(DemoContentPlayTest, TheLooksDistrictShowsItsFacesLightsAndRain) {
    const Played district = play_script("looks_district", "-m11");
    // In place of the district's map, not written into it: it is a link to the shared tree.
    fs::remove(demo() / "maps" / "map007.mad");
    fs::copy_file(demo() / "maps" / "map001.mad", demo() / "maps" / "map007.mad");
    const Played plain = play_script("looks_district", "-m11");
    ASSERT_EQ(district.shots.size(), 7u);
    ASSERT_EQ(plain.shots.size(), 7u);
    // Shots: 0 at turn 20, 1 after Ctrl+F6, 2 with the agent on the ramp, 3 and 4 a turn apart,
    // 5 after the camera's turn, 6 at the low resolution.
    const auto& d = district.shots;
    const auto& p = plain.shots;
    EXPECT_GT(changed(d[1], p[1], 175, 40, 105, 60), 0.8) << "the pavilion's roof";
    EXPECT_GT(changed(d[1], p[1], 490, 245, 60, 55), 0.8) << "the billboard";
    // The tower's body, left of the squad; on the plain city only the rain changes there.
    EXPECT_GT(changed(d[0], d[1], 20, 250, 90, 80), 0.7) << "the tower seen through";
    EXPECT_LT(changed(p[0], p[1], 20, 250, 90, 80), 0.5);
    // Ground beside the ramp, out of the district's other lights' reach.
    EXPECT_GT(changed(d[1], d[2], 150, 330, 50, 40), 0.7) << "the ramp's square lit";
    EXPECT_LT(changed(p[1], p[2], 150, 330, 50, 40), 0.5);
    // The road south of the squad, where nothing moves: scattered drops a turn apart.
    const double rain = changed(d[3], d[4], 365, 380, 40, 90);
    EXPECT_GT(rain, 0.005);
    EXPECT_LT(rain, 0.2);
    EXPECT_EQ(d[6].width, 320);
    EXPECT_EQ(d[6].height, 200);
    EXPECT_NE(d[5].pixels, d[4].pixels);
}

// The district's parked car wears a body of its own, with a reflecting windscreen, a fin of a
// textured and a reflecting triangle and a roof that plays the lake's water: beside the same
// play with the car on the demo's plain car body, the car's place on the road looks different
// and nothing else does.
TEST_F(DemoContentPlayTest, TheLooksDistrictsCarHasABodyOfItsOwn) {
    const Played own = play_script("looks_district", "-m11");
    fixtures::LevelFileSpec level = fixtures::demo_looks_level(fixtures::demo_looks_map());
    for (fixtures::LevelThingSpec& t : level.things)
        if (t.record.type == THING_TYPE_VEHICLE)
            t.record.anim_base = fixtures::vehicle_record(0, 0, 0, 0, 0).anim_base;
    ASSERT_TRUE(fixtures::write_level_file(demo() / "levels" / "c007l001.dat", level));
    const Played plain = play_script("looks_district", "-m11");
    ASSERT_EQ(own.shots.size(), 7u);
    ASSERT_EQ(plain.shots.size(), 7u);
    // The car on the road north of the squad, and the pavilion beside it.
    EXPECT_GT(changed(own.shots[1], plain.shots[1], 372, 90, 20, 38), 0.3);
    EXPECT_LT(changed(own.shots[1], plain.shots[1], 175, 40, 105, 60), 0.01);
}

// Bullets hardly scratch the yard's walking machine, but a mine's blast at its feet hurts it
// whole: the squad's explosive mines, laid there before it walks off, bring the machine down,
// and its parts fly off and burst. The machine stands while the mines are laid and is gone
// once they have gone off; the squad watches from out of their reach.
TEST_F(DemoContentPlayTest, TheSquadsMinesBringDownTheWalkingMachine) {
    const Played p = play_script("destroy_walking_machine", "-m5");
    ASSERT_EQ(p.shots.size(), 3u);
    constexpr size_t kStanding = 10000, kGone = 1000;
    EXPECT_GT(machine_in(p.shots[0]).pixels, kStanding);  // turn 20: before any mine
    EXPECT_GT(machine_in(p.shots[1]).pixels, kStanding);  // turn 150: the mines laid
    EXPECT_LT(machine_in(p.shots[2]).pixels, kGone);      // turn 400: after them
    EXPECT_TRUE(squad_alive(p, 409));
}

// Two agents lay their mines at the foot of the yard's gun turret and walk off; the mines' blasts
// blow the turret up. Its box's lit faces, greys lighter than the darkest wall grey of the
// city, stand in the view while the mines are laid and are gone once the mines have gone off
// (the crater left there shows only that darkest grey); the squad lives on.
TEST_F(DemoContentPlayTest, TheSquadsMinesBlowUpTheYardsGunTurret) {
    const Played p = play_script("blow_up_gun_turret", "-m5");
    ASSERT_EQ(p.shots.size(), 3u);
    const auto lit_grey = [](const Shot& s, uint8_t c) {
        const uint8_t r = s.colours[c * 3], g = s.colours[c * 3 + 1], b = s.colours[c * 3 + 2];
        return std::max({r, g, b}) - std::min({r, g, b}) <= 4 && r >= 44;
    };
    const auto box_pixels = [&](const Shot& s) {
        return std::ranges::count_if(region(s, 168, 148, 40, 36),
                                     [&](uint8_t c) { return lit_grey(s, c); });
    };
    const auto standing = box_pixels(p.shots[0]);
    EXPECT_GT(standing, 200);                          // turn 36: before any mine
    EXPECT_GT(box_pixels(p.shots[1]), standing / 2);   // turn 230: the mines laid
    EXPECT_LT(box_pixels(p.shots[2]), standing / 10);  // turn 500: after them
    EXPECT_TRUE(squad_alive(p, 509));
}

// The first agent climbs into the walking machine, aims it (brackets mark the point it aims
// at) and walks it across the yard, then climbs out beside it where it stopped.
TEST_F(DemoContentPlayTest, AnAgentWalksTheWalkingMachineAcrossTheYard) {
    constexpr int32_t kCell = 256;
    const Played p = play_script("drive_walking_machine", "-m5");
    ASSERT_EQ(p.shots.size(), 3u);
    // Aboard, the agent stands where the machine stands, in the middle of its cell.
    const AgentPosition aboard = agent_position(p.agents, 100, 0);
    EXPECT_EQ(aboard.x, fixtures::kDemoMech[0] * kCell + kCell / 2);
    EXPECT_EQ(aboard.z, fixtures::kDemoMech[1] * kCell + kCell / 2);
    // The aim's brackets, in the palette's red, round the point aimed at (150, 380), raised.
    const std::vector<uint8_t> palette = fixtures::demo_palette();
    uint8_t red = 0;
    while (red < 255 &&
           !(palette[red * 3] == 63 && palette[red * 3 + 1] == 0 && palette[red * 3 + 2] == 0))
        ++red;
    const auto reds = [&](const Shot& s) {
        return std::ranges::count(region(s, 100, 300, 60, 55), red);
    };
    EXPECT_EQ(reds(p.shots[0]), 0);
    EXPECT_GT(reds(p.shots[1]), 20);
    // The machine walks from the middle of the view to its left side, with the agent in it.
    const MachineSeen before = machine_in(p.shots[1]), after = machine_in(p.shots[2]);
    EXPECT_GT(before.pixels, 10000u);
    EXPECT_GT(after.pixels, 10000u);
    EXPECT_GT(before.mean_x - after.mean_x, 150.0);
    const AgentPosition stopped = agent_position(p.agents, 255, 0);
    EXPECT_GT(std::abs(stopped.x - aboard.x) + std::abs(stopped.z - aboard.z), 6 * kCell);
    // Out again, on foot beside the machine.
    const AgentPosition out = agent_position(p.agents, 299, 0);
    EXPECT_TRUE(out.x != stopped.x || out.z != stopped.z);
    EXPECT_LT(std::abs(out.x - stopped.x) + std::abs(out.z - stopped.z), 2 * kCell);
}

// The fourth agent climbs into the armed hover vehicle beside the yard's squad and aims east:
// the turret turns until its gun points there, to the right of the view.
TEST_F(DemoContentPlayTest, AnAgentInTheArmedHoverVehicleTurnsItsTurret) {
    constexpr int32_t kCell = 256;
    const Played p = play_script("turn_hover_turret", "-m5");
    ASSERT_EQ(p.shots.size(), 2u);
    const AgentPosition aboard = agent_position(p.agents, 74, 3);
    EXPECT_EQ(aboard.x, fixtures::kDemoArmedHover[0] * kCell + kCell / 2);
    EXPECT_EQ(aboard.z, fixtures::kDemoArmedHover[1] * kCell + kCell / 2);
    // The rightmost column of the turret's colours in the vehicle's part of the view.
    const auto turret_reach = [](const Shot& s) {
        constexpr int32_t kX = 0, kY = 220, kW = 150, kH = 110;
        const std::vector<uint8_t> box = region(s, kX, kY, kW, kH);
        int32_t right = -1;
        for (size_t at = 0; at < box.size(); ++at)
            if (std::ranges::find(fixtures::kDemoHoverTurretColours, box[at]) !=
                std::end(fixtures::kDemoHoverTurretColours))
                right = std::max(right, kX + static_cast<int32_t>(at % kW));
        return right;
    };
    const int32_t before = turret_reach(p.shots[0]), after = turret_reach(p.shots[1]);
    EXPECT_GT(before, 0);
    EXPECT_GT(after - before, 30);
}

// A click on the button in the scanner frame's corner switches the thermal view: the screen
// is shown in the heat ramp's colours and the thermal icon stands on the button; at 320 x 200
// a click on the same button gives the ordinary colours back.
// The weapons the demo hands its squads, each fired by a script at what fits it, as the agent
// log tells it: the firing agent's energy, and the world's line of what weapons left among the
// people and of the squad's foes (the guards of the demo mission).
class WeaponTablePlayTest : public DemoContentPlayTest {
  protected:
    // The number after `name` in the agent log's lines that hold `head`, turn by turn.
    static std::vector<std::pair<long, long>> series(const Played& p, const std::string& head,
                                                     const std::string& name) {
        std::vector<std::pair<long, long>> found;
        for (const std::string& line : p.agents) {
            const size_t at = line.find(" " + head + " ");
            if (at == std::string::npos || line.rfind("turn ", 0) != 0) continue;
            std::istringstream in(line.substr(at + head.size() + 2));
            for (std::string word, next; in >> word;) {
                if (word != name || !(in >> next)) continue;
                found.emplace_back(std::stol(line.substr(5)), std::stol(next));
                break;
            }
        }
        return found;
    }
    static long most(const std::vector<std::pair<long, long>>& s) {
        long m = 0;
        for (const auto& [turn, value] : s) m = std::max(m, value);
        return m;
    }
    // The first fall of a value from one of its lines to the next, and its turn.
    static std::pair<long, long> first_fall(const std::vector<std::pair<long, long>>& s) {
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i].second < s[i - 1].second) return {s[i].first, s[i - 1].second - s[i].second};
        return {0, 0};
    }
    // The agent's energy, turn by turn.
    static std::vector<std::pair<long, long>> energy_of(const Played& p, int agent) {
        return series(p, "agent " + std::to_string(agent) + " health", "energy");
    }
};

// What must follow a weapon's firing. A gun's hits take its damage off a foe's health, a beam
// kills the guard it strikes, the flamer sets people burning; the long range rifle pays its
// energy and hurts nobody (it makes no shot); the mines bring the guards down; the persuader
// gathers followers; the soul gun's orbs heal the agent that holds it; the electric mine
// lying in the proving ground hurts the agent that sets it off; the medikit is used up.
enum class Follows { kHitsOf, kKills, kBurns, kNothing, kFollowers, kHeals, kHurts, kUsedUp };

TEST_F(WeaponTablePlayTest, EachWeaponTheDemoHandsOutDoesWhatItShouldWhenFired) {
    struct Row {
        const char* weapon;
        const char* script;
        const char* switches;
        int agent;  // the slot of the agent that fires, -1 when its energy tells nothing
        Follows follows;
        long value;  // the damage of a hit, the foes killed, the followers
        long by_turn;
    };
    const Row rows[] = {
        {"flamer", "flamer_guard", "-m1", 1, Follows::kBurns, 1, 70},
        {"flamer at 320 x 200", "flamer_guard_low", "-m1", 1, Follows::kBurns, 1, 70},
        {"uzi", "weapon_uzi", "-m1", 1, Follows::kHitsOf, 50, 60},
        {"minigun", "weapon_minigun", "-m1", 3, Follows::kHitsOf, 100, 60},
        {"laser", "weapon_laser", "-m1", 2, Follows::kKills, 1, 60},
        {"electric laser", "weapon_electric_laser", "-m1", 2, Follows::kKills, 1, 60},
        {"long range", "weapon_long_range", "-m1", 0, Follows::kNothing, 0, 150},
        {"explosive mine", "win_first_mission", "-m1", -1, Follows::kKills, 3, 350},
        {"persuadertron", "proving_ground", "-m9", -1, Follows::kFollowers, 2, 3000},
        // The soul gun: agent 1's health; the lying electric mine: agent 0's; the medikit:
        // agent 0's weapon 27.
        {"soul gun", "proving_ground", "-m9", -1, Follows::kHeals, 1, 3000},
        {"electric mine", "proving_ground_items", "-m9", -1, Follows::kHurts, 0, 200},
        {"medi 1", "proving_ground_keys", "-m9", -1, Follows::kUsedUp, 0, 20},
        // The energy shield has no firing step (the shield button's order is
        // proving_ground_keys'); the Cerebus IFF is only sold: no demo squad carries it.
        // The grenade thrown beside the guards' beat burns them to death; the gas canisters'
        // crazing and knocking out are ThrowPlayTest's.
        {"nuclear grenade", "throw_grenade", "-m1", -1, Follows::kKills, 1, 250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.weapon);
        const Played p = play_script(r.script, r.switches);
        if (r.agent >= 0) {
            const auto energy = energy_of(p, r.agent);
            EXPECT_FALSE(energy.empty());
            EXPECT_GT(first_fall(energy).second, 0) << "the weapon was never fired";
        }
        const auto foes_health = series(p, "foes hurt", "health");
        switch (r.follows) {
            case Follows::kHitsOf: {
                const auto [turn, fall] = first_fall(foes_health);
                EXPECT_EQ(fall, r.value);
                EXPECT_GT(turn, 0);
                EXPECT_LE(turn, r.by_turn);
                break;
            }
            case Follows::kKills: {
                const auto dead = series(p, "foes hurt", "dead");
                const auto killed =
                    std::ranges::find_if(dead, [&](const auto& d) { return d.second >= r.value; });
                EXPECT_TRUE(killed != dead.end() && killed->first <= r.by_turn);
                break;
            }
            case Follows::kBurns: {
                const auto burning = series(p, "people hurt", "burning");
                const auto alight = std::ranges::find_if(
                    burning, [&](const auto& b) { return b.second >= r.value; });
                EXPECT_TRUE(alight != burning.end() && alight->first <= r.by_turn);
                EXPECT_GE(most(series(p, "health people", "flames")), 10);
                break;
            }
            case Follows::kNothing: {
                const auto [turn, fall] = first_fall(foes_health);
                EXPECT_TRUE(turn == 0 || turn > r.by_turn) << "a foe was hurt at turn " << turn;
                // It fired all the same, paying for each shot as its reload let it.
                const auto energy = energy_of(p, r.agent);
                int paid = 0;
                for (size_t i = 1; i < energy.size(); ++i)
                    if (energy[i].first <= r.by_turn)
                        paid += energy[i].second < energy[i - 1].second;
                EXPECT_GE(paid, 2);
                break;
            }
            case Follows::kHeals:
            case Follows::kHurts: {
                const auto health = series(p, "agent " + std::to_string(r.value), "health");
                if (health.empty()) {
                    ADD_FAILURE() << "no health of agent " << r.value;
                    break;
                }
                long highest = health.front().second, lowest = highest;
                for (const auto& [turn, h] : health) {
                    if (turn > r.by_turn) break;
                    highest = std::max(highest, h);
                    lowest = std::min(lowest, h);
                }
                if (r.follows == Follows::kHeals) {
                    EXPECT_GT(highest, health.front().second);
                } else {
                    EXPECT_LT(lowest, health.front().second);
                }
                break;
            }
            case Follows::kUsedUp: {
                constexpr long kMedikit = 1l << 26;
                const auto weapons =
                    series(p, "agent " + std::to_string(r.value) + " health", "weapons");
                ASSERT_FALSE(weapons.empty());
                EXPECT_TRUE(weapons.front().second & kMedikit);
                const auto gone = std::ranges::find_if(
                    weapons, [&](const auto& w) { return !(w.second & kMedikit); });
                EXPECT_TRUE(gone != weapons.end() && gone->first <= r.by_turn);
                break;
            }
            case Follows::kFollowers: {
                std::set<std::string> followers;
                for (const std::string& line : p.agents)
                    if (const size_t at = line.find(" follower "); at != std::string::npos)
                        followers.insert(line.substr(at + 10, line.find(" of ") - at - 10));
                EXPECT_GE(static_cast<long>(followers.size()), r.value);
                break;
            }
        }
    }
}

TEST_F(DemoContentPlayTest, TheScannerFramesCornerSwitchesTheThermalView) {
    const Played p = play_script("thermal_view", "-m1");
    ASSERT_EQ(p.shots.size(), 4u);
    std::vector<uint8_t> heat =
        fixtures::thermal_palette(fixtures::demo_palette(), fixtures::demo_mark_colours());
    for (uint8_t& c : heat) c = static_cast<uint8_t>(c * 4);
    std::fill_n(heat.begin(), 3, 0);  // the shot keeps colour 0 black
    EXPECT_NE(p.shots[0].colours, heat);
    EXPECT_EQ(p.shots[1].colours, heat);
    EXPECT_EQ(p.shots[2].colours, heat);
    EXPECT_EQ(p.shots[3].colours, p.shots[0].colours);
    // The thermal icon: a square of one colour where the button was drawn over the ground.
    const auto icon_share = [](const Shot& s, int32_t x, int32_t y, int32_t side) {
        const std::vector<uint8_t> box = region(s, x, y, side, side);
        const uint8_t fill = fixtures::demo_cube_colour(1, 3, 2);
        return static_cast<double>(std::ranges::count(box, fill)) / box.size();
    };
    EXPECT_LT(icon_share(p.shots[0], 4, 327, 24), 0.1);
    EXPECT_GT(icon_share(p.shots[1], 4, 327, 24), 0.5);
    EXPECT_GT(icon_share(p.shots[2], 2, 119, 12), 0.5);
    EXPECT_LT(icon_share(p.shots[3], 2, 119, 12), 0.1);
}

// The proving ground, mission 9: the persuader's followers, the soul gun's orbs and the gas
// bottles, each as the agent log and the screen show them.
class ProvingGroundPlayTest : public DemoContentPlayTest {
  protected:
    // The healths an agent had, turn by turn.
    static std::vector<int> healths_of(const Played& p, int agent) {
        std::vector<int> found;
        const std::string mark = " agent " + std::to_string(agent) + " health ";
        for (const std::string& line : p.agents) {
            const size_t at = line.find(mark);
            if (at != std::string::npos) found.push_back(std::stoi(line.substr(at + mark.size())));
        }
        return found;
    }
    // The Things that followed the agent of a slot.
    static std::set<std::string> followers_of(const Played& p, int slot) {
        std::set<std::string> found;
        const std::string of = " of " + std::to_string(slot) + " at ";
        for (const std::string& line : p.agents) {
            const size_t at = line.find(" follower ");
            if (at != std::string::npos && line.find(of) != std::string::npos)
                found.insert(line.substr(at + 10, line.find(of) - at - 10));
        }
        return found;
    }
};

// The persuaded civilians follow the first agent; while it fires at a point they fire there
// too, and walk on at a walker's pace: never more than a cell from one turn to the next.
TEST_F(ProvingGroundPlayTest, ThePersuadedCiviliansFollowTheFirstAgent) {
    const Played p = play_script("proving_ground", "-m9");
    EXPECT_GE(followers_of(p, 0).size(), 2u);
    EXPECT_TRUE(followers_of(p, 1).empty());
    std::map<std::string, std::pair<long, long>> last;
    long farthest = 0;
    for (const std::string& line : p.agents) {
        const size_t at = line.find(" follower ");
        if (at == std::string::npos) continue;
        std::istringstream in(line.substr(at + 10));
        std::string thing, of, slot, word;
        long x = 0, z = 0;
        if (!(in >> thing >> of >> slot >> word >> x >> z)) continue;
        if (const auto seen = last.find(thing); seen != last.end())
            farthest = std::max(
                {farthest, std::abs(x - seen->second.first), std::abs(z - seen->second.second)});
        last[thing] = {x, z};
    }
    EXPECT_LE(farthest, 256);
}

// The second agent's soul gun, drawn at turn 115, sends orbs that heal it past its health at
// the start; before it is drawn nothing heals it.
TEST_F(ProvingGroundPlayTest, TheSoulGunsOrbsHealTheAgentThatDrewIt) {
    const Played p = play_script("proving_ground", "-m9");
    const std::vector<int> health = healths_of(p, 1);
    ASSERT_GT(health.size(), 200u);
    EXPECT_EQ(*std::ranges::max_element(health.begin(), health.begin() + 110), health.front());
    EXPECT_GT(*std::ranges::max_element(health), health.front());
    for (int agent : {0, 2, 3}) EXPECT_EQ(healths_of(p, agent).front(), health.front()) << agent;
}

// The bottles shot south of the squad fill the grass there with gas the player sees: puffs in
// colours the grass, the rain and the people there showed nowhere before the shots (without
// the bottles, the rain and the people bring a few such pixels, about a twentieth of these).
TEST_F(ProvingGroundPlayTest, TheShotGasBottlesCloudTheGrassSouthOfTheSquad) {
    const Played p = play_script("proving_ground", "-m9");
    ASSERT_EQ(p.shots.size(), 2u);
    const auto south = [](const Shot& s) {
        return region(s, s.width * 100 / 640, s.height * 250 / 480, s.width * 200 / 640,
                      s.height * 80 / 480);
    };
    const std::vector<uint8_t> before = south(p.shots[0]), after = south(p.shots[1]);
    const std::set<uint8_t> seen(before.begin(), before.end());
    const auto fresh = std::ranges::count_if(after, [&](uint8_t c) { return !seen.contains(c); });
    EXPECT_GT(static_cast<size_t>(fresh), after.size() / 50);
}

// Grenades and gas canisters thrown by the player's clicks, as the agent log counts the people
// they hurt and the objects in the air turn by turn.
class ThrowPlayTest : public DemoContentPlayTest {
  protected:
    struct People {
        int turn = 0, dead = 0, burning = 0, crazy = 0, knocked_out = 0, thrown = 0;
    };
    // The agent log's lines of the people's state, in the turns they changed.
    static std::vector<People> people_of(const Played& p) {
        std::vector<People> found;
        for (const std::string& line : p.agents) {
            People s;
            if (std::sscanf(line.c_str(),
                            "turn %d people dead %d burning %d crazy %d knocked_out %d thrown %d",
                            &s.turn, &s.dead, &s.burning, &s.crazy, &s.knocked_out, &s.thrown) == 6)
                found.push_back(s);
        }
        return found;
    }
    // The state as it stood in a turn.
    static People at_turn(const std::vector<People>& people, int turn) {
        People last;
        for (const People& s : people)
            if (s.turn <= turn) last = s;
        return last;
    }
    // The turns in which something thrown left a hand and came down: pairs (up, down).
    static std::vector<std::pair<int, int>> flights_of(const std::vector<People>& people) {
        std::vector<std::pair<int, int>> flights;
        int up = -1, in_air = 0;
        for (const People& s : people) {
            if (s.thrown > in_air) up = s.turn;
            if (s.thrown < in_air && up >= 0) flights.emplace_back(up, s.turn);
            in_air = s.thrown;
        }
        return flights;
    }
    static int group_lost(const Played& p, int group, int by_turn) {
        int lost = 0;
        for (const std::string& line : p.agents) {
            int turn = 0, g = 0, living = 0, l = 0;
            if (std::sscanf(line.c_str(), "turn %d group %d living %d lost %d", &turn, &g, &living,
                            &l) == 4 &&
                g == group && turn <= by_turn)
                lost = l;
        }
        return lost;
    }
};

// The second agent's grenade, thrown beside the guards' beat in the first mission, flies for
// a second or so and lands; 20 turns later its blast rings the spot with fire, and the guards
// round it burn to death. The thrower, who walks off out of the fire's reach, lives, and so
// does everyone the mission needs: the mission is not lost. The world runs the same whether
// the title picture was shown first or not.
TEST_F(ThrowPlayTest, AGrenadeFliesLandsAndItsBlastSetsTheGuardsRoundItAlight) {
    std::vector<std::string> digests;
    for (const char* switches : {"-m1", "-m1 -q"}) {
        SCOPED_TRACE(switches);
        const Played p = play_script("throw_grenade", switches);
        const std::vector<People> people = people_of(p);
        const std::vector<std::pair<int, int>> flights = flights_of(people);
        ASSERT_EQ(flights.size(), 1u) << "one grenade left the hand and came down";
        const auto [up, down] = flights[0];
        EXPECT_EQ(up, 122) << "the turn after the click";
        EXPECT_GE(down - up, 10);
        EXPECT_LE(down - up, 30);
        EXPECT_EQ(at_turn(people, down + 18).burning, 0);
        EXPECT_GT(at_turn(people, down + 40).burning, 0) << "the blast's fire catches people";
        EXPECT_EQ(group_lost(p, 2, down + 18), 0);
        EXPECT_GE(group_lost(p, 2, 250), 2) << "guards burn to death";
        EXPECT_EQ(agent_field(p, 250, "alive", 1), 1) << "the thrower lives";
        for (const std::string& line : p.digests)
            EXPECT_EQ(line.rfind("mission 1 lost", 0), std::string::npos) << line;
        if (digests.empty()) {
            digests = p.digests;
        } else {
            EXPECT_EQ(p.digests, digests);
        }
    }
}

// On the proving ground the third agent's crazy gas canister lands among the armed civilians:
// nobody is crazy before its cloud spreads, and they are after; its knockout gas canister,
// thrown where they stood, knocks down one still standing there.
TEST_F(ThrowPlayTest, AGasCanisterLandsAsACloudThatCrazesOrKnocksDownThePeopleItReaches) {
    const Played p = play_script("throw_gas", "-m9");
    const std::vector<People> people = people_of(p);
    const std::vector<std::pair<int, int>> flights = flights_of(people);
    ASSERT_EQ(flights.size(), 2u) << "both canisters flew and came down";
    const int crazy_down = flights[0].second, knockout_down = flights[1].second;
    EXPECT_EQ(at_turn(people, crazy_down).crazy, 0);
    EXPECT_GE(at_turn(people, crazy_down + 30).crazy, 2);
    int knocked_out = 0;
    for (const People& s : people) {
        if (s.turn <= knockout_down) {
            EXPECT_EQ(s.knocked_out, 0) << s.turn;
        } else {
            knocked_out = std::max(knocked_out, s.knocked_out);
        }
    }
    EXPECT_GE(knocked_out, 1);
}

// The first agent's medikit on the panel is used up (its bit leaves the carried weapons), the
// protect key sends the second agent after it, the arrow keys walk it once K gives it to them
// (and the second agent follows it there), Alt with Right steps its mood and Alt with Down its
// weapon, and the shield button gives the shield order.
TEST_F(ProvingGroundPlayTest, ThePanelAndTheKeysDriveTheFirstAgent) {
    const Played p = play_script("proving_ground_keys", "-m9");
    EXPECT_EQ(orders_of(p, 50), 1u);
    const auto weapons_at = [&](int turn) {
        const std::string mark = "turn " + std::to_string(turn) + " agent 0 health ";
        for (const std::string& line : p.agents)
            if (line.rfind(mark, 0) == 0)
                return std::stoul(line.substr(line.find(" weapons ") + 9));
        return 0ul;
    };
    constexpr unsigned long kMedikit = 1ul << 26;
    EXPECT_TRUE(weapons_at(8) & kMedikit);
    EXPECT_FALSE(weapons_at(20) & kMedikit);
    EXPECT_GT(orders_of(p, 12), 10u);
    EXPECT_EQ(orders_of(p, 11), 0u);
    EXPECT_GT(agent_field(p, 65, "z") - agent_field(p, 30, "z"), 512);
    EXPECT_EQ(orders_of(p, 28), 1u);
    EXPECT_GT(agent_field(p, 199, "z", 1) - agent_field(p, 30, "z", 1), 512);
    EXPECT_LT(std::abs(agent_field(p, 199, "z", 1) - agent_field(p, 199, "z")), 256);
    EXPECT_EQ(orders_of(p, 35), 1u);
    EXPECT_EQ(orders_of(p, 13), 1u);
    EXPECT_EQ(orders_of(p, 45), 1u);
}

// The first agent, walked by the keys, picks up the rifle lying east of the squad (its bit joins
// the carried weapons) and then sets off the gang's electric mine, which hurts it; until it
// walks onto the mine nothing hurts it.
TEST_F(ProvingGroundPlayTest, TheFirstAgentPicksUpTheRifleAndSetsOffTheMine) {
    const Played p = play_script("proving_ground_items", "-m9");
    constexpr unsigned long kRifle = 1ul << 14;
    EXPECT_GE(orders_of(p, 16), 1u);
    EXPECT_FALSE(agent_field(p, 50, "weapons") & kRifle);
    EXPECT_TRUE(agent_field(p, 90, "weapons") & kRifle);
    const long before = agent_field(p, 8, "health");
    EXPECT_EQ(agent_field(p, 99, "health"), before);
    long least = before;
    for (int turn = 100; turn < 190; ++turn)
        least = std::min(least, agent_field(p, turn, "health"));
    EXPECT_LT(least, before - 100);
}

// The fourth agent gets into the parked car with the use key, rides in it at the car's place,
// and leaves it with Z: the orders go out once each and the agent stands beside the car again.
TEST_F(ProvingGroundPlayTest, TheFourthAgentGetsIntoTheCarAndLeavesIt) {
    const Played p = play_script("proving_ground_car", "-m9");
    EXPECT_EQ(orders_of(p, 20), 1u);
    EXPECT_EQ(orders_of(p, 21), 1u);
    constexpr long kCarX = 33 * 256 + 128, kCarZ = 54 * 256 + 128;
    EXPECT_NE(agent_field(p, 30, "x", 3), kCarX);
    EXPECT_EQ(agent_field(p, 60, "x", 3), kCarX);
    EXPECT_EQ(agent_field(p, 60, "z", 3), kCarZ);
    EXPECT_NE(agent_field(p, 130, "x", 3), kCarX);
}

// The first agent's followers go after it when it gets into the car parked in the lake, and get
// in with it: once it is in, every one of them rides at the car's place, where none stood
// before.
TEST_F(ProvingGroundPlayTest, TheFollowersGetIntoTheCarTheirLeaderRides) {
    const Played p = play_script("followers_board_the_car", "-m9");
    constexpr long kCarX = 33 * 256 + 128, kCarZ = 54 * 256 + 128;
    const auto followers_at = [&](int turn) {
        std::vector<std::pair<long, long>> at;
        const std::string head = "turn " + std::to_string(turn) + " follower ";
        for (const std::string& line : p.agents) {
            if (line.rfind(head, 0) != 0) continue;
            std::istringstream in(line.substr(line.find(" at ") + 4));
            long x = 0, z = 0;
            if (in >> x >> z) at.emplace_back(x, z);
        }
        return at;
    };
    const auto before = followers_at(110), after = followers_at(239);
    ASSERT_GE(before.size(), 2u);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [x, z] : before) EXPECT_FALSE(x == kCarX && z == kCarZ);
    for (const auto& [x, z] : after) {
        EXPECT_EQ(x, kCarX);
        EXPECT_EQ(z, kCarZ);
    }
    EXPECT_EQ(agent_field(p, 239, "x"), kCarX);
    EXPECT_EQ(agent_field(p, 239, "z"), kCarZ);
}

// In the orders square, mission 10, the selected agent walks off on its own commands without an
// order from the player, and takes the player's order once they are done.
TEST_F(DemoContentPlayTest, TheOrdersSquaresAgentRunsItsOwnCommandsThenTakesOrders) {
    const Played p = play_script("watch_level_orders", "-m10");
    EXPECT_EQ(p.shots.size(), 3u);
    const std::regex at("turn ([0-9]+) agent 0 at (-?[0-9]+) (-?[0-9]+) selected 1");
    const std::regex order("turn ([0-9]+) slot 0 order .*");
    std::map<uint32_t, std::pair<int32_t, int32_t>> where;
    uint32_t first_order = 0;
    for (const std::string& line : p.agents) {
        std::smatch m;
        if (std::regex_match(line, m, at))
            where[static_cast<uint32_t>(std::stoul(m[1]))] = {std::stoi(m[2]), std::stoi(m[3])};
        if (first_order == 0 && std::regex_match(line, m, order))
            first_order = static_cast<uint32_t>(std::stoul(m[1]));
    }
    ASSERT_GE(where.size(), 2u);
    EXPECT_EQ(first_order, 321u);
    // Its own commands take it from the squad's line to the cell west of it.
    const auto start = where.begin()->second, own = where.lower_bound(300)->second;
    EXPECT_EQ(start.first >> 8, fixtures::kDemoOrdersSquad[0] + 3);
    EXPECT_EQ(own.first >> 8, fixtures::kDemoAgentWalk[0]);
    EXPECT_EQ(own.second >> 8, fixtures::kDemoAgentWalk[1]);
    EXPECT_NE(where.rbegin()->second, own);
}

// Esc held over the orders square's opening restarts the mission once for the press, not on
// every turn it is held: the world's turns go back once and then run on to the end of the play.
TEST_F(DemoContentPlayTest, AKeyHeldOverTheOpeningRestartsTheMissionOnce) {
    const Played p = play_script("restart_over_the_opening", "-m10");
    ASSERT_FALSE(p.digests.empty());
    const auto turn_of = [](const std::string& line) { return std::stoul(line.substr(5)); };
    int restarts = 0;
    for (size_t i = 1; i < p.digests.size(); ++i)
        restarts += turn_of(p.digests[i]) <= turn_of(p.digests[i - 1]);
    EXPECT_EQ(restarts, 1);
    EXPECT_GT(turn_of(p.digests.back()), 150u);
}

// On a map without a level, mission 12, the game makes the squad at the player's start, one
// agent a cell east of the other, and the selected agent goes where the player sends it.
TEST_F(DemoContentPlayTest, AMapWithoutALevelGetsASquadThePlayerCommands) {
    const Played p = play_script("walk_among_wanderers", "-m12");
    EXPECT_EQ(p.shots.size(), 2u);
    const std::regex at("turn ([0-9]+) agent ([0-3]) at (-?[0-9]+) (-?[0-9]+) selected [01]");
    std::map<int, std::vector<std::pair<int32_t, int32_t>>> cells;
    for (const std::string& line : p.agents) {
        std::smatch m;
        if (std::regex_match(line, m, at))
            cells[std::stoi(m[2])].push_back({std::stoi(m[3]) >> 8, std::stoi(m[4]) >> 8});
    }
    ASSERT_EQ(cells.size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(cells[slot].front().first, cells[0].front().first + slot);
        EXPECT_EQ(cells[slot].front().second, cells[0].front().second);
    }
    EXPECT_EQ(orders_of(p, ORDER_GO_TO_POINT), 1u);
    EXPECT_NE(cells[0].back(), cells[0].front());
    EXPECT_EQ(cells[1].back(), cells[1].front());
}

// The street's traffic as scripts/street_traffic.txt watches it. South of the ring the two trams
// come into view along their lines, the roaming one on the lower, the driven one on the upper;
// back at the squad the bus that stood at its stop has left it and is seen driving north on the
// ring road, past the door.
TEST_F(DemoContentPlayTest, TheStreetsTramsDriveTheirLinesAndTheBusLeavesItsStop) {
    const Played p = play_script("street_traffic", "-m7");
    ASSERT_EQ(p.shots.size(), 5u);
    const Shot &trams_away = p.shots[0], &trams_here = p.shots[1];
    const Shot &waiting = p.shots[2], &gone = p.shots[4];
    // The bus's own colours: what its box at the stop holds while it waits and not once it has
    // gone. Its body is lit by how its faces turn to the view, so that a turned bus shows some
    // of them in other shades; its roof keeps its colour.
    constexpr int32_t kBus[4] = {165, 70, 50, 50};
    const std::vector<uint8_t> at_stop = region(waiting, kBus[0], kBus[1], kBus[2], kBus[3]);
    const std::vector<uint8_t> left = region(gone, kBus[0], kBus[1], kBus[2], kBus[3]);
    std::array<int32_t, 256> counts{};
    for (uint8_t c : at_stop)
        if (std::ranges::count(left, c) == 0) ++counts[c];
    std::array<bool, 256> body{};
    int32_t body_pixels = 0;
    for (int c = 0; c < 256; ++c) {
        body[c] = counts[c] >= 20;
        body_pixels += body[c] ? counts[c] : 0;
    }
    ASSERT_GE(body_pixels, 200);
    const auto seen = [&](const Shot& s, int32_t x, int32_t y, int32_t w, int32_t h) {
        return std::ranges::count_if(region(s, x, y, w, h), [&](uint8_t c) { return body[c]; });
    };
    // North of the door, on the ring road.
    EXPECT_GE(seen(gone, 360, 320, 80, 140), 200);
    EXPECT_LT(seen(waiting, 360, 320, 80, 140), 20);
    // The tram lines' rows, right of the panel's corner.
    for (const int32_t row : {60, 240}) {
        EXPECT_LT(seen(trams_away, 140, row, 500, 80), 20) << row;
        EXPECT_GE(seen(trams_here, 140, row, 500, 80), 200) << row;
    }
}

// The bus at its stop, as scripts/street_bus_boarding.txt boards it: a click low on the bus sends
// the first agent to it, and the use key gets it in although the driver is of another group. The
// agent then stands at the bus's place at the stop, and once the driver sets off it rides north
// with the bus, far from where it got in.
TEST_F(DemoContentPlayTest, TheUseKeyBoardsTheBusBesideItsDriver) {
    const Played p = play_script("street_bus_boarding", "-m7");
    EXPECT_EQ(p.shots.size(), 2u);
    EXPECT_EQ(orders_of(p, ORDER_USE_VEHICLE), 1u);
    EXPECT_GE(orders_of(p, ORDER_ENTER_VEHICLE), 1u);
    EXPECT_NE(agent_field(p, 100, "x") >> 8, fixtures::kDemoStopCar[0]);
    EXPECT_EQ(agent_field(p, 310, "x") >> 8, fixtures::kDemoStopCar[0]);
    EXPECT_EQ(agent_field(p, 310, "z") >> 8, fixtures::kDemoStopCar[1]);
    EXPECT_LT(agent_field(p, 700, "z") >> 8, fixtures::kDemoStopCar[1] - 8);
    // The rest of the squad stays where it stood.
    EXPECT_EQ(agent_field(p, 700, "x", 1), agent_field(p, 100, "x", 1));
}

// Playing the demo mission with the keys and the mouse as the input script gives them.
class MissionPlayTest : public MaintainerRunTest {
  protected:
    struct Run {
        std::vector<std::string> digests, agents;
        std::string shot;  // the screenshot file's bytes, empty without one
    };
    Run play(const std::string& name, const std::string& script_text,
             const std::string& mission = "-m1") {
        fs::create_directories(demo() / "tmp");
        const fs::path shot = demo() / "tmp" / "vntgm001.LBM";
        fs::remove(shot);
        const fs::path script = folder_ / (name + ".txt"), digests = folder_ / (name + ".log"),
                       agents = folder_ / (name + ".agents");
        write(script, script_text);
        const Outcome outcome =
            run_in(demo(),
                   "GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" +
                       digests.string() + "' GAME_AGENT_LOG='" + agents.string() + "'",
                   on_large_screen(mission), "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0) << name;
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        std::ifstream file(shot, std::ios::binary);
        return {lines_of(digests), lines_of(agents),
                std::string{std::istreambuf_iterator<char>(file), {}}};
    }
    static AgentPosition agent_at(const Run& run, uint32_t turn, int slot) {
        return agent_position(run.agents, turn, slot);
    }
    // The orders of a code the local packet carried: thing and the three words.
    static std::vector<std::array<int32_t, 4>> orders(const Run& run, int code) {
        const std::regex line(
            "turn [0-9]+ slot [0-9] order ([0-9]+) thing (-?[0-9]+) words (-?[0-9]+) (-?[0-9]+) "
            "(-?[0-9]+)");
        std::vector<std::array<int32_t, 4>> found;
        for (const std::string& l : run.agents) {
            std::smatch m;
            if (std::regex_match(l, m, line) && std::stoi(m[1]) == code)
                found.push_back(
                    {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
        }
        return found;
    }
};

// Both buttons pressed on the view move the squad in formation, whether the two presses reach
// the game in one turn or, some milliseconds apart as a hand makes them, in two.
TEST_F(MissionPlayTest, BothButtonsPressedAFewMillisecondsApartMoveTheFormation) {
    for (const char* second_turn : {"22", "23"}) {
        SCOPED_TRACE(second_turn);
        const Run run =
            play(std::string("both-") + second_turn,
                 std::string("20 mouse move 320 260\n22 mouse down left\n") + second_turn +
                     " mouse down right\n" + "26 mouse up left\n26 mouse up right\n40 quit\n");
        const std::vector<std::array<int32_t, 4>> formation = orders(run, 48);
        ASSERT_EQ(formation.size(), 1u);
        EXPECT_GT(formation[0][1], 0);  // the ground point under the pointer
        EXPECT_GT(formation[0][3], 0);
    }
}

// The second agent chosen with its key, then a click across the street: the order names the
// clicked ground point, and the agent walks there while the others stay.
TEST_F(MissionPlayTest, AnAgentChosenAndSentAcrossTheStreetArrives) {
    const Run run = play("walk",
                         "10 key down 2\n11 key up 2\n"
                         "20 mouse move 250 60\n22 mouse down left\n23 mouse up left\n"
                         "240 quit\n");
    const std::vector<std::array<int32_t, 4>> go = orders(run, 11);  // go to a point
    ASSERT_EQ(go.size(), 1u);
    const AgentPosition start = agent_at(run, 20, 1), end = agent_at(run, 239, 1);
    EXPECT_TRUE(start.selected);
    EXPECT_FALSE(agent_at(run, 9, 1).selected);
    const int32_t target_x = go[0][1], target_z = go[0][3];
    EXPECT_GT(std::abs(target_x - start.x) + std::abs(target_z - start.z), 1000);
    EXPECT_LT(std::abs(target_x - end.x), 64);
    EXPECT_LT(std::abs(target_z - end.z), 64);
    const AgentPosition other = agent_at(run, 239, 0), other_start = agent_at(run, 20, 0);
    EXPECT_LT(std::abs(other.x - other_start.x) + std::abs(other.z - other_start.z), 256);
}

// The street mission as scripts/play_street_mission.txt plays it: the first agent walks down
// the ring road through the sliding door's frame, and the second gets into the hover vehicle
// (the use key puts it at the vehicle's place) and rides it across the road to the point
// clicked.
TEST_F(MissionPlayTest, OnTheStreetAgentsWalkThroughTheDoorAndDriveTheHoverVehicle) {
    constexpr int32_t kCell = 256;
    std::ifstream file(std::string(INPUT_SCRIPTS) + "/play_street_mission.txt");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(text.empty());
    const Run run = play("street", text, "-m7");
    // The door's leaves close the road across the middle of cell (42, 52).
    constexpr int32_t kDoorZ = 52 * kCell + kCell / 2;
    constexpr int32_t kDoorWest = 41 * kCell + kCell / 2, kDoorEast = 43 * kCell + kCell / 2;
    bool through = false;
    for (uint32_t turn = 120; turn < 200; ++turn) {
        const AgentPosition before = agent_at(run, turn - 1, 0), after = agent_at(run, turn, 0);
        through |=
            before.z > kDoorZ && after.z <= kDoorZ && after.x > kDoorWest && after.x < kDoorEast;
    }
    EXPECT_TRUE(through);
    // Into the hover vehicle, which stands in the middle of cell (44, 54), and across.
    ASSERT_EQ(orders(run, 20).size(), 1u);  // the use key's order: enter the vehicle
    const AgentPosition aboard = agent_at(run, 190, 1);
    EXPECT_EQ(aboard.x, 44 * kCell + kCell / 2);
    EXPECT_EQ(aboard.z, 54 * kCell + kCell / 2);
    const std::vector<std::array<int32_t, 4>> go = orders(run, 11);
    ASSERT_FALSE(go.empty());
    const int32_t goal_x = go.back()[1], goal_z = go.back()[3];
    const AgentPosition end = agent_at(run, 399, 1);
    EXPECT_GT(std::abs(end.x - aboard.x) + std::abs(end.z - aboard.z), 4 * kCell);
    EXPECT_LT(std::abs(end.x - goal_x), kCell);
    EXPECT_LT(std::abs(end.z - goal_z), kCell);
}

// A restart after play starts the mission as a program just started does, whatever the player
// clicked before: a click while the squad lay dead (the doomed city's squad is lost to the
// first agent's self-destruction), then the restart key or Space on the banner of the failure;
// or a click in the turn of the restart key. Its world runs turn for turn as a fresh start's
// under the same input after it, and the first click after the restart walks.
TEST_F(MissionPlayTest, ARestartAfterPlayRunsAsAFreshStartWhateverWasClickedBefore) {
    const std::string squad_lost =
        "10 key down LEFT_ALT\n12 key down D\n13 key up D\n15 key up LEFT_ALT\n";
    const std::string after =
        "100 mouse move 400 300\n102 mouse down left\n103 mouse up left\n300 quit\n";
    const struct {
        const char* name;
        std::string before;
    } cases[] = {
        {"dead_then_r", squad_lost + "40 mouse move 320 300\n42 mouse down left\n43 mouse up left\n"
                                     "60 key down R\n61 key up R\n"},
        {"dead_then_space", squad_lost +
                                "40 mouse move 320 300\n42 mouse down left\n43 mouse up left\n"
                                "60 key down SPACE\n61 key up SPACE\n"},
        {"click_with_r",
         "40 mouse move 320 300\n60 mouse down left\n60 key down R\n61 key up R\n"
         "61 mouse up left\n"},
    };
    const Run fresh = play("fresh", after, "-m8");
    ASSERT_GE(fresh.digests.size(), 290u);
    const auto turn_of = [](const std::string& line) { return std::stoul(line.substr(5)); };
    // The lines of the world's turns, and the local orders, from the restart on.
    const auto since_restart = [&](const std::vector<std::string>& lines) {
        std::vector<std::string> turns;
        for (const std::string& line : lines) {
            if (line.rfind("turn ", 0) != 0) continue;
            if (!turns.empty() && turn_of(line) < turn_of(turns.back())) turns.clear();
            turns.push_back(line);
        }
        return turns;
    };
    const auto orders_since_restart = [&](const std::vector<std::string>& agents) {
        std::vector<std::string> found;
        for (const std::string& line : since_restart(agents))
            if (line.find(" order ") != std::string::npos) found.push_back(line);
        return found;
    };
    const std::vector<std::string> fresh_orders = orders_since_restart(fresh.agents);
    ASSERT_EQ(fresh_orders.size(), 1u);
    EXPECT_NE(fresh_orders[0].find("turn 102 slot 0 order 11 "), std::string::npos)
        << fresh_orders[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run restarted = play(c.name, c.before + after, "-m8");
        EXPECT_GT(restarted.digests.size(), fresh.digests.size()) << "no game before the restart";
        EXPECT_EQ(since_restart(restarted.digests), fresh.digests);
        EXPECT_EQ(orders_since_restart(restarted.agents), fresh_orders);
    }
}

// Turning and zooming the camera with their keys changes the picture, never the world.
TEST_F(MissionPlayTest, ACameraTurnAndZoomChangeThePictureAndNotTheWorld) {
    const Run plain = play("plain", "50 shot\n60 quit\n");
    const Run turned = play("turned",
                            "10 key down DELETE\n20 key up DELETE\n"
                            "25 key down END\n35 key up END\n50 shot\n60 quit\n");
    ASSERT_FALSE(plain.shot.empty());
    ASSERT_FALSE(turned.shot.empty());
    EXPECT_NE(plain.shot, turned.shot);
    ASSERT_GE(plain.digests.size(), 50u);
    EXPECT_EQ(plain.digests, turned.digests);
}

// A mission started from the command line on the large screen (-h) is laid out for that
// screen from its first frame, as switching to it and back with F8 lays it out (the panel's
// places, the people's sprites, the scanner and the view's size).
TEST_F(MissionPlayTest, AMissionStartedOnTheLargeScreenIsLaidOutForIt) {
    const Run plain = play("large", "60 shot\n61 quit\n");
    const Run switched = play("switched",
                              "10 key down F8\n11 key up F8\n20 key down F8\n21 key up F8\n"
                              "60 shot\n61 quit\n");
    ASSERT_FALSE(plain.shot.empty());
    EXPECT_EQ(plain.shot, switched.shot);
    EXPECT_EQ(plain.digests, switched.digests);
}

// The scanner and the panel are drawn over the view's people and cars. The first mission's
// squad stands about the scanner's top right corner at the start on the small screen; the
// corner its window leaves beyond the diagonal of its frame, inside the panel's frame, shows
// the panel's plate, not the agents or the ground beneath it.
TEST_F(MaintainerRunTest, TheScannersCornerIsThePanelsNotTheView) {
    fs::create_directories(demo() / "tmp");
    const fs::path shot = demo() / "tmp" / "vntgm001.LBM", script = folder_ / "corner.txt";
    write(script, "16 shot\n17 quit\n");
    struct Case {
        const char* switches;
        int32_t top, right;  // the scanner's window
    };
    for (const Case c : {Case{"-m1", 127, 65}, Case{"-m1 -h", 341, 130}}) {
        SCOPED_TRACE(c.switches);
        fs::remove(shot);
        const Outcome outcome = run_in(demo(), "GAME_INPUT_SCRIPT='" + script.string() + "'",
                                       c.switches, "< /dev/null");
        ASSERT_EQ(outcome.exit_code, 0);
        const fixtures::Shot s = fixtures::read_shot(shot);
        ASSERT_GT(s.width, c.right);
        constexpr int32_t kCutRows = 23;
        const uint8_t plate = fixtures::demo_cube_colour(1, 1, 1);
        int32_t other = 0;
        for (int32_t row = 0; row < kCutRows; ++row)
            for (int32_t x = c.right - kCutRows + 1 + row; x <= c.right; ++x)
                other += s.pixels[static_cast<size_t>((c.top + row) * s.width + x)] != plate;
        EXPECT_EQ(other, 0) << "pixels of the view in the scanner's corner";
    }
}

// A mission started from the command line plays in the screen mode of its switches, the title
// picture shown first or not (-q): 320 x 200, or 640 x 480 with -h, its panel there from the
// first frame. The title's own large screen does not stay on, and without the title a mode is
// set all the same; the people's shadows are drawn either way (a later frame is the same).
TEST_F(MaintainerRunTest, AMissionFromTheCommandLineStartsInItsSwitchesMode) {
    fs::create_directories(demo() / "tmp");
    const fs::path shot = demo() / "tmp" / "vntgm001.LBM", later = demo() / "tmp" / "vntgm002.LBM";
    const fs::path script = folder_ / "first.txt";
    write(script, "1 shot\n30 shot\n31 quit\n");
    std::vector<fixtures::Shot> later_shots;
    const auto first_frame = [&](const std::string& switches) {
        fs::remove(shot);
        fs::remove(later);
        const Outcome outcome =
            run_in(demo(), "GAME_INPUT_SCRIPT='" + script.string() + "'", switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0) << switches;
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        EXPECT_TRUE(fs::exists(shot) && fs::exists(later)) << switches << ": no screenshot";
        later_shots.push_back(fs::exists(later) ? fixtures::read_shot(later) : fixtures::Shot{});
        return fs::exists(shot) ? fixtures::read_shot(shot) : fixtures::Shot{};
    };
    struct Case {
        const char* switches;
        int32_t width, height;
    };
    const Case cases[] = {
        {"-m1", 320, 200}, {"-m1 -q", 320, 200}, {"-m1 -h", 640, 480}, {"-m1 -h -q", 640, 480}};
    std::vector<fixtures::Shot> shots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        const fixtures::Shot s = first_frame(c.switches);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        shots.push_back(s);
    }
    // The title changes nothing of the mission's first frame, nor of a later one.
    EXPECT_TRUE(shots[0].pixels == shots[1].pixels);
    EXPECT_TRUE(shots[2].pixels == shots[3].pixels);
    EXPECT_TRUE(later_shots[0].pixels == later_shots[1].pixels);
    EXPECT_TRUE(later_shots[2].pixels == later_shots[3].pixels);
    // The panel of each screen: a pixel of the first agent's first icon, at its place on the
    // small screen and on the large one.
    constexpr uint8_t kIconColour = 216;
    const int32_t icon_x[2] = {24, 40}, icon_y[2] = {17, 36};
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(cases[i].switches);
        const fixtures::Shot& s = shots[i];
        if (s.width != cases[i].width || s.height != cases[i].height) continue;
        EXPECT_EQ(s.pixels[static_cast<size_t>(icon_y[i / 2] * s.width + icon_x[i / 2])],
                  kIconColour);
    }
}

// The front end shows on the large screen however the game was started: with the title
// picture or without it (-q), and with the large screen asked for (-h) or not. The start menu
// is drawn there, not left black.
TEST_F(MaintainerRunTest, TheFrontEndIsShownWithOrWithoutTheTitleOnEitherScreen) {
    fs::create_directories(demo() / "tmp");
    const fs::path shot = demo() / "tmp" / "vntgm001.LBM", script = folder_ / "menu.txt";
    write(script, "40 shot\n41 quit\n");
    std::vector<fixtures::Shot> shots;
    for (const char* switches : {"", "-q", "-h", "-q -h"}) {
        SCOPED_TRACE(switches);
        fs::remove(shot);
        const Outcome outcome =
            run_in(demo(), "GAME_INPUT_SCRIPT='" + script.string() + "'", switches, "< /dev/null");
        EXPECT_EQ(outcome.exit_code, 0);
        for (const std::string& line : beside_sound_notice(outcome.lines)) ADD_FAILURE() << line;
        ASSERT_TRUE(fs::exists(shot)) << "no screenshot";
        const fixtures::Shot s = fixtures::read_shot(shot);
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 480);
        const std::set<uint8_t> colours(s.pixels.begin(), s.pixels.end());
        EXPECT_GT(colours.size(), 2u) << "the menu is not drawn";
        shots.push_back(s);
    }
    // The same start menu each time.
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(shots[i].pixels == shots[0].pixels) << i;
}

// The pause key stops the world's turns until it is pressed again; the world then goes on.
TEST_F(MissionPlayTest, PauseStopsTheWorldTurnsAndResumesThem) {
    const Run plain = play("running", "100 quit\n");
    const Run paused =
        play("paused", "10 key down P\n11 key up P\n40 key down P\n41 key up P\n100 quit\n");
    ASSERT_GE(plain.digests.size(), 90u);
    ASSERT_FALSE(paused.digests.empty());
    // About the thirty frames the panel was open are missing at the end, and no turn is
    // skipped or repeated.
    const auto turn_of = [](const std::string& line) { return std::stoul(line.substr(5)); };
    const size_t missing = plain.digests.size() - paused.digests.size();
    EXPECT_GE(missing, 28u);
    EXPECT_LE(missing, 34u);
    for (size_t i = 1; i < paused.digests.size(); ++i)
        EXPECT_EQ(turn_of(paused.digests[i]), turn_of(paused.digests[i - 1]) + 1);
    // Up to the pause both worlds ran alike; after it the world still changes every turn.
    for (size_t i = 0; i < paused.digests.size() && turn_of(paused.digests[i]) <= 10; ++i)
        EXPECT_EQ(paused.digests[i], plain.digests[i]);
    const std::string& last = paused.digests.back();
    EXPECT_NE(last.substr(last.size() - 16),
              paused.digests[paused.digests.size() - 2].substr(last.size() - 16));
}

}  // namespace
