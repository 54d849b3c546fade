/*
 * Moves the settings between the global variables and a byte image of SettingsFileRecord, field by
 * field at the record's offsets. Loading tries the file of player_name, then the default file,
 * then the built-in defaults; it next pushes the values out to game_flags, the effect detail and
 * the volumes, and sets up the controller last. Saving builds the whole image from the same
 * globals, so a setting changed in memory reaches the disk only through save_options. The cheat
 * flags go another way: save_options_flags patches them into the default file.
 */
#include "game/player_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "audio/cd_audio.h"
#include "audio/master_volume.h"
#include "frontend/player_account.h"
#include "game/agent_control_words.h"
#include "gfx/controllers.h"
#include "platform/dos_paths.h"
#include "platform/file_fields.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/player_settings.h"
#include "shell/safe_write.h"
#include "shell/start_up_settings.h"
#include "sim/effect_detail.h"
#include "view/camera.h"

// Loading and applying call through this table, so a replaced entry counts from the next call on;
// no call checks for null. C++ wants the designated initialisers in the order of the struct's
// fields.
PlayerOptionsCalls player_options_calls = {
    .set_effect_detail = set_effect_detail,
    .set_sound_master_volume = set_sound_master_volume,
    .set_music_master_volume = set_music_master_volume,
    .set_cd_volume = set_cd_volume,
    .init_controller_device = init_controller_device,
    .reset_account_from_credits = reset_account_from_credits,
};

namespace {

// The cheat flags lie 6 bytes before the end of the default file.
constexpr int32_t kCheatFlagsFromEnd = 6;
constexpr uint8_t kDefaultControllerKind = 18;
// Both load_options and default_options set this value, so the panel style in a file never
// outlives loading.
constexpr int8_t kStartPanelStyle = -2;
constexpr size_t kOptionsPathSize = 64;

constexpr uint16_t kDefaultPads[kPadAssignmentCount] = {0, 1, 2,  64, 128, 4, 8, 32, 0, 0, 0, 0,
                                                        0, 0, 15, 16, 0,   0, 0, 0,  0, 0, 0, 0};
constexpr uint16_t kDefaultKeys[kKeyAssignmentCount] = {0,   29,  56,  211, 209, 15,  157, 86,
                                                        200, 208, 203, 205, 207, 199, 32,  44,
                                                        210, 201, 25,  37,  2,   3,   4,   5};

// Volumes beyond the scale would pass the sound code more than its largest volume.
uint16_t volume_from_file(const uint8_t* p) {
    return std::min(file_u16(p), kVolumeLargest);
}

// Sets or clears the bits of the mask and leaves the other game flags alone, so the options can be
// applied again in mid-game.
void set_game_flag(uint32_t bit, bool on) {
    game_flags = on ? game_flags | bit : game_flags & ~bit;
}

// The sound and music volumes share one conversion to a master volume, the CD volume has its own.
// The stored settings keep their own scale and are not changed here.
void apply_volumes() {
    player_options_calls.set_sound_master_volume(master_volume_of(sound_volume));
    player_options_calls.set_music_master_volume(master_volume_of(music_volume));
    player_options_calls.set_cd_volume(cd_master_volume_of(cd_volume));
}

}  // namespace

