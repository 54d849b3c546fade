// The player's settings: key and pad assignments, the controller, volumes, display options,
// panel style and CD track, as the settings file stores them (126 bytes, little-endian,
// per player name, with a default file among the game's data). Read across the game; the
// file itself is read and written by game/player_options.h.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kKeyAssignmentCount = 24;
inline constexpr int kPadAssignmentCount = 24;
inline constexpr int kStoredAssignments = 23;  // the 24th of each is never stored
inline constexpr int kAgentControlWords = 4;
inline constexpr uint32_t kSettingsFileSize = 126;
inline constexpr int kSettingsTailSize = 4;
inline constexpr uint16_t kVolumeLargest = 322;

inline constexpr char kDefaultSettingsFile[] = "qdata/keys.dat";

// The file's layout.
#pragma pack(push, 1)
struct SettingsFileRecord {
    uint16_t key_assignments[kStoredAssignments];
    uint16_t pad_assignments[kStoredAssignments];
    uint8_t controller_kind;
    uint8_t controller_agents;
    uint16_t agent_control_words[kAgentControlWords];
    uint16_t sound_volume;
    uint16_t music_volume;
    uint16_t cd_volume;
    uint8_t lights_option;
    uint8_t film_option;
    uint8_t see_through_option;
    uint8_t low_effect_detail;
    uint8_t high_resolution_mission;
    uint8_t skip_opening_animations;
    uint8_t view_mode;
    int8_t panel_style;
    uint8_t anim_sprite_bank;
    uint8_t cd_music_track;
    uint8_t music_choice;
    uint8_t music_switch;
    uint16_t cheat_flags;
    uint8_t settings_tail[kSettingsTailSize];
};
#pragma pack(pop)
static_assert(sizeof(SettingsFileRecord) == kSettingsFileSize);
static_assert(offsetof(SettingsFileRecord, pad_assignments) == 46);
static_assert(offsetof(SettingsFileRecord, controller_kind) == 92);
static_assert(offsetof(SettingsFileRecord, controller_agents) == 93);
static_assert(offsetof(SettingsFileRecord, agent_control_words) == 94);
static_assert(offsetof(SettingsFileRecord, sound_volume) == 102);
static_assert(offsetof(SettingsFileRecord, music_volume) == 104);
static_assert(offsetof(SettingsFileRecord, cd_volume) == 106);
static_assert(offsetof(SettingsFileRecord, lights_option) == 108);
static_assert(offsetof(SettingsFileRecord, low_effect_detail) == 111);
static_assert(offsetof(SettingsFileRecord, high_resolution_mission) == 112);
static_assert(offsetof(SettingsFileRecord, view_mode) == 114);
static_assert(offsetof(SettingsFileRecord, panel_style) == 115);
static_assert(offsetof(SettingsFileRecord, anim_sprite_bank) == 116);
static_assert(offsetof(SettingsFileRecord, cd_music_track) == 117);
static_assert(offsetof(SettingsFileRecord, music_choice) == 118);
static_assert(offsetof(SettingsFileRecord, cheat_flags) == 120);
static_assert(offsetof(SettingsFileRecord, settings_tail) == 122);

extern uint16_t key_assignments[kKeyAssignmentCount];   // key codes of the mission keys
extern uint16_t pad_assignments[kPadAssignmentCount];   // button masks of the pad actions
extern uint8_t controller_kind;                         // 0 none
extern uint16_t sound_volume, music_volume, cd_volume;  // 0 to 322
// Mirrored into game_flags bits 1, 0 and 10 (the front end's dynamic_lights_option and
// film_frames_option are these).
extern uint8_t lights_option, film_option, see_through_option;
// The effect option: 1 is its first button (text 477) and the dense effects, 0 its second
// (text 475) and the sparse ones; the name is the settings file's.
extern uint8_t low_effect_detail;
// The front end's four option bytes of the file.
extern uint8_t high_resolution_mission, skip_opening_animations, music_choice, music_switch;
extern int8_t panel_style;        // the agent panel's style; start-up and loading set -2
extern uint8_t anim_sprite_bank;  // data/mspr-n (the front end's pointer_set)
extern uint8_t cd_music_track;
extern uint8_t settings_tail[kSettingsTailSize];

// The settings file of a player: "qdata/savegame/<name>.ini" with the name reduced to its
// letters, digits, spaces, '-' and '_' and cut to 8 characters, so that it stays in its
// folder. False (and "" in out) when nothing of the name is left or it does not fit.
bool settings_file_name(const char* player_name, char* out, size_t out_size);

// The master volume 0 to 127 of a setting 0 to 322, and the CD's, which plays at 70 %.
int32_t master_volume_of(uint16_t setting);
uint8_t cd_master_volume_of(uint16_t setting);
// The effect level (0 dense, 1 sparse) that the effect option chooses.
int32_t effect_level_of_setting(uint8_t setting);
