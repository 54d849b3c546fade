/*
 * Runs game_main with recorders in place of the calls it makes through program_entry_calls and
 * command_line_calls, then compares the recorded names, the exit code and the start-up globals.
 * Both tables are globals, so the fixture saves them, puts recorders in before each test and
 * restores them afterwards. A test steers a run by replacing one entry, such as load_config or
 * init_game, after SetUp. Expected sequences start from kWholeLife, with names inserted by
 * position where a switch or a network game adds a call.
 */
#include "game/program_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "game/command_line.h"
#include "gfx/screen_modes.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "tests/shell/noted_command_line_calls.h"

namespace {

class ProgramEntryTest : public ::testing::Test {
  protected:
    ProgramEntryTest() : saved_entry_(program_entry_calls), saved_switches_(command_line_calls) {}

    void SetUp() override {
        program_entry_calls = {
            .init_controllers = [] { note_call("init_controllers"); },
            .shutdown_controllers = [] { note_call("shutdown_controllers"); },
            .load_config =
                [] {
                    note_call("load_config");
                    // A positive result lets start-up go on; -1 and 0 end the program, as a test
                    // below shows.
                    return int32_t{9};
                },
            .init_game = [] { note_call("init_game"); },
            .run_game_loop = [] { note_call("run_game_loop"); },
            .shut_down_game = [] { note_call("shut_down_game"); },
            .close_transport = [] { note_call("close_transport"); },
            .release_all_memory = [] { note_call("release_all_memory"); },
        };
        command_line_calls = noted_command_line_calls();
        call_log().clear();
        reset_start_up_settings();
        network_game = 0;
    }
    void TearDown() override {
        program_entry_calls = saved_entry_;
        command_line_calls = saved_switches_;
        network_game = 0;
    }

    static int run(std::vector<const char*> words) {
        // The program's own name comes first, as in any argv, so run({"-e", "5"}) passes a count
        // of 3.
        words.insert(words.begin(), "game");
        return game_main(static_cast<int>(words.size()), words.data());
    }

  private:
    ProgramEntryCalls saved_entry_;
    CommandLineCalls saved_switches_;
};

// The positions matter: tests insert at index 1, after init_controllers, and at index 5, after
// shut_down_game.
const std::vector<std::string> kWholeLife = {
    "init_controllers", "load_config",          "init_game",          "run_game_loop",
    "shut_down_game",   "shutdown_controllers", "release_all_memory",
};

TEST_F(ProgramEntryTest, RunsTheWholeLifeInOrder) {
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(call_log(), kWholeLife);
}

// Without its language text the game cannot speak: it ends with exit code 1 before start-up.
TEST_F(ProgramEntryTest, ALanguageTextThatCannotBeLoadedEndsTheProgram) {
    for (int32_t loaded : {-1, 0}) {
        // Static, so that the lambda below can read it without a capture; each round changes what
        // the same variable holds.
        static int32_t result;
        result = loaded;
        program_entry_calls.load_config = [] {
            note_call("load_config");
            return result;
        };
        call_log().clear();
        EXPECT_EQ(run({}), 1);
        EXPECT_EQ(call_log(),
                  (std::vector<std::string>{"init_controllers", "load_config",
                                            "shutdown_controllers", "release_all_memory"}));
    }
}

TEST_F(ProgramEntryTest, SwitchCallsComeBetweenTheControllersAndTheConfiguration) {
    EXPECT_EQ(run({"-e", "5", "-i", "6"}), 0);
    std::vector<std::string> expected = kWholeLife;
    expected.insert(expected.begin() + 1, {"external driver 5", "launcher 6"});
    EXPECT_EQ(call_log(), expected);
}

TEST_F(ProgramEntryTest, ANetworkGameClosesItsLinkAfterShutdown) {
    program_entry_calls.init_game = [] {
        note_call("init_game");
        // Raised only while the game initialises, so game_main must look at the flag after that
        // call to know there is a link to close.
        network_game = 1;
    };
    EXPECT_EQ(run({}), 0);
    std::vector<std::string> expected = kWholeLife;
    expected.insert(expected.begin() + 5, "close_transport");
    EXPECT_EQ(call_log(), expected);
}

// A mistyped switch is no success: the program ends with exit code 1 without starting.
TEST_F(ProgramEntryTest, ALetterThatIsNoSwitchEndsWithoutStarting) {
    EXPECT_EQ(run({"-x", "-h"}), 1);
    EXPECT_EQ(call_log(), (std::vector<std::string>{"init_controllers", "shutdown_controllers"}));
    // The entry's default is 1, set before the switches, so 13 shows that -h was still read after
    // the refused -x.
    EXPECT_EQ(screen_mode, 13);
}

// The switch list asked for is printed on the standard output, and the program ends well
// without starting, whatever else the line holds.
TEST_F(ProgramEntryTest, HelpPrintsTheSwitchListAndEndsWithoutStarting) {
    // The last line also holds -x, which without --help gives exit code 1; the request for help
    // outweighs it.
    for (const std::vector<const char*>& words :
         {std::vector<const char*>{"--help"}, {"-m1", "--help"}, {"-x", "--help", "--host"}}) {
        call_log().clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(words), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("\n  -mN "), std::string::npos) << out;
        EXPECT_NE(out.find("\n  --help "), std::string::npos) << out;
        EXPECT_EQ(call_log(),
                  (std::vector<std::string>{"init_controllers", "shutdown_controllers"}));
    }
}

TEST_F(ProgramEntryTest, EntrySetsItsDefaultsBeforeTheSwitches) {
    // Values unlike the defaults are planted, so the ones found afterwards must come from
    // game_main itself.
    screen_mode = 13;
    game_type = 3;
    small_memory_mode = 1;
    game_flags = 0xFFFFFFFF;
    EXPECT_EQ(run({"-q"}), 0);
    EXPECT_EQ(screen_mode, 1);
    EXPECT_EQ(game_type, 0);
    EXPECT_EQ(small_memory_mode, 0);
    // Starting from 32 set bits, only bit 19 is left: the flags are assigned whole, not added to.
    EXPECT_EQ(game_flags, 1u << 19);
}

}  // namespace
