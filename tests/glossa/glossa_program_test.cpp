// Runs the built glossa program in a game folder, as an installation would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fixtures/scratch_dir.h"
#include "tools/glossa/language_setup.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::string kOldConfig = config_ini_lines("C:\\OLD\\GAMES\\CITY", "German");

class GlossaProgram : public ::testing::Test {
  protected:
    // The game folder holds an older config.ini, for another folder and longer than the new.
    void SetUp() override {
        fs::create_directories(game_);
        write_text(game_ / "config.ini", kOldConfig);
    }

    // Runs glossa with `arguments` in `folder`, after the shell commands `limits` in its own
    // subshell. Standard error and the exit status come back through a pipe, so that a limit
    // on file sizes holds back only the files glossa writes.
    Outcome run(const std::string& arguments, const fs::path& folder,
                const std::string& limits = "") {
        const fs::path out = fs::path(scratch_.path()) / "stdout.txt";
        const std::string command = "cd '" + folder.string() + "' && (" + limits + " exec '" +
                                    GLOSSA_BINARY + "' " + arguments + ") 2>&1 >'" + out.string() +
                                    "'; echo \"$?\"";
        Outcome outcome;
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return outcome;
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            outcome.err.append(buffer, n);
        }
        pclose(pipe);
        // The last line is the exit status.
        const size_t last = outcome.err.find_last_of('\n', outcome.err.size() - 2);
        const size_t status_at = last == std::string::npos ? 0 : last + 1;
        outcome.status = std::stoi(outcome.err.substr(status_at));
        outcome.err.resize(status_at);
        outcome.out = read_text(out);
        return outcome;
    }

    std::string config() const { return read_text(game_ / "config.ini"); }
    // glossa ended with `status`, printed `out` and `err`, and left the old config.ini alone.
    void expect_kept(const Outcome& outcome, int status, const std::string& out,
                     const std::string& err) const {
        EXPECT_EQ(outcome.status, status);
        EXPECT_EQ(outcome.out, out);
        EXPECT_EQ(outcome.err, err);
        EXPECT_EQ(config(), kOldConfig);
    }
    bool only_config_in_game_folder() const {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(game_)) {
            if (entry.path().filename() != "config.ini") return false;
            ++count;
        }
        return count == 1;
    }

    ScratchDir scratch_;
    fs::path game_ = fs::path(scratch_.path()) / "game";
};

TEST_F(GlossaProgram, WritesConfigIniForTheGamesOwnFolderAndSaysNothing) {
    const Outcome outcome = run("fre", game_);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(config(), config_ini_lines("C:\\", "French"));
    EXPECT_TRUE(only_config_in_game_folder());
}

TEST_F(GlossaProgram, AWrongCommandLinePrintsTheUsageAndWritesNothing) {
    for (const char* arguments : {"", "eng fre", "ENG", "spa"}) {
        SCOPED_TRACE(arguments);
        expect_kept(run(arguments, game_), 1, "Usage: glossa <eng|fre|ger|ita>\n", "");
    }
}

TEST_F(GlossaProgram, AFolderItMayNotWriteInIsReported) {
    fs::permissions(game_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::path folder = game_;
    // Privileges that write whatever the permissions say: the kernel's /sys is a folder that
    // nobody may create files in.
    if (std::ofstream(game_ / "probe")) {
        fs::remove(game_ / "probe");
        folder = "/sys";
        if (std::ofstream(folder / "config.ini.tmp")) GTEST_SKIP() << "no unwritable folder";
    }
    const Outcome outcome = run("ger", folder);
    fs::permissions(game_, fs::perms::owner_write, fs::perm_options::add);
    expect_kept(outcome, 2, "",
                "glossa: cannot write config.ini: it could not be created (Permission denied)\n");
}

TEST_F(GlossaProgram, AWriteCutShortKeepsTheOldConfigIni) {
    // No file of glossa's may grow, as on a full disk; the signal the limit sends is ignored
    // so that the write itself fails.
    const Outcome outcome = run("ita", game_, "trap '' XFSZ; ulimit -f 0;");
    expect_kept(
        outcome, 2, "",
        "glossa: cannot write config.ini: it could not be written whole (File too large)\n");
    EXPECT_TRUE(only_config_in_game_folder());
}

}  // namespace
