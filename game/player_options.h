// Reading and writing the player's settings file, with its fallbacks: the player's own
// file, else qdata/keys.dat, else the defaults. The settings themselves are in
// shell/player_settings.h.
#pragma once

#include <cstdint>

struct ControllerState;

// What loading and applying the settings call in the other subsystems; tests replace the
// entries to watch them.
struct PlayerOptionsCalls {
    void (*set_effect_detail)(int32_t level);
    void (*set_sound_master_volume)(int32_t volume);
    void (*set_music_master_volume)(int32_t volume);
    void (*set_cd_volume)(uint8_t volume);
    int32_t (*init_controller_device)(ControllerState* state, int32_t kind);
    void (*reset_account_from_credits)();
};
extern PlayerOptionsCalls player_options_calls;

// Reads the settings of player_name and sets up the chosen controller: the controller
// set-up's result (1 on success, -1 without a controller).
int32_t load_options();
// Every setting to its default, applied.
void default_options();
// Writes the settings file of player_name; 1, or -1 when it cannot be written.
int32_t save_options();
// Writes the cheat flags into qdata/keys.dat, 6 bytes before its end; 1 or -1.
int32_t save_options_flags();
// load_options, then the front end's account values from the credits.
int32_t reload_player();
// The settings as the file holds them. Taking them reads the fields the bytes reach, in the
// file's order, and leaves the rest as they were; the cheat flags are read and dropped.
void take_settings_bytes(const uint8_t* bytes, uint32_t count);
void make_settings_bytes(uint8_t* bytes);  // kSettingsFileSize bytes

// The saved-game hook of the front end: nothing is saved.
int32_t save_game_hook(int32_t slot, void* buffer);
