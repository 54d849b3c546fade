#include "game/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "gfx/keyboard.h"
#include "gfx/screen_modes.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "tests/shell/noted_command_line_calls.h"
#include "view/camera.h"

namespace {

// The state expected after one command line. The defaults are what a line without switches gives,
// so a case names only what its switches change. The cases use designated initialisers, which must
// follow the order of these fields.
struct Settings {
    bool start = true;
    uint16_t screen_mode = 1;
    uint16_t game_type = 0;
    uint32_t game_flags = 0;
    uint8_t front_end_start = 1;  // after the switches, unless the menus are skipped
    uint8_t skip_menus = 0;
    uint8_t rebuild_tables = 0;
    uint8_t use_bios_keyboard = 0;
    uint16_t map_number = 0;
    uint16_t current_mission = 0;
    uint8_t cheat_flags = 0;
    uint8_t replay_mode = 0;
    uint8_t replay_number = 0;
    std::string temp_path = "TEMP";
    std::string player_name = "VTROA";
    // In the order made; an empty list means that no launcher or driver call may happen.
    std::vector<std::string> calls = {};
};

struct SwitchCase {
    std::vector<const char*> words;
    Settings expected;
};

constexpr uint32_t kNoTitle = 1u << 19;
constexpr uint32_t kDirect = 1u << 3;

class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() : saved_calls_(command_line_calls) {}
    void SetUp() override { reset(); }
    void TearDown() override { command_line_calls = saved_calls_; }

    // Also called between the cases of one table: the settings are globals, and a switch of one
    // case would otherwise show in the next.
    void reset() {
        command_line_calls = noted_command_line_calls();
        call_log().clear();
        reset_start_up_settings();
        screen_mode = 1;
        use_bios_keyboard = 0;
    }

    // The words are a copy, so the program name put in front does not change the case. Unlike
    // main's argv, the array has no null pointer at its end: the reader must stop at the count.
    // The settings are finished even for a refused line, since those cases are compared too.
    static bool read(std::vector<const char*> words) {
        words.insert(words.begin(), "game");
        const bool start = read_switches(static_cast<int>(words.size()), words.data());
        finish_start_up_settings();
        return start;
    }

  private:
    CommandLineCalls saved_calls_;
};

