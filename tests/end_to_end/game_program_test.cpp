// Runs the built game program as a player would start it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;
    std::vector<std::string> lines;  // standard output and error together
};

class GameProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device entropy;
        folder_ = fs::temp_directory_path() / ("game-e2e-" + std::to_string(entropy()));
        fs::create_directories(folder_ / "empty");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the game in the empty folder with the given switches and standard input; a hang
    // is cut off so that it fails the test instead of stalling the suite.
    Outcome run(const std::string& switches, const std::string& input) {
        const fs::path output = folder_ / "output.txt";
        const fs::path code = folder_ / "code.txt";
        const std::string command = "cd '" + (folder_ / "empty").string() + "' && timeout 60 '" +
                                    GAME_BINARY + "' " + switches + " " + input + " > '" +
                                    output.string() + "' 2>&1; echo $? > '" + code.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        Outcome outcome;
        std::ifstream(code) >> outcome.exit_code;
        std::ifstream text(output);
        for (std::string line; std::getline(text, line);) outcome.lines.push_back(line);
        return outcome;
    }

    fs::path folder_;
};

TEST_F(GameProgramTest, ALetterThatIsNoSwitchEndsAtOnceWithExitCodeZero) {
    const Outcome outcome = run("-x", "< /dev/null");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(outcome.lines.empty());
}

TEST_F(GameProgramTest, WithoutDataItSaysWhichFileIsMissingAndFails) {
    for (const char* input : {"< /dev/null", "<&-"}) {
        SCOPED_TRACE(input);
        const Outcome outcome = run("-q", input);
        EXPECT_NE(outcome.exit_code, 0);
        EXPECT_NE(outcome.exit_code, 124) << "the game hung";
        ASSERT_EQ(outcome.lines.size(), 1u);
        EXPECT_NE(outcome.lines[0].find("data/"), std::string::npos) << outcome.lines[0];
    }
}

}  // namespace
