/*
 * Checks how player settings and mission recordings are kept on disk, by running the game's load,
 * save and recording calls in a scratch folder set as the DOS root. The tests write byte records,
 * call the game, then look at its global variables, the files left behind and the text on stderr.
 * The option hooks are replaced by lambdas, some of which note their arguments in one shared
 * record, cleared where one load must be told from another. The fixture resets the globals first
 * and closes files at the end, because that state outlives a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/agent_control_words.h"
#include "game/player_options.h"
#include "game/recordings.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/full_disk.h"
#include "tests/fixtures/scratch_dir.h"
#include "view/camera.h"

namespace {

// Filled by the hooks, and global because their lambdas capture nothing. set_up_result goes the
// other way: it is what the controller hook answers, 1 unless a test changes it.
struct Calls {
    std::vector<int32_t> kinds_set_up;
    int32_t set_up_result = 1;
    int32_t effect_detail = -1;
    int32_t sound = -1;
    int accounts_reset = 0;
};
Calls calls;

// A settings file as the game writes it: every byte 0 but those given.
std::vector<uint8_t> settings_file(std::vector<std::pair<int, uint8_t>> bytes, size_t size = 126) {
    std::vector<uint8_t> file(size, 0);
    // Offsets past the end are dropped, so one list can also make a cut file: with size 93 an
    // entry at 92 is kept and one at 114 is left out.
    for (auto [offset, value] : bytes)
        if (static_cast<size_t>(offset) < size) file[offset] = value;
    return file;
}

class SettingsFiles : public ::testing::Test {
  protected:
    // The hooks are swapped before default_options runs, since it applies the settings through
    // them. Clearing calls afterwards drops what the defaults noted.
    void SetUp() override {
        set_dos_root(dir.path().c_str());
        dir.make_folder("qdata/savegame");
        saved_calls_ = player_options_calls;
        player_options_calls.set_effect_detail = [](int32_t level) { calls.effect_detail = level; };
        player_options_calls.set_sound_master_volume = [](int32_t v) { calls.sound = v; };
        player_options_calls.set_music_master_volume = [](int32_t) {};
        player_options_calls.set_cd_volume = [](uint8_t) {};
        player_options_calls.init_controller_device = [](ControllerState*, int32_t kind) {
            calls.kinds_set_up.push_back(kind);
            return calls.set_up_result;
        };
        player_options_calls.reset_account_from_credits = [] { ++calls.accounts_reset; };
        reset_start_up_settings();
        network_game = 0;
        default_options();
        calls = {};
        std::strcpy(player_name, "AGENT");
    }
    // Open recordings and files are closed here, before the fixture's members, the scratch folder
    // among them, are destroyed.
    void TearDown() override {
        stop_recording();
        player_options_calls = saved_calls_;
        reset_start_up_settings();
        dos_close_all_files();
    }
    ScratchDir dir;
    PlayerOptionsCalls saved_calls_{};
};

// Byte 92 is the controller kind and byte 114 the view mode. Each step adds a source that outranks
// the one before: 18 and 5 from the defaults, 2 and 3 from keys.dat, then 13 and 4 from the
// player's file while keys.dat is still there.
TEST_F(SettingsFiles, PlayerFileThenDefaultFileThenDefaults) {
    EXPECT_EQ(load_options(), 1);  // no file at all: the defaults, with GRIP pads
    EXPECT_EQ(calls.kinds_set_up, std::vector<int32_t>{18});
    EXPECT_EQ(view_mode, 5);

    dir.write("qdata/keys.dat", settings_file({{92, 2}, {114, 3}}));
    calls = {};
    EXPECT_EQ(load_options(), 1);
    EXPECT_EQ(calls.kinds_set_up, std::vector<int32_t>{2});
    EXPECT_EQ(view_mode, 3);

    dir.write("qdata/savegame/AGENT.ini", settings_file({{92, 13}, {114, 4}}));
    calls = {};
    EXPECT_EQ(load_options(), 1);
    EXPECT_EQ(calls.kinds_set_up, std::vector<int32_t>{13});
    EXPECT_EQ(view_mode, 4);
}

// With both files present the result is a mix: the options come from AGENT.ini, bytes 122 to 125
// come from keys.dat, and the stored panel style 2 and sprite bank 3 give way to -2 and 0.
TEST_F(SettingsFiles, LoadingForcesPanelAndSpriteBankAndTakesTheDefaultFilesTail) {
    dir.write("qdata/keys.dat", settings_file({{122, 9}, {123, 8}, {124, 7}, {125, 6}}));
    dir.write("qdata/savegame/AGENT.ini", settings_file({{115, 2},
                                                         {116, 3},
                                                         {122, 1},
                                                         {123, 2},
                                                         {124, 3},
                                                         {125, 4},
                                                         {92, 0},
                                                         {108, 0},
                                                         {109, 1},
                                                         {110, 1},
                                                         {111, 0},
                                                         {102, 161}}));
    // Starting from 0 shows which flags the load sets: bytes 109 and 110 turn on film frames and
    // see-through, while byte 108, the lights, is 0 and adds nothing.
    game_flags = 0;
    EXPECT_EQ(load_options(), -1);  // controller kind 0: none set up
    EXPECT_TRUE(calls.kinds_set_up.empty());
    EXPECT_EQ(panel_style, -2);
    EXPECT_EQ(anim_sprite_bank, 0);
    const uint8_t tail[4] = {9, 8, 7, 6};
    EXPECT_EQ(std::memcmp(settings_tail, tail, 4), 0);
    EXPECT_EQ(game_flags, GAME_FLAG_FILM_FRAMES | GAME_FLAG_SEE_THROUGH);
    EXPECT_EQ(calls.effect_detail, 1);  // the option's second button (text 475): sparse
    // 161 is half the largest volume, 322, so the master volume is half of 127: 63.5, cut to 63.
    EXPECT_EQ(calls.sound, 63);
}

// When the hook answers -1 the load reports failure and kind 4 from the file becomes 0, the value
// that stands for no controller.
TEST_F(SettingsFiles, ControllerThatCannotBeSetUpIsSwitchedOff) {
    dir.write("qdata/savegame/AGENT.ini", settings_file({{92, 4}}));
    calls.set_up_result = -1;
    EXPECT_EQ(load_options(), -1);
    EXPECT_EQ(controller_kind, 0);
}

TEST_F(SettingsFiles, SavedSettingsComeBackButNotTheCheatFlags) {
    sound_volume = 100;
    cd_volume = 200;
    view_mode = 2;
    music_choice = 2;
    key_assignments[0] = 57;
    pad_assignments[22] = 0x80;
    controller_kind = 5;
    local_controller_agents() = 2;
    set_local_agent_control_word(1, 0x1234);
    cheat_flags = CHEAT_FLAG_DEVELOPER_KEYS;
    ASSERT_EQ(save_options(), 1);
    std::vector<uint8_t> file = dir.read("qdata/savegame/AGENT.ini");
    ASSERT_EQ(file.size(), 126u);
    EXPECT_EQ(file[120], CHEAT_FLAG_DEVELOPER_KEYS);
    // Control words take two bytes each from 94 on, low byte first, so agent 1 has 0x34 at 96 and
    // 0x12 at 97.
    EXPECT_EQ(file[96] | file[97] << 8, 0x1234);

    default_options();
    cheat_flags = 0;
    local_controller_agents() = 0;
    EXPECT_EQ(load_options(), 1);
    EXPECT_EQ(sound_volume, 100);
    EXPECT_EQ(cd_volume, 200);
    EXPECT_EQ(view_mode, 2);
    EXPECT_EQ(music_choice, 2);
    EXPECT_EQ(key_assignments[0], 57);
    EXPECT_EQ(pad_assignments[22], 0x80);
    // A single entry shows that the load sets the controller up, and that save_options and
    // default_options do not.
    EXPECT_EQ(calls.kinds_set_up, std::vector<int32_t>{5});
    EXPECT_EQ(local_controller_agents(), 2);
    EXPECT_EQ(local_agent_control_word(1), 0x1234);
    EXPECT_EQ(cheat_flags, 0);
    EXPECT_EQ(reload_player(), 1);
    EXPECT_EQ(calls.accounts_reset, 1);
}

// Dots and slashes are removed and the rest is used, so ../../x/AGENT becomes xAGENT. When nothing
// is left there is no player file: saving gives -1 and loading goes on to keys.dat.
TEST_F(SettingsFiles, UnsafeNamesStayInTheSettingsFolder) {
    std::strcpy(player_name, "../../x/AGENT");
    ASSERT_EQ(save_options(), 1);
    EXPECT_TRUE(dir.exists("qdata/savegame/xAGENT.ini"));
    std::strcpy(player_name, "../..");
    EXPECT_EQ(save_options(), -1);  // nothing of the name is left
    dir.write("qdata/keys.dat", settings_file({{114, 7}}));
    load_options();
    EXPECT_EQ(view_mode, 7);  // read from the default file
}

// This save updates an existing keys.dat but does not create one, hence the first -1. The flags
// take two bytes, low byte first: 0x05 is stored as 05 00.
TEST_F(SettingsFiles, CheatFlagsGoIntoTheDefaultFile) {
    EXPECT_EQ(save_options_flags(), -1);  // no default file
    dir.write("qdata/keys.dat", settings_file({}));
    cheat_flags = 0x05;
    ASSERT_EQ(save_options_flags(), 1);
    std::vector<uint8_t> file = dir.read("qdata/keys.dat");
    ASSERT_EQ(file.size(), 126u);
    EXPECT_EQ(file[120], 0x05);
    EXPECT_EQ(file[121], 0x00);
}

// A settings file cut short (a write that did not finish) gives the settings it reaches; those
// past its end keep the values they had, and the file is said to be short. The default file is
// not read in its place, and the next save keeps the player's settings.
TEST_F(SettingsFiles, AShortFileGivesWhatItReachesAndTheRestKeepTheirValues) {
    dir.write("qdata/keys.dat", settings_file({{0, 40}, {92, 2}, {114, 3}}));
    // A cut at 93 bytes falls just after the controller kind at 92 and before the view mode at
    // 114. At 125 bytes both are reached, yet the file still counts as short.
    const struct {
        size_t size;
        uint16_t first_key;
        int32_t kind_set_up;
        uint8_t view_mode;
    } cases[] = {
        {0, 0, 18, 1},   // nothing reached: all as before
        {93, 30, 9, 1},  // the keys, the pads and the controller kind
        {125, 30, 9, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        default_options();
        // Set after default_options, which makes it 5. Neither file holds 1, so a 1 after the load
        // means the value was left alone.
        view_mode = 1;
        dir.write("qdata/savegame/AGENT.ini", settings_file({{0, 30}, {92, 9}, {114, 7}}, c.size));
        calls = {};
        testing::internal::CaptureStderr();
        load_options();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(key_assignments[0], c.first_key);
        EXPECT_EQ(calls.kinds_set_up, std::vector<int32_t>{c.kind_set_up});
        EXPECT_EQ(view_mode, c.view_mode);
        EXPECT_EQ(said, "game: qdata/savegame/AGENT.ini is short (" + std::to_string(c.size) +
                            " bytes, not 126); the settings past its end keep their values.\n");
        // The save writes a full record from memory, so byte 114 is the 1 or 7 the load left, not
        // the 3 in keys.dat.
        ASSERT_EQ(save_options(), 1);
        const std::vector<uint8_t> saved = dir.read("qdata/savegame/AGENT.ini");
        ASSERT_EQ(saved.size(), 126u);
        EXPECT_EQ(saved[114], c.view_mode);
    }
}

// Writing the settings never leaves a file cut short: a failed write keeps the old one.
TEST_F(SettingsFiles, AFailedWriteKeepsTheOldSettings) {
    const std::vector<uint8_t> old_file = settings_file({{114, 3}});
    dir.write("qdata/savegame/AGENT.ini", old_file);
    dir.write("qdata/keys.dat", old_file);
    // Both values differ from those in the old files, so a file that had been rewritten would not
    // compare equal.
    view_mode = 4;
    cheat_flags = 7;
    testing::internal::CaptureStderr();
    {
        FullDisk disk(60);
        EXPECT_EQ(save_options(), -1);
        EXPECT_EQ(save_options_flags(), -1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir.read("qdata/savegame/AGENT.ini"), old_file);
    EXPECT_EQ(dir.read("qdata/keys.dat"), old_file);
    EXPECT_NE(said.find("ERROR: File qdata/savegame/AGENT.ini:"), std::string::npos) << said;
    EXPECT_NE(said.find("ERROR: File qdata/keys.dat:"), std::string::npos) << said;
    load_options();
    EXPECT_EQ(view_mode, 3);
}

TEST_F(SettingsFiles, RecordingsAreNumberedAfterTheHighest) {
    current_mission = 12;
    map_number = 0x0123;
    start_recording();
    stop_recording();
    EXPECT_EQ(dir.read("qdata/savegame/rec012.1"), (std::vector<uint8_t>{0x23, 0x01}));

    dir.write("qdata/savegame/rec012.3", std::vector<uint8_t>{1, 0});
    dir.write("qdata/savegame/rec013.9", std::vector<uint8_t>{1, 0});
    map_number = 45;
    start_recording();
    EXPECT_NE(recording_file, -1);
    stop_recording();
    EXPECT_EQ(recording_file, -1);
    EXPECT_EQ(dir.read("qdata/savegame/rec012.4"), (std::vector<uint8_t>{45, 0}));

    // Zeroed so that the 45 below can only have been read from rec012.4, the file that
    // replay_number picks.
    map_number = 0;
    replay_number = 4;
    EXPECT_EQ(open_recording(), 1);
    EXPECT_EQ(map_number, 45);
    replay_number = 7;
    EXPECT_EQ(open_recording(), -1);
    stop_recording();

    network_game = 1;
    start_recording();
    EXPECT_FALSE(dir.exists("qdata/savegame/rec012.5"));
    network_game = 0;
}

// A name taken by something the numbering does not count (here a folder, as another game's
// recording made meanwhile would be) is passed over for the next number.
TEST_F(SettingsFiles, ARecordingNumberTakenMeanwhileIsPassedOver) {
    current_mission = 12;
    map_number = 45;
    // No recording is counted yet, so the numbering begins at 1, finds this folder and goes on to
    // 2. That is no error, and stderr stays empty.
    std::filesystem::create_directories(dir.host("qdata/savegame/rec012.1"));
    testing::internal::CaptureStderr();
    start_recording();
    EXPECT_NE(recording_file, -1);
    stop_recording();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.host("qdata/savegame/rec012.1")));
    EXPECT_EQ(dir.read("qdata/savegame/rec012.2"), (std::vector<uint8_t>{45, 0}));
}

// A game killed while it wrote a recording leaves the recording's temporary file: that is no
// recording, and the next recording of the mission clears it once its writer is gone. Another
// game's, still being written, stays.
TEST_F(SettingsFiles, ARecordingLeftHalfWrittenIsNotCountedAndIsCleared) {
    current_mission = 12;
    map_number = 45;
    // One finished recording makes the next number 2; counting the temporary files would give 10.
    // The number after the tilde is the writer's process, which decides whether the file is
    // cleared.
    dir.write("qdata/savegame/rec012.1", std::vector<uint8_t>{1, 0});
    // No process has a number this large; process 1 always runs.
    dir.write("qdata/savegame/rec012.3.~999999999.tmp", std::vector<uint8_t>{1});
    dir.write("qdata/savegame/rec012.9.~999999999.tmp", std::vector<uint8_t>{1});
    dir.write("qdata/savegame/rec012.7.~1.tmp", std::vector<uint8_t>{1});
    start_recording();
    stop_recording();
    EXPECT_EQ(dir.read("qdata/savegame/rec012.2"), (std::vector<uint8_t>{45, 0}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.host("qdata/savegame")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"rec012.1", "rec012.2", "rec012.7.~1.tmp"}));
}

// A failed start leaves only the message: no open recording, no rec012.1 and no temporary file.
TEST_F(SettingsFiles, ARecordingThatCannotBeWrittenLeavesNoFile) {
    current_mission = 12;
    map_number = 45;
    testing::internal::CaptureStderr();
    {
        FullDisk disk(1);
        start_recording();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recording_file, -1);
    EXPECT_FALSE(dir.exists("qdata/savegame/rec012.1"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.host("qdata/savegame")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    EXPECT_NE(said.find("ERROR: File qdata/savegame/rec012.1:"), std::string::npos) << said;
}

}  // namespace