TEST_F(CommandLineTest, SwitchTable) {
    // Letters of one word are read in turn, so -qdh makes three settings, but f, n and r leave the
    // q after them unread. For -e1234 the number is 234, and -i7 has nothing left and gives 0. A
    // line with an unknown switch is still read to its end: -x -h sets the screen mode. A refused
    // mission number leaves the menus and cheat flags alone. The 99 that -b gives the front-end
    // start lasts only when the menus are skipped, here by -m3.
    const SwitchCase cases[] = {
        {{}, {}},
        {{"-"}, {}},
        {{"-qdh"}, {.screen_mode = 13, .game_flags = kNoTitle, .use_bios_keyboard = 1}},
        {{"-ha"}, {.screen_mode = 13, .game_type = 1}},
        {{"-H", "-A"}, {.screen_mode = 13, .game_type = 1}},
        {{"-m12x"},
         {.game_flags = kDirect,
          .front_end_start = 0,
          .skip_menus = 1,
          .map_number = 12,
          .current_mission = 12,
          .cheat_flags = 4}},
        {{"/m12"},
         {.game_flags = kDirect,
          .front_end_start = 0,
          .skip_menus = 1,
          .map_number = 12,
          .current_mission = 12,
          .cheat_flags = 4}},
        // The number must touch the letter; the 12 is then a plain word.
        {{"-m", "12"},
         {.game_flags = kDirect, .front_end_start = 0, .skip_menus = 1, .cheat_flags = 4}},
        {{"-m"}, {.game_flags = kDirect, .front_end_start = 0, .skip_menus = 1, .cheat_flags = 4}},
        {{"-M65535"},
         {.game_flags = kDirect,
          .front_end_start = 0,
          .skip_menus = 1,
          .map_number = 65535,
          .current_mission = 65535,
          .cheat_flags = 4}},
        // A number no mission can have is refused, not taken round 16 bits to another mission
        // (or to 0, the front end).
        {{"-m99999999999"}, {.start = false}},
        {{"-m65536"}, {.start = false}},
        {{"-m-2"}, {.start = false}},
        {{"-i", "1234"}, {.calls = {"launcher 1234"}}},
        {{"-e", "1234", "-h"}, {.screen_mode = 13, .calls = {"external driver 1234"}}},
        // The number starts two characters after the letter.
        {{"-e1234"}, {.calls = {"external driver 234"}}},
        {{"-i7"}, {.calls = {"launcher 0"}}},
        {{"-e"}, {.calls = {"external driver 0"}}},
        {{"-i", "-h"}, {.screen_mode = 13, .calls = {"launcher 0"}}},
        {{"-fq"}, {.rebuild_tables = 2}},
        {{"-nq"}, {}},
        {{"-t"}, {.rebuild_tables = 1}},
        // Without skipped menus the front-end start becomes 1 after the switches.
        {{"-b"}, {}},
        {{"-b", "-m3"},
         {.game_flags = kDirect,
          .front_end_start = 99,
          .skip_menus = 1,
          .map_number = 3,
          .current_mission = 3,
          .cheat_flags = 4}},
        {{"-cp2"}, {.front_end_start = 100, .skip_menus = 1, .replay_mode = 2, .replay_number = 2}},
        {{"-g"}, {.game_type = 3, .game_flags = kDirect, .front_end_start = 1}},
        {{"-p3"}, {.front_end_start = 0, .skip_menus = 1, .replay_mode = 2, .replay_number = 3}},
        {{"-r300q"}, {.replay_mode = 1, .replay_number = 300 & 255}},
        {{"-sJOHNSMITHWITHAVERYLONGNAME"}, {.player_name = "JOHNSMITHWITHAVERYL"}},
        {{"-uC:\\TMP\\"}, {.temp_path = "C:\\TMP\\"}},
        {{"plain", "-h", "12"}, {.screen_mode = 13}},
        {{"-W"}, {.start = false}},
        {{"-x", "-h"}, {.start = false, .screen_mode = 13}},
        {{"-1"}, {.start = false}},
        {{"-jkq"}, {.start = false, .game_flags = kNoTitle}},
    };
    for (const SwitchCase& c : cases) {
        reset();
        std::string line;
        for (const char* w : c.words) line += std::string(w) + " ";
        SCOPED_TRACE(line);
        const Settings& e = c.expected;
        EXPECT_EQ(read(c.words), e.start);
        EXPECT_EQ(screen_mode, e.screen_mode);
        EXPECT_EQ(game_type, e.game_type);
        EXPECT_EQ(game_flags, e.game_flags);
        EXPECT_EQ(front_end_start, e.front_end_start);
        EXPECT_EQ(skip_menus, e.skip_menus);
        EXPECT_EQ(rebuild_tables, e.rebuild_tables);
        EXPECT_EQ(use_bios_keyboard, e.use_bios_keyboard);
        EXPECT_EQ(map_number, e.map_number);
        EXPECT_EQ(current_mission, e.current_mission);
        EXPECT_EQ(cheat_flags, e.cheat_flags);
        EXPECT_EQ(replay_mode, e.replay_mode);
        EXPECT_EQ(replay_number, e.replay_number);
        EXPECT_EQ(std::string(temp_path), e.temp_path);
        EXPECT_EQ(std::string(player_name), e.player_name);
        // A capital W does not count as w, though -H, -A and -M are read like their small letters.
        EXPECT_EQ(small_memory_mode, 0);
        EXPECT_EQ(call_log(), e.calls);
    }
}

