#include "audio/briefing_movies.h"

#include <cstdio>

#include "audio/audio_hooks.h"
#include "audio/danger_music.h"
#include "audio/movie_playback.h"
#include "frontend/campaign_state.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"
#include "view/fly_over.h"

namespace {

// The map whose end sequence flies over the city instead of a movie; the flight ends there
// with the view as it was.
constexpr uint16_t kFlightMap = 51;
constexpr int16_t kFlightEndZoom = 256;
// The map whose won mission shows a movie of its own, in the player's language.
constexpr uint16_t kOwnMovieMap = 46;

}  // namespace

bool briefing_movie_name(uint8_t side, uint8_t result_kind, uint16_t map, char* name,
                         uint32_t size) {
    if (side > 1 || result_kind > kMovieCampaignLost) return false;
    const char* file = nullptr;
    if (result_kind == kMovieMissionFailed) {
        file = "qdata/vnt_fail.smk";
    } else if (result_kind == kMovieCampaignLost) {
        file = side == 0 ? "qdata/vnt_go.smk" : "qdata/zel-go.smk";
    } else if (map != kOwnMovieMap) {
        file = side == 0 ? "qdata/vnt_mc.smk" : "qdata/zel-mc.smk";
    } else {
        const char* own = side == 0 ? "vnt_ele.smk" : "chu_ele.smk";
        // Read from the installation while the data are.
        if (directory_table[0].redirect) {
            std::snprintf(name, size, "%slanguage/%s/%s", install_path, language_code, own);
        } else {
            std::snprintf(name, size, "data/%s", own);
        }
        return true;
    }
    std::snprintf(name, size, "%s", file);
    return true;
}

void play_briefing_movie(uint8_t result_kind) {
    if (map_number == kFlightMap) {
        flyby_active &= ~1;
        zoom = kFlightEndZoom;
        return;
    }
    update_danger_music(DANGER_MUSIC_QUIET);
    if (screen_mode != MODE_640_480_8) audio_hooks.setup_screen_mode(MODE_640_480_8);
    set_pointer_sprite(nullptr);
    audio_hooks.clear_and_present_screen();
    char name[sizeof install_path + 48];
    if (briefing_movie_name(player_side, result_kind, map_number, name, sizeof name)) {
        play_movie(name, 0);
    }
    audio_hooks.reset_movie_memory();
    audio_hooks.clear_and_present_screen();
}
