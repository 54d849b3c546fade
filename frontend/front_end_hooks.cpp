/*
 * Holds the table of function pointers through which the front end calls sound, films, the link
 * and the shell. The live table starts as a copy of a constant set of defaults, and a reset copies
 * that set over it again. Calls look the entry up each time, so a replaced entry takes effect at
 * the next call.
 */
#include "frontend/front_end_hooks.h"

namespace {

// Every entry needs a function here, since one left out would be null and is called without a
// check. The typed results such as uint8_t{0} make each lambda's return type match its pointer
// exactly. Films report 1 (ended) and samples report not playing, so waiting for either finishes
// at once.
const FrontEndHooks kNoFrontEndHooks = {
    .play_sample = [](int32_t, uint16_t, uint8_t, uint8_t, uint16_t, int8_t, uint8_t) {},
    .stop_sample = [](int32_t, uint16_t) {},
    .set_sound_master_volume = [](int32_t) {},
    .set_music_master_volume = [](int32_t) {},
    .set_cd_volume = [](uint8_t) {},
    .is_sample_playing = [](int32_t, uint16_t) { return false; },
    .open_equipment_fli = [](int32_t) {},
    .open_launch_film = [] {},
    .open_net_fli = [](uint8_t) {},
    .play_fli_frame = [](int32_t) { return int32_t{1}; },
    .open_panel_fli = [](const char*, int32_t) {},
    .set_link_wait_hooks = [](int32_t (*)()) {},
    .read_modem_config = [] { return int32_t{-1}; },
    .own_player_number = [] { return uint8_t{0}; },
    .session_player_count = [] { return uint8_t{1}; },
    .transport_kind = [] { return uint8_t{0}; },
    .exchange_turn_data = [](void*, int32_t) { return int32_t{-1}; },
    .host_heard_in_exchange = [] { return int32_t{0}; },
    .offered_transports = [] { return uint32_t{0}; },
    .open_transport = [](TransportConfig*) { return int32_t{-1}; },
    .close_transport = [] {},
    .host_session = [](SessionInfo*, const char*) { return int32_t{-1}; },
    .join_session = [](SessionInfo*, const char*) { return int32_t{-1}; },
    .list_sessions = [](SessionInfo*, int32_t) { return int32_t{0}; },
    .poll_session = [] {},
    .hear_session_host = [] { return int32_t{1}; },
    .session_state = [] { return int32_t{0}; },
    .lock_session = [] {},
    .unlock_session = [] {},
    .leave_session = [] {},
    .keep_link_time = [] {},
    .session_player_name = [](char*, uint8_t) { return int32_t{-1}; },
    .host_player_number = [] { return uint8_t{0}; },
    .change_map = [](uint16_t) { return int32_t{0}; },
    .load_level = [](int32_t) { return int32_t{0}; },
    .prepare_level = [] {},
    .setup_screen_mode = [](uint16_t) {},
    .clear_and_present_screen = [] {},
    .load_pointer_sprites = [] {},
    .load_person_sprites_low = [] {},
    .load_person_sprites_high = [] {},
    .build_person_texture_page = [] {},
    .use_high_resolution_view = [] {},
    .load_player_options = [] { return int32_t{-1}; },
    .save_player_options = [] { return int32_t{-1}; },
    .resources_missing = [] {},
};

}  // namespace

FrontEndHooks front_end_hooks = kNoFrontEndHooks;

// Drops all entries filled in since start-up, so they must be set again afterwards.
void reset_front_end_hooks() {
    front_end_hooks = kNoFrontEndHooks;
}

// Passes 0 loops; an endless sound has to call the hook itself with kLoopEndlessly, as the front
// end's background loop does.
void play_front_end_sample(uint16_t sample, uint8_t mode) {
    constexpr uint8_t kVolume = 127, kPan = 64;
    constexpr uint16_t kRate = 100;
    front_end_hooks.play_sample(0, sample, kVolume, kPan, kRate, 0, mode);
}