// Works for any count, 0 included, which changes nothing. Values are stored as they come, except
// the volumes, which are capped; nothing is applied here, so the caller must run apply_options for
// the flags and volumes to follow.
void take_settings_bytes(const uint8_t* b, uint32_t count) {
    // A field counts only when all its bytes are there: with 11 bytes, a word at offset 10 needs
    // 12 and is skipped, so no setting is made of half a word and no byte past the count is used.
    auto reaches = [count](size_t offset, size_t size) { return offset + size <= count; };
    for (int i = 0; i < kStoredAssignments; ++i) {
        size_t key_at = offsetof(SettingsFileRecord, key_assignments) + 2 * i;
        size_t pad_at = offsetof(SettingsFileRecord, pad_assignments) + 2 * i;
        if (reaches(key_at, 2)) key_assignments[i] = file_u16(b + key_at);
        if (reaches(pad_at, 2)) pad_assignments[i] = file_u16(b + pad_at);
    }
    struct ByteField {
        size_t offset;
        uint8_t* value;
    };
    // One-byte settings, written straight through their pointers. A new one needs a line here and
    // one in make_settings_bytes, or it is lost between saving and loading. The panel style is
    // signed and goes in by its bit pattern: byte 254 becomes -2.
    const ByteField bytes[] = {
        {offsetof(SettingsFileRecord, controller_kind), &controller_kind},
        {offsetof(SettingsFileRecord, controller_agents), &local_controller_agents()},
        {offsetof(SettingsFileRecord, lights_option), &lights_option},
        {offsetof(SettingsFileRecord, film_option), &film_option},
        {offsetof(SettingsFileRecord, see_through_option), &see_through_option},
        {offsetof(SettingsFileRecord, low_effect_detail), &low_effect_detail},
        {offsetof(SettingsFileRecord, high_resolution_mission), &high_resolution_mission},
        {offsetof(SettingsFileRecord, skip_opening_animations), &skip_opening_animations},
        {offsetof(SettingsFileRecord, view_mode), &view_mode},
        {offsetof(SettingsFileRecord, panel_style), reinterpret_cast<uint8_t*>(&panel_style)},
        {offsetof(SettingsFileRecord, anim_sprite_bank), &anim_sprite_bank},
        {offsetof(SettingsFileRecord, cd_music_track), &cd_music_track},
        {offsetof(SettingsFileRecord, music_choice), &music_choice},
        {offsetof(SettingsFileRecord, music_switch), &music_switch},
    };
    for (const ByteField& f : bytes)
        if (reaches(f.offset, 1)) *f.value = b[f.offset];
    for (int i = 0; i < kAgentControlWords; ++i) {
        size_t at = offsetof(SettingsFileRecord, agent_control_words) + 2 * i;
        if (reaches(at, 2)) set_local_agent_control_word(i, file_u16(b + at));
    }
    struct VolumeField {
        size_t offset;
        uint16_t* value;
    };
    const VolumeField volumes[] = {{offsetof(SettingsFileRecord, sound_volume), &sound_volume},
                                   {offsetof(SettingsFileRecord, music_volume), &music_volume},
                                   {offsetof(SettingsFileRecord, cd_volume), &cd_volume}};
    for (const VolumeField& f : volumes)
        if (reaches(f.offset, 2)) *f.value = volume_from_file(b + f.offset);
    for (int i = 0; i < kSettingsTailSize; ++i) {
        size_t at = offsetof(SettingsFileRecord, settings_tail) + i;
        if (reaches(at, 1)) settings_tail[i] = b[at];
    }
}