// The line a player sees names the first character that is no switch, and the word it is in
// when the word holds more than that character.
TEST_F(CommandLineTest, TheFirstUnknownSwitchIsNamed) {
    // An empty name means that the line is accepted. 4294967297 is 2^32 + 1 and would become
    // mission 1 if cut to 32 bits. In -h -m-2 -x the mission comes first, so it is named and the
    // -x is not.
    const struct {
        std::vector<const char*> words;
        const char* named;
    } cases[] = {
        {{"-x"}, "unknown switch -x"},
        {{"-W"}, "unknown switch -W"},
        {{"--bogus"}, "unknown switch --bogus"},
        {{"-qx"}, "unknown switch -x (in -qx)"},
        {{"/h", "/1", "-z"}, "unknown switch /1"},
        {{"-h", "-jk"}, "unknown switch -j (in -jk)"},
        {{"-h", "plain", "-m12x"}, ""},
        {{"-m", "12"}, ""},
        // A mission number no mission can have, as written.
        {{"-m4294967297"}, "there is no mission 4294967297"},
        {{"-h", "-m-2", "-x"}, "there is no mission -2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        reset();
        std::vector<const char*> words = c.words;
        words.insert(words.begin(), "game");
        std::string unknown;
        EXPECT_EQ(read_switches(static_cast<int>(words.size()), words.data(), &unknown),
                  c.named[0] == '\0');
        EXPECT_EQ(unknown, c.named);
    }
}

// A switch read otherwise than written is read as the game reads it, and the player is told
// what the game reads: a number apart from its letter (none, so 0), no number at all (0), more
// after the number (passed over), a recording's number beyond a byte (taken round), a name
// longer than the player's name holds (cut). A switch read as written says nothing.
TEST_F(CommandLineTest, ASwitchReadOtherwiseThanWrittenIsNoted) {
    // -p300 becomes 300 - 256 = 44 and -1 becomes 255, while 0 and 255, the ends of the range, are
    // quiet. The advice to join number and letter comes only when the switch has no number and the
    // next word is wholly one: -m1 2 is silent, and -m 1x gets the same note as -m alone. -e takes
    // its number from the next word, so -e 1234 is read as written.
    const struct {
        std::vector<const char*> words;
        std::vector<std::string> notes;
    } cases[] = {
        {{"-m", "1"},
         {"-m 1 is read as -m0 and a plain word 1: the number goes against its letter (-m1)"}},
        {{"/p", "3", "-r", "12"},
         {"/p 3 is read as /p0 and a plain word 3: the number goes against its letter (/p3)",
          "-r 12 is read as -r0 and a plain word 12: the number goes against its letter (-r12)"}},
        {{"-qm", "4"},
         {"-qm 4 is read as -qm0 and a plain word 4: the number goes against its letter (-qm4)"}},
        {{"-m1", "2"}, {}},
        {{"-m", "demo"},
         {"-m has no number against its letter: it is read as -m0 (the front end, with the "
          "developer keys)"}},
        {{"-m", "1x"},
         {"-m has no number against its letter: it is read as -m0 (the front end, with the "
          "developer keys)"}},
        {{"-m"},
         {"-m has no number against its letter: it is read as -m0 (the front end, with the "
          "developer keys)"}},
        {{"-mabc"},
         {"-mabc has no number against its letter: it is read as -m0 (the front end, with the "
          "developer keys)"}},
        {{"-hm+"},
         {"-hm+ has no number against its letter: it is read as -hm0 (the front end, with the "
          "developer keys)"}},
        {{"/p"}, {"/p has no number against its letter: it is read as /p0"}},
        {{"-rX"}, {"-rX has no number against its letter: it is read as -r0"}},
        {{"-m12x"}, {"-m12x is read as -m12: what follows its number (x) is passed over"}},
        {{"-m1h"}, {"-m1h is read as -m1: what follows its number (h) is passed over"}},
        {{"-p300"}, {"-p300 is read as -p44: a recording's number is 0 to 255"}},
        {{"-qr-1"}, {"-qr-1 is read as -qr255: a recording's number is 0 to 255"}},
        {{"-p255", "-r0"}, {}},
        {{"-sJOHNSMITHWITHAVERYLONGNAME"},
         {"-sJOHNSMITHWITHAVERYLONGNAME gives a name of more than 19 characters: the player's "
          "name is JOHNSMITHWITHAVERYL"}},
        {{"-sNINETEEN_CHARACTERS"}, {}},
        {{"-m3", "-uC:\\TMP", "-n", "-t"}, {}},
        {{"-e", "1234"}, {}},
    };
    for (const auto& c : cases) {
        reset();
        std::vector<const char*> words = c.words;
        words.insert(words.begin(), "game");
        std::vector<std::string> notes;
        // The unknown-switch argument may be null. The line must still be accepted: a note does
        // not stop the start.
        EXPECT_TRUE(read_switches(static_cast<int>(words.size()), words.data(), nullptr, &notes));
        // Names the first word after the program name, so each case needs at least one word.
        EXPECT_EQ(notes, c.notes) << words[1];
    }
}

// With -w alone entries 21 and 22 are 800 and 1300; with -m3, or with b in the same word, both are
// 2000. The b does this although SwitchTable expects skip_menus to stay 0 for -b by itself.
TEST_F(CommandLineTest, SmallMemorySizes) {
    const struct {
        std::vector<const char*> words;
        uint32_t prototype_faces;  // entries 21 and 22 are raised only without the menus
        uint32_t prototype_quads;
    } cases[] = {
        {{"-w"}, 800, 1300},
        {{"-w", "-m3"}, 2000, 2000},
        {{"-wb"}, 2000, 2000},
    };
    for (const auto& c : cases) {
        reset();
        // Each case begins from known values, so that the small pool and view mode 5 can only come
        // from the switch, and a count of 2000 cannot carry over from the case before.
        memory_pool_size = kDefaultMemoryPoolSize;
        view_mode = 0;
        reset_memory_arena_table();
        EXPECT_TRUE(read(c.words));
        EXPECT_EQ(small_memory_mode, 1);
        EXPECT_EQ(memory_pool_size, kSmallMemoryPoolSize);
        EXPECT_EQ(view_mode, 5);
        EXPECT_EQ(memory_arena_table[4].count, 11000u);
        EXPECT_EQ(memory_arena_table[36].count, 1u);
        EXPECT_EQ(memory_arena_table[21].count, c.prototype_faces);
        EXPECT_EQ(memory_arena_table[22].count, c.prototype_quads);
    }
    reset();
    memory_pool_size = kDefaultMemoryPoolSize;
    // The refused capital must not shrink the pool on the way.
    EXPECT_FALSE(read({"-W"}));
    EXPECT_EQ(small_memory_mode, 0);
    EXPECT_EQ(memory_pool_size, kDefaultMemoryPoolSize);
}

}  // namespace
