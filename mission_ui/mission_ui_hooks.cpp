/*
 * Holds the table of callbacks through which the mission interface reaches the rest of the game,
 * together with the constant defaults it starts from and returns to. Most defaults do nothing or
 * return zero or an empty string, while the mission status, failed objective and ticker text are
 * answered from the objectives.
 */
#include "mission_ui/mission_ui_hooks.h"

#include "mission_ui/mission_frame.h"
#include "sim/objectives.h"

namespace {

// Every entry needs a function here: one left out would be a null pointer, and calling it would
// crash. Designated initialisers must follow the order of the struct's fields.
constexpr MissionUiHooks kMissionUiDefaults = {
    .update_mission_status =
        [](int32_t reset) {
            // The cast keeps the low eight bits as a signed value, so 0xFF arrives as -1, the code
            // for failure.
            return update_mission_status(reset, static_cast<int8_t>(forced_mission_result));
        },
    .restore_3d_store = [] {},
    .end_mission = [] {},
    .restart_mission = [] {},
    .restart_recording = [] {},
    .record_local_packet = [] {},
    .play_back_local_packet = [] {},
    .confirm_critical_action = [] { return int32_t{0}; },
    .setup_screen_mode = [](uint16_t) {},
    .load_person_sprites = [](int32_t) {},
    .set_sound_master_volume = [](int32_t) {},
    .set_music_master_volume = [](int32_t) {},
    .set_cd_volume = [](int32_t) {},
    .play_sample = [](int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .is_sample_playing = [](int32_t) { return int32_t{0}; },
    .stop_sample = [](int32_t) {},
    .stop_all_samples = [] {},
    .mute_world_sounds = [] {},
    .update_danger_music = [](int32_t) {},
    .danger_music_on = [] { return int32_t{0}; },
    .set_music_volume = [](int32_t, int32_t) {},
    .stop_cd_audio = [] {},
    .play_mission_cd_track = [] {},
    .pin_playing_samples = [] {},
    .pump_modal_frame = [] {},
    .set_effect_detail = [](int32_t) {},
    .language_text = [](int32_t) { return ""; },
    .draw_game_text = [](int32_t, int32_t, const char*) {},
    .game_text_width = [](const char*) { return int32_t{0}; },
    .game_text_height = [] { return int32_t{0}; },
    .mission_name = [] { return ""; },
    .mission_end_delay = [] { return uint16_t{0}; },
    .save_screenshot = [](const char*) {},
    .failed_objective_index = [] { return int32_t{objective_display.mission_fail_text}; },
    .ticker_text =
        [] {
            // Read again on every call, so a changed banner shows at once; null becomes a fixed
            // text.
            const char* text = objective_display.banner_text;
            return text != nullptr ? text : "NO OBJECTIVE";
        },
};

}  // namespace

MissionUiHooks mission_ui_hooks = kMissionUiDefaults;

// Overwrites the whole table, so hooks installed earlier are lost and must be set again.
void reset_mission_ui_hooks() {
    mission_ui_hooks = kMissionUiDefaults;
}
