/*
 * Holds the current settings as plain globals with their starting values, and the small
 * conversions that go with them: a player name to a settings path, a volume setting to a master
 * volume, and the effect option to an effect level.
 */
#include "shell/player_settings.h"

#include <cstdio>
#include <string>

// As default_options sets them.
uint16_t key_assignments[kKeyAssignmentCount] = {0,   29,  56,  211, 209, 15,  157, 86,
                                                 200, 208, 203, 205, 207, 199, 32,  44,
                                                 210, 201, 25,  37,  2,   3,   4,   5};
uint16_t pad_assignments[kPadAssignmentCount] = {0, 1, 2,  64, 128, 4, 8, 32, 0, 0, 0, 0,
                                                 0, 0, 15, 16, 0,   0, 0, 0,  0, 0, 0, 0};
uint8_t controller_kind = 0;
uint16_t sound_volume = kVolumeLargest, music_volume = kVolumeLargest, cd_volume = 228;
uint8_t lights_option = 1, film_option = 1, see_through_option = 0;
uint8_t low_effect_detail = 1;
uint8_t high_resolution_mission = 0, skip_opening_animations = 0, music_choice = 1,
        music_switch = 0;
int8_t panel_style = -2;
uint8_t anim_sprite_bank = 0;
uint8_t cd_music_track = 2;
uint8_t settings_tail[kSettingsTailSize] = {};

namespace {

constexpr size_t kSettingsNameLength = 8;  // the file names of the old file system

bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

}  // namespace

bool settings_file_name(const char* player_name, char* out, size_t out_size) {
    // Emptied first, so every early return leaves "" in out.
    if (out_size) out[0] = 0;
    if (!player_name) return false;
    std::string name;
    // The limit counts characters kept, not read: "A.B/C" gives "ABC", and dropped characters use
    // up none of the 8.
    for (const char* p = player_name; *p && name.size() < kSettingsNameLength; ++p)
        if (is_name_character(*p)) name += *p;
    if (name.empty()) return false;
    int written = std::snprintf(out, out_size, "qdata/savegame/%s.ini", name.c_str());
    // snprintf returns the full length without the terminator, so a result equal to out_size is
    // already cut. The longest path has 27 characters and needs 28 bytes.
    if (written < 0 || static_cast<size_t>(written) >= out_size) {
        if (out_size) out[0] = 0;
        return false;
    }
    return true;
}

int32_t master_volume_of(uint16_t setting) {
    // Rounds down: 322 gives 127 and 228 gives 89.
    return setting * 127 / kVolumeLargest;
}

uint8_t cd_master_volume_of(uint16_t setting) {
    // Rounds down a second time: 322 gives 127, then 88; the starting 228 gives 89, then 62.
    return static_cast<uint8_t>(master_volume_of(setting) * 70 / 100);
}

int32_t effect_level_of_setting(uint8_t setting) {
    return setting == 0 ? 1 : 0;
}
