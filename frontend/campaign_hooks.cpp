/*
 * Gives the table of campaign calls entries that do nothing, so that callers can use them without
 * a null test.
 */
#include "frontend/campaign_hooks.h"

namespace {

// Designated initializers must follow the order in which the struct declares its members.
constexpr CampaignHooks kDefaultCampaignHooks = {
    .stop_cd_audio = [] {},
    .stop_all_samples = [] {},
    .fade_music = [](int32_t, int32_t) {},
    .play_result_movie = [](uint8_t) {},
    .start_next_mission = [] { return 0; },
    .fade_map_border = [] {},
    .play_movie = [](const char*, uint32_t) {},
    .set_game_sound_bank = [](uint8_t) {},
    .release_cached_samples = [] {},
    .pin_playing_samples = [] {},
    .start_flyby = [] {},
    .draw_flyby = [](int32_t, int32_t, int32_t, int32_t, int32_t) {},
    .restart_recording = [] {},
};

}  // namespace

CampaignHooks campaign_hooks = kDefaultCampaignHooks;

// Replaces the whole table, so entries filled in earlier have to be set again.
void reset_campaign_hooks() {
    campaign_hooks = kDefaultCampaignHooks;
}
