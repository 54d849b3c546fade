/*
 * Checks the player settings as a record in memory: their defaults, their places in 126 bytes, the
 * scaling of volumes and the file name made from a player name. The settings are globals, so the
 * fixture returns to the defaults before each of its tests and swaps the option hooks for lambdas
 * that note their arguments. make_settings_bytes turns the globals into bytes, and
 * take_settings_bytes brings them back as far as the given length reaches.
 */
#include "shell/player_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/agent_control_words.h"
#include "game/player_options.h"
#include "gfx/controllers.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"

namespace {

// The hook values start at numbers the tests do not expect, so a hook that was not called is
// noticed. set_up_result is what the controller hook answers.
struct Recorded {
    int32_t effect_detail = -100;
    int32_t sound = -1, music = -1;
    int32_t cd = -1;
    std::vector<int32_t> kinds_set_up;
    int32_t set_up_result = 1;
    int accounts_reset = 0;
};
Recorded recorded;

class PlayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_calls_ = player_options_calls;
        recorded = {};
        player_options_calls = {
            .set_effect_detail = [](int32_t level) { recorded.effect_detail = level; },
            .set_sound_master_volume = [](int32_t v) { recorded.sound = v; },
            .set_music_master_volume = [](int32_t v) { recorded.music = v; },
            .set_cd_volume = [](uint8_t v) { recorded.cd = v; },
            .init_controller_device =
                [](ControllerState*, int32_t kind) {
                    recorded.kinds_set_up.push_back(kind);
                    return recorded.set_up_result;
                },
            .reset_account_from_credits = [] { ++recorded.accounts_reset; },
        };
        reset_start_up_settings();
        default_options();
        // default_options has just applied its values through the hooks; this drops them, so a
        // test sees only its own calls.
        recorded = {};
    }
    void TearDown() override { player_options_calls = saved_calls_; }
    PlayerOptionsCalls saved_calls_{};
};

TEST(SettingsFileName, OnlySafeNamesBecomeFilesInTheirFolder) {
    // Characters that are not allowed are dropped first, then the rest is cut to eight:
    // ../../etc/passwd leaves etcpasswd, which becomes etcpassw. An empty expected path also
    // stands for a false result.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"AGENT", "qdata/savegame/AGENT.ini"},
        {"Jo Doe", "qdata/savegame/Jo Doe.ini"},
        {"a-b_c", "qdata/savegame/a-b_c.ini"},
        {"../../etc/passwd", "qdata/savegame/etcpassw.ini"},
        {"C:\\GAME\\X", "qdata/savegame/CGAMEX.ini"},
        {"Long Player Name", "qdata/savegame/Long Pla.ini"},
        {"tab\there\n", "qdata/savegame/tabhere.ini"},
        {"caf\xc3\xa9", "qdata/savegame/caf.ini"},
        {"..", ""},
        {"", ""},
        {"/\\:*?", ""},
    };
    for (auto [name, expected] : cases) {
        // Filled beforehand to show that a refused name empties the buffer.
        char out[64] = "garbage";
        EXPECT_EQ(settings_file_name(name, out, sizeof out), expected[0] != 0) << name;
        EXPECT_STREQ(out, expected) << name;
    }
    // The path needs 24 characters and a closing zero. A buffer too small for it gets an empty
    // string, not a cut path.
    char small[10];
    EXPECT_FALSE(settings_file_name("AGENT", small, sizeof small));
    EXPECT_STREQ(small, "");
}

TEST(SettingsVolumes, ScaledToTheMasterVolumes) {
    EXPECT_EQ(master_volume_of(322), 127);
    // 161 * 127 / 322 is 63.5, and the fraction is dropped.
    EXPECT_EQ(master_volume_of(161), 63);
    EXPECT_EQ(master_volume_of(0), 0);
    EXPECT_EQ(cd_master_volume_of(228), 62);  // 89 at 70 %
    // 127 at 70 % is 88.9, also cut down.
    EXPECT_EQ(cd_master_volume_of(322), 88);
}

