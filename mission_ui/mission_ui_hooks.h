// What the mission interface asks of the subsystems above it (the mission's end, the restart,
// the sound, music and CD, palettes and the station's modal frame). Each entry defaults to a
// call that does nothing; the game fills them in at start-up. The first three default to the
// objectives themselves, and are entries only so that tests can decide the mission.
#pragma once

#include <cstdint>

struct MissionUiHooks {
    // 0 while the mission runs, 1 complete, -1 failed (with the developer keys' result);
    // `reset` 1 starts the watch afresh.
    int32_t (*update_mission_status)(int32_t reset);
    // The 3D store put back, then the switch to the front end.
    void (*restore_3d_store)();
    void (*end_mission)();
    // The restart of the current mission: map change, border fade and level start.
    void (*restart_mission)();
    // The recording's close and reopen after a restart, and its per-frame packet.
    void (*restart_recording)();
    void (*record_local_packet)();
    void (*play_back_local_packet)();
    // 1 when the player answers yes to the critical-action question.
    int32_t (*confirm_critical_action)();
    void (*setup_screen_mode)(uint16_t mode);
    void (*load_person_sprites)(int32_t high);
    // The sound: master volumes 0 to 127, samples by number, the world's sounds and music.
    void (*set_sound_master_volume)(int32_t volume);
    void (*set_music_master_volume)(int32_t volume);
    void (*set_cd_volume)(int32_t volume);
    void (*play_sample)(int32_t sample, int32_t volume, int32_t pan, int32_t rate, int32_t loop);
    int32_t (*is_sample_playing)(int32_t sample);
    void (*stop_sample)(int32_t sample);
    void (*stop_all_samples)();
    void (*mute_world_sounds)();
    void (*update_danger_music)(int32_t mode);
    int32_t (*danger_music_on)();
    void (*set_music_volume)(int32_t milliseconds, int32_t volume);
    void (*stop_cd_audio)();
    void (*play_mission_cd_track)();
    void (*pin_playing_samples)();
    // One frame of a modal loop: the host's events (and a maintainer's script) come in.
    void (*pump_modal_frame)();
    // The effect detail of the player's setting (1 = low).
    void (*set_effect_detail)(int32_t low);
    const char* (*language_text)(int32_t number);
    // The panels' texts in the game font, laid out by the front end's printer with the whole
    // screen as its window: drawn from (x, y) in one colour while draw_flags holds
    // DRAW_ONE_COLOUR (in draw_colour), else in the font's colours; their width, and the
    // height of the font's capital A.
    void (*draw_game_text)(int32_t x, int32_t y, const char* text);
    int32_t (*game_text_width)(const char* text);
    int32_t (*game_text_height)();
    const char* (*mission_name)();
    // The current mission's turns between its end and the switch to the front end.
    uint16_t (*mission_end_delay)();
    void (*save_screenshot)(const char* prefix);
    // The objective that failed the mission (0 none) and the objective text of the banner.
    int32_t (*failed_objective_index)();
    const char* (*ticker_text)();
};

extern MissionUiHooks mission_ui_hooks;
// Puts every entry back to its default.
void reset_mission_ui_hooks();
