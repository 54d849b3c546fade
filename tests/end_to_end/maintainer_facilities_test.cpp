// The facilities a maintainer drives the built game with: the digest log of every world turn
// and the timed input script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture object, so a demo folder and scratch folder of its own. A test
// runs the real game through the shell and judges it from outside, by its exit code, the lines it
// printed and the files it left.
class MaintainerRunTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test's body from running, so no test starts the game on
    // half-written data.
    void SetUp() override { ASSERT_TRUE(fixtures::write_demo_data(demo())); }

    fs::path demo() const { return fs::path(scratch_.path()) / "demo"; }

    // Runs `game -m1` in the demo folder with the environment settings; the exit code, and
    // what it printed in `printed`.
    int run(const std::string& environment, std::vector<std::string>& printed) {
        const fs::path output = fs::path(scratch_.path()) / "output.txt";
        // The settings stand before `timeout`, which hands them on to the game. Paths are wrapped
        // in single quotes, so none may contain one. A game still running after 120 seconds is
        // ended, and the code is then 124.
        const std::string command = "cd '" + demo().string() + "' && " + environment +
                                    " timeout 120 '" + GAME_BINARY + "' -m1 < /dev/null > '" +
                                    output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        printed = lines(output);
        // `std::system` gives a wait status, not an exit code. The -1 lies outside the range of
        // exit codes, 0 to 255, so it matches no expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::vector<std::string> lines(const fs::path& file) {
        std::vector<std::string> all;
        std::ifstream text(file);
        // A file that cannot be opened gives no lines, the same as an empty one, so callers check
        // for emptiness before they index.
        for (std::string line; std::getline(text, line);) all.push_back(line);
        return all;
    }

    // The stream is a temporary: the text is flushed and the file closed when the statement ends,
    // before a game can read it. Earlier text is replaced.
    void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    ScratchDir scratch_;
};

TEST_F(MaintainerRunTest, TwoRunsWriteTheSameDigestLogLineForLine) {
    std::vector<std::string> printed;
    const fs::path one = fs::path(scratch_.path()) / "one.log",
                   two = fs::path(scratch_.path()) / "two.log";
    for (const fs::path& log : {one, two}) {
        ASSERT_EQ(run("GAME_QUIT_AFTER_TURNS=300 GAME_DIGEST_LOG='" + log.string() + "'", printed),
                  0);
        // A good run prints nothing, so each printed line is a failure and is shown as its
        // message.
        for (const std::string& line : printed) ADD_FAILURE() << line;
    }
    const std::vector<std::string> first = lines(one);
    // Without this floor two empty logs would pass as equal.
    ASSERT_GE(first.size(), 290u);
    EXPECT_EQ(first, lines(two));
    EXPECT_FALSE(fs::exists(one.string() + ".tmp"));
    const std::regex turn_line("turn [0-9]+ checksum [0-9A-F]{8} digest [0-9A-F]{16}");
    for (const std::string& line : first) EXPECT_TRUE(std::regex_match(line, turn_line)) << line;
    // The turns follow one another, and the world changes from turn to turn.
    for (size_t i = 1; i < first.size(); ++i) {
        // `substr(5)` skips "turn " and `stoul` stops at the next space: "turn 12 checksum ..."
        // gives 12.
        EXPECT_EQ(std::stoul(first[i].substr(5)), std::stoul(first[i - 1].substr(5)) + 1);
        EXPECT_NE(first[i].substr(first[i].size() - 16), first[i - 1].substr(first[i].size() - 16));
    }
}

TEST_F(MaintainerRunTest, AnInputScriptTakesScreenshotsAndEndsTheGame) {
    fs::create_directories(demo() / "tmp");
    const fs::path script = fs::path(scratch_.path()) / "input.txt";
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
    const fs::path log = fs::path(scratch_.path()) / "run.log";
    std::vector<std::string> printed;
    ASSERT_EQ(
        run("GAME_INPUT_SCRIPT='" + script.string() + "' GAME_DIGEST_LOG='" + log.string() + "'",
            printed),
        0);
    for (const std::string& line : printed) ADD_FAILURE() << line;
    EXPECT_TRUE(fs::exists(demo() / "tmp" / "vntgm001.LBM"));
    EXPECT_TRUE(fs::exists(demo() / "tmp" / "vntgm002.LBM"));
    // The script has two `shot` entries, so a third picture would mean that one was taken twice.
    EXPECT_FALSE(fs::exists(demo() / "tmp" / "vntgm003.LBM"));
    const std::vector<std::string> turns = lines(log);
    ASSERT_FALSE(turns.empty());
    // `rfind` from position 0 tests the start of the line only; the space after 25 keeps "turn
    // 250" from matching.
    EXPECT_EQ(turns.back().rfind("turn 25 ", 0), 0u) << turns.back();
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
    };
    const fs::path script = fs::path(scratch_.path()) / "input.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write(script, c.text);
        std::vector<std::string> printed;
        EXPECT_EQ(run("GAME_INPUT_SCRIPT='" + script.string() + "'", printed), 1);
        // Fatal, since `printed[0]` below needs a line; it also ends the remaining cases.
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed[0], "game: cannot start: the input script " + script.string() + ": " +
                                  c.reason + ".");
    }
}

TEST_F(MaintainerRunTest, ALogThatCannotBeCreatedStopsTheStart) {
    std::vector<std::string> printed;
    // The log's folder is never made, so opening the file must fail.
    const std::string log = (fs::path(scratch_.path()) / "no-such-folder" / "run.log").string();
    EXPECT_EQ(run("GAME_DIGEST_LOG='" + log + "'", printed), 1);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed[0], "game: cannot start: the digest log " + log + " cannot be created.");
}

}  // namespace
