// Calls from the end of a mission up into the sound, the films and the shell's mission start.
// Start-up fills the entries in; each default does nothing (no sound, no film) and starts no
// mission, so that the campaign's bookkeeping can be driven alone.
#pragma once

#include <cstdint>

struct CampaignHooks {
    void (*stop_cd_audio)();
    void (*stop_all_samples)();
    // Fades the music's volume to `volume` over `milliseconds`.
    void (*fade_music)(int32_t volume, int32_t milliseconds);
    // The full-screen film of a mission's result (blocking): 0 won, 1 failed, 3 campaign lost.
    void (*play_result_movie)(uint8_t kind);
    // Starts current_mission straight from the end of the one before, with the view's camera
    // height back at 0; 1 when it runs.
    int32_t (*start_next_mission)();
    void (*fade_map_border)();
    // A full-screen film by file name (blocking); a missing film plays nothing.
    void (*play_movie)(const char* name, uint32_t flags);
    // The sound banks of the end sequence's credits (100) and of the game (2), the samples'
    // cache and the pinning of the playing samples once a frame.
    void (*set_game_sound_bank)(uint8_t bank);
    void (*release_cached_samples)();
    void (*pin_playing_samples)();
    // The fly-over renderer of the end sequence: switched on (zoom 40, 40 x 40 cells), then
    // one frame from a camera at (x, height, z) map units, looking along `angle` (32 a
    // 2048th of a turn) and pitched by `pitch`, drawn into the back buffer.
    void (*start_flyby)();
    void (*draw_flyby)(int32_t x, int32_t height, int32_t z, int32_t angle, int32_t pitch);
    // A recording of the input in progress ends and a new one starts for the next mission.
    void (*restart_recording)();
};

extern CampaignHooks campaign_hooks;

void reset_campaign_hooks();