// The counterpart of take_settings_bytes: both must use the same offset and width for a field.
// Unlike taking, it also puts in the cheat flags.
void make_settings_bytes(uint8_t* b) {
    // The caller's buffer may hold anything; clearing it first makes the bytes that no field
    // covers 0 in the file, so equal settings give equal files.
    std::memset(b, 0, kSettingsFileSize);
    for (int i = 0; i < kStoredAssignments; ++i) {
        set_file_u16(b + offsetof(SettingsFileRecord, key_assignments) + 2 * i, key_assignments[i]);
        set_file_u16(b + offsetof(SettingsFileRecord, pad_assignments) + 2 * i, pad_assignments[i]);
    }
    b[offsetof(SettingsFileRecord, controller_kind)] = controller_kind;
    b[offsetof(SettingsFileRecord, controller_agents)] = local_controller_agents();
    for (int i = 0; i < kAgentControlWords; ++i)
        set_file_u16(b + offsetof(SettingsFileRecord, agent_control_words) + 2 * i,
                     local_agent_control_word(i));
    set_file_u16(b + offsetof(SettingsFileRecord, sound_volume), sound_volume);
    set_file_u16(b + offsetof(SettingsFileRecord, music_volume), music_volume);
    set_file_u16(b + offsetof(SettingsFileRecord, cd_volume), cd_volume);
    b[offsetof(SettingsFileRecord, lights_option)] = lights_option;
    b[offsetof(SettingsFileRecord, film_option)] = film_option;
    b[offsetof(SettingsFileRecord, see_through_option)] = see_through_option;
    b[offsetof(SettingsFileRecord, low_effect_detail)] = low_effect_detail;
    b[offsetof(SettingsFileRecord, high_resolution_mission)] = high_resolution_mission;
    b[offsetof(SettingsFileRecord, skip_opening_animations)] = skip_opening_animations;
    b[offsetof(SettingsFileRecord, view_mode)] = view_mode;
    b[offsetof(SettingsFileRecord, panel_style)] = static_cast<uint8_t>(panel_style);
    b[offsetof(SettingsFileRecord, anim_sprite_bank)] = anim_sprite_bank;
    b[offsetof(SettingsFileRecord, cd_music_track)] = cd_music_track;
    b[offsetof(SettingsFileRecord, music_choice)] = music_choice;
    b[offsetof(SettingsFileRecord, music_switch)] = music_switch;
    // The byte after the cheat flags holds nothing of ours.
    set_file_u16(b + offsetof(SettingsFileRecord, cheat_flags), cheat_flags);
    std::memcpy(b + offsetof(SettingsFileRecord, settings_tail), settings_tail, kSettingsTailSize);
}

namespace {

// Reads a settings file: the count read, or -1 when the file is not there or cannot be read.
// A short file gives the settings it reaches, and those past its end keep the values they have
// (the player's own, or the defaults), which is said: the player's other settings are not
// thrown away for the few a cut write lost, nor written over by the defaults at the next save.
int32_t read_settings_file(const char* name, uint8_t* bytes) {
    int32_t handle = open_game_file(name, kOpenRead);
    if (handle == kNoFile) return -1;
    int32_t count = read_file(handle, bytes, kSettingsFileSize);
    close_file(handle);
    if (count < 0) {
        report_bad_data_file(name, "it cannot be read");
    } else if (static_cast<uint32_t>(count) < kSettingsFileSize) {
        std::fprintf(stderr,
                     "game: %s is short (%d bytes, not %u); the settings past its end keep "
                     "their values.\n",
                     dos_display_name(name).c_str(), count, kSettingsFileSize);
    }
    return count;
}

// Replaces settings_tail with the last bytes of the default file, whichever file the other
// settings came from. When the file is missing or too short, the tail stays as it was.
void read_default_file_tail() {
    int32_t handle = open_game_file(kDefaultSettingsFile, kOpenRead);
    if (handle == kNoFile) return;
    // Read into a local buffer first, so that a read that stops half way cannot leave
    // settings_tail mixed.
    uint8_t tail[kSettingsTailSize];
    if (seek_file(handle, -kSettingsTailSize, kSeekEnd) >= 0 &&
        read_file(handle, tail, kSettingsTailSize) == kSettingsTailSize)
        std::memcpy(settings_tail, tail, kSettingsTailSize);
    close_file(handle);
}

// Brings the state derived from the settings into line with them. A byte other than 0 turns its
// option on, so a 2 from a file counts like a 1. Changing an option variable alone does not touch
// game_flags; this has to run afterwards.
void apply_options() {
    set_game_flag(GAME_FLAG_DYNAMIC_LIGHTS, lights_option != 0);
    set_game_flag(GAME_FLAG_FILM_FRAMES, film_option != 0);
    set_game_flag(GAME_FLAG_SEE_THROUGH, see_through_option != 0);
    player_options_calls.set_effect_detail(effect_level_of_setting(low_effect_detail));
    apply_volumes();
}

// Kind 0 means no controller: the device is not tried and the result is -1. Otherwise the device's
// own result is passed on.
int32_t set_up_controller() {
    if (controller_kind == 0) return -1;
    int32_t result =
        player_options_calls.init_controller_device(&controller_state, controller_kind);
    // A controller that fails to start is dropped from the settings too, so a save after this
    // stores kind 0 and later loads of that file do not try it.
    if (result != 1) controller_kind = 0;
    return result;
}

}  // namespace