TEST_F(PlayerSettingsTest, DefaultsAreSetAndApplied) {
    // SetUp has already applied the defaults, so a flag and a key are changed first to show that
    // this call puts them back.
    game_flags = GAME_FLAG_SEE_THROUGH;
    key_assignments[23] = 99;
    default_options();
    const uint16_t pads[24] = {0, 1, 2, 64, 128, 4, 8, 32, 0, 0, 0, 0, 0, 0, 15, 16};
    const uint16_t keys[24] = {0,   29,  56, 211, 209, 15,  157, 86, 200, 208, 203, 205,
                               207, 199, 32, 44,  210, 201, 25,  37, 2,   3,   4,   5};
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(pad_assignments[i], pads[i]) << i;
        EXPECT_EQ(key_assignments[i], keys[i]) << i;
    }
    EXPECT_EQ(controller_kind, 18);
    EXPECT_EQ(local_controller_agents(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(local_agent_control_word(i), 1);
    EXPECT_EQ(sound_volume, 322);
    EXPECT_EQ(music_volume, 322);
    EXPECT_EQ(cd_volume, 228);
    EXPECT_EQ(lights_option, 1);
    EXPECT_EQ(film_option, 1);
    EXPECT_EQ(see_through_option, 0);
    EXPECT_EQ(high_resolution_mission, 0);
    EXPECT_EQ(skip_opening_animations, 0);
    EXPECT_EQ(music_choice, 1);
    EXPECT_EQ(music_switch, 0);
    EXPECT_EQ(panel_style, -2);
    EXPECT_EQ(anim_sprite_bank, 0);
    EXPECT_EQ(low_effect_detail, 1);
    EXPECT_EQ(view_mode, 5);
    EXPECT_EQ(cd_music_track, 2);
    EXPECT_EQ(game_flags, GAME_FLAG_FILM_FRAMES | GAME_FLAG_DYNAMIC_LIGHTS);
    // The default option is the first button (text 477): the dense effects, which start-up
    // chose as well.
    EXPECT_EQ(recorded.effect_detail, 0);
    EXPECT_EQ(recorded.sound, 127);
    EXPECT_EQ(recorded.music, 127);
    EXPECT_EQ(recorded.cd, 62);
    // The defaults choose kind 18 but set up no device; that happens when options are loaded.
    EXPECT_TRUE(recorded.kinds_set_up.empty());
}

TEST_F(PlayerSettingsTest, RecordHoldsEveryFieldAtItsOffset) {
    // Keys, pads and control words get separate ranges, so an entry stored at the wrong offset
    // shows up as a wrong value.
    for (int i = 0; i < 24; ++i) {
        key_assignments[i] = static_cast<uint16_t>(0x100 + i);
        pad_assignments[i] = static_cast<uint16_t>(0x200 + i);
    }
    controller_kind = 6;
    local_controller_agents() = 3;
    for (int i = 0; i < 4; ++i) set_local_agent_control_word(i, static_cast<uint16_t>(0x300 + i));
    sound_volume = 0x101;
    music_volume = 0x102;
    cd_volume = 0x103;
    lights_option = 0;
    film_option = 2;
    see_through_option = 3;
    low_effect_detail = 0;
    high_resolution_mission = 4;
    skip_opening_animations = 5;
    view_mode = 6;
    panel_style = -3;
    anim_sprite_bank = 7;
    cd_music_track = 8;
    music_choice = 9;
    music_switch = 10;
    cheat_flags = 0x04;
    const uint8_t tail[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::memcpy(settings_tail, tail, 4);

    uint8_t bytes[126];
    make_settings_bytes(bytes);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x100);
    EXPECT_EQ(bytes[44] | bytes[45] << 8, 0x116);  // the 23rd key; the 24th is not stored
    EXPECT_EQ(bytes[46] | bytes[47] << 8, 0x200);
    EXPECT_EQ(bytes[90] | bytes[91] << 8, 0x216);
    // Words are stored low byte first, so the CD volume 0x103 is 03 at 106 and 01 at 107. Panel
    // style -3 is the signed byte 0xFD.
    const std::vector<std::pair<int, uint8_t>> expected = {
        {92, 6},     {93, 3},     {94, 0x00},  {95, 0x03},  {100, 0x03}, {101, 0x03}, {102, 0x01},
        {103, 0x01}, {104, 0x02}, {106, 0x03}, {107, 0x01}, {108, 0},    {109, 2},    {110, 3},
        {111, 0},    {112, 4},    {113, 5},    {114, 6},    {115, 0xFD}, {116, 7},    {117, 8},
        {118, 9},    {119, 10},   {120, 0x04}, {121, 0},    {122, 0xDE}, {125, 0xEF},
    };
    for (auto [offset, value] : expected) EXPECT_EQ(bytes[offset], value) << offset;

    // Back in: everything but the cheat flags and the 24th entries returns.
    default_options();
    // The record holds 0x04 at byte 120; clearing the flags here shows that taking the record does
    // not bring them back.
    cheat_flags = 0;
    take_settings_bytes(bytes, sizeof bytes);
    EXPECT_EQ(key_assignments[22], 0x116);
    EXPECT_EQ(key_assignments[23], 5);  // as the defaults left it
    EXPECT_EQ(pad_assignments[23], 0);
    EXPECT_EQ(controller_kind, 6);
    EXPECT_EQ(local_controller_agents(), 3);
    EXPECT_EQ(local_agent_control_word(3), 0x303);
    EXPECT_EQ(sound_volume, 0x101);
    EXPECT_EQ(cd_volume, 0x103);
    EXPECT_EQ(film_option, 2);
    // The stored style is taken as it is here; the fixed -2 belongs to load_options.
    EXPECT_EQ(panel_style, -3);
    EXPECT_EQ(music_switch, 10);
    EXPECT_EQ(cheat_flags, 0);
    EXPECT_EQ(std::memcmp(settings_tail, tail, 4), 0);
}

TEST_F(PlayerSettingsTest, ShortAndDamagedRecordsLeaveWhatTheyDoNotReach) {
    uint8_t bytes[126];
    std::memset(bytes, 0, sizeof bytes);
    for (int i = 0; i < 126; i += 2) bytes[i] = 0x11;  // every u16 reads 0x11
    bytes[102] = 0xFF;                                 // sound volume 0xFFFF
    bytes[103] = 0xFF;
    bytes[104] = 0x42;  // music volume 322 + 1
    bytes[105] = 0x01;

    // The keys fill bytes 0 to 45 and the first pad entry 46 and 47. Byte 48 is only the low half
    // of the second entry, so that entry is left alone.
    take_settings_bytes(bytes, 49);  // the keys and one whole pad entry, then half of one
    EXPECT_EQ(key_assignments[22], 0x11);
    EXPECT_EQ(pad_assignments[0], 0x11);
    EXPECT_EQ(pad_assignments[1], 1);  // not reached: the default
    EXPECT_EQ(controller_kind, 18);
    EXPECT_EQ(sound_volume, 322);

    // This length ends just before the CD volume at 106, which keeps its 228, while the controller
    // kind at 92 is now taken.
    take_settings_bytes(bytes, 106);
    EXPECT_EQ(controller_kind, 0x11);
    EXPECT_EQ(sound_volume, 322);  // out of range: the largest volume
    EXPECT_EQ(music_volume, 322);
    EXPECT_EQ(cd_volume, 228);  // not reached
    // A length of 0 is accepted and leaves the CD volume as it was.
    take_settings_bytes(bytes, 0);
    EXPECT_EQ(cd_volume, 228);
}

}  // namespace