int32_t load_options() {
    uint8_t bytes[kSettingsFileSize];
    char name[kOptionsPathSize];
    // The name is used only when it could be built; without one the load goes on as if the player
    // had no file.
    int32_t count =
        settings_file_name(player_name, name, sizeof name) ? read_settings_file(name, bytes) : -1;
    // Only a negative count moves on to the next source. An empty player's file gives 0, which
    // counts as read, so the default file does not replace it.
    if (count < 0) count = read_settings_file(kDefaultSettingsFile, bytes);
    if (count < 0) {
        default_options();
        return set_up_controller();
    }
    take_settings_bytes(bytes, static_cast<uint32_t>(count));
    // Must follow take_settings_bytes, which fills settings_tail from the player's file; in the
    // other order the player's copy would win.
    read_default_file_tail();
    // These two start afresh at each load, whatever the file held, and before the options are
    // applied.
    anim_sprite_bank = 0;
    panel_style = kStartPanelStyle;
    apply_options();
    return set_up_controller();
}

// Applies the options but does not start the controller: load_options does that afterwards, and
// another caller must see to it itself. The cheat flags and settings_tail are not reset.
void default_options() {
    std::copy(std::begin(kDefaultPads), std::end(kDefaultPads), pad_assignments);
    std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), key_assignments);
    controller_kind = kDefaultControllerKind;
    local_controller_agents() = 0;
    for (int i = 0; i < kAgentControlWords; ++i) set_local_agent_control_word(i, 1);
    sound_volume = music_volume = kVolumeLargest;
    cd_volume = 228;
    lights_option = film_option = 1;
    see_through_option = 0;
    high_resolution_mission = skip_opening_animations = 0;
    music_choice = 1;
    music_switch = 0;
    panel_style = kStartPanelStyle;
    anim_sprite_bank = 0;
    low_effect_detail = 1;
    view_mode = kViewModePerspective;
    cd_music_track = 2;
    apply_options();
}

// Fails with -1 before anything is written when no file name can be made for the player. A write
// counts as good only when the full record size is reported back.
int32_t save_options() {
    char name[kOptionsPathSize];
    if (!settings_file_name(player_name, name, sizeof name)) return -1;
    uint8_t bytes[kSettingsFileSize];
    make_settings_bytes(bytes);
    return write_file_safely(name, bytes, kSettingsFileSize) == kSettingsFileSize ? 1 : -1;
}

int32_t save_options_flags() {
    // The default file is read whole, changed and written back whole, never patched in place.
    int32_t length = file_length(kDefaultSettingsFile);
    // Also catches a negative length, so the size of the buffer below cannot come from one, and
    // the offset of the flags cannot fall before the file's start.
    if (length < kCheatFlagsFromEnd) return -1;
    std::vector<uint8_t> file(static_cast<size_t>(length));
    int32_t handle = open_game_file(kDefaultSettingsFile, kOpenRead);
    if (handle == kNoFile) return -1;
    bool read = read_file(handle, file.data(), static_cast<uint32_t>(length)) == length;
    close_file(handle);
    if (!read) return -1;
    // Counted from the real end of the file, not by the record's offset: in a file of 100 bytes
    // the flags go to bytes 94 and 95, and the others are written back as they were read.
    set_file_u16(file.data() + length - kCheatFlagsFromEnd, cheat_flags);
    return write_file_safely(kDefaultSettingsFile, file.data(), static_cast<uint32_t>(length)) ==
                   length
               ? 1
               : -1;
}

// The result is the controller's, from load_options: -1 can mean that no controller is chosen, not
// that the settings failed to load.
int32_t reload_player() {
    int32_t result = load_options();
    player_options_calls.reset_account_from_credits();
    return result;
}

int32_t save_game_hook(int32_t, void*) {
    return 0;
}
