// Calls from the front end up into what is built above it: sound and films, the network
// transport, and the shell's level loading and screen set-up. Start-up fills the entries in;
// until then each one does the least that lets the front end run (no sound, no link, nothing
// loaded), so that the front end can be driven alone.
#pragma once

#include <cstdint>

#include "frontend/front_end_network.h"

struct FrontEndHooks {
    // Sound. Front-end sounds use owner 0, volume 127, pan 64 and rate 100.
    void (*play_sample)(int32_t owner, uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate,
                        int8_t loops, uint8_t mode);
    void (*stop_sample)(int32_t owner, uint16_t sample);
    // The master volumes 0 .. 127 of the samples, the music and the CD.
    void (*set_sound_master_volume)(int32_t volume);
    void (*set_music_master_volume)(int32_t volume);
    void (*set_cd_volume)(uint8_t volume);
    bool (*is_sample_playing)(int32_t owner, uint16_t sample);  // default: never playing
    // Films: the equipment animation of a weapon or mod, and the launch's film with its
    // first frame shown.
    void (*open_equipment_fli)(int32_t animation);
    void (*open_launch_film)();
    // The briefing entry's film, and the next frame of a film of the play type: 1 when it had
    // ended (nothing shown), else 0.
    void (*open_net_fli)(uint8_t number);
    int32_t (*play_fli_frame)(int32_t type);
    // The body picture's animation of the file named, with the play type of a part (3) or of
    // the looping whole figure (8).
    void (*open_panel_fli)(const char* name, int32_t type);

    // The network transport. Results as the transport gives them: 1 done, -1 failed, -7 a
    // wait aborted through a wait hook.
    // Sets the transport's wait hooks (all but the player-removed one) to the function, or
    // to none.
    void (*set_link_wait_hooks)(int32_t (*idle)());
    int32_t (*read_modem_config)();  // 1 when read
    uint8_t (*own_player_number)();
    uint8_t (*session_player_count)();
    uint8_t (*transport_kind)();
    int32_t (*exchange_turn_data)(void* table, int32_t entry_size);
    // 1 when the host was heard during the last exchange (it still advertises its session),
    // though the exchange may have brought no table from it.
    int32_t (*host_heard_in_exchange)();
    // The kinds of link this machine offers: bit k for TransportKind k.
    uint32_t (*offered_transports)();
    int32_t (*open_transport)(TransportConfig* config);
    void (*close_transport)();
    int32_t (*host_session)(SessionInfo* info, const char* player_name);
    int32_t (*join_session)(SessionInfo* info, const char* player_name);
    // Fills up to `count` records with the sessions heard; the number filled.
    int32_t (*list_sessions)(SessionInfo* infos, int32_t count);
    // The host's service of its session in every front-end frame, where nothing is exchanged
    // before Begin: it tells its stations it is there and takes every station that asks to join.
    void (*poll_session)();
    // A station that joined a session hears its host in every front-end frame, so that its
    // table of players follows the host's: 1 while it is in the session; once it is out,
    // kDroppedFromSession when its host dropped it, anything else when its host left.
    int32_t (*hear_session_host)();
    // 0 none, 1 in a session, 2 locked (no more joins).
    int32_t (*session_state)();
    void (*lock_session)();
    void (*unlock_session)();
    // The station leaves the session it is in, if any.
    void (*leave_session)();
    // Called every front-end frame while a link is open: a station whose clock runs faster
    // than real time (no display) keeps it beside the others'.
    void (*keep_link_time)();
    // Player p's name into a buffer of kPlayerNameBytes; 1 when the player is there.
    int32_t (*session_player_name)(char* buffer, uint8_t player);
    uint8_t (*host_player_number)();

    // The shell: loading the mission, the screen mode and the banks that go with it.
    int32_t (*change_map)(uint16_t map);
    int32_t (*load_level)(int32_t level);
    void (*prepare_level)();
    void (*setup_screen_mode)(uint16_t mode);
    void (*clear_and_present_screen)();
    void (*load_pointer_sprites)();
    void (*load_person_sprites_low)();
    void (*load_person_sprites_high)();
    // The 3D view: the people's texture page, and the view of a high-resolution mission
    // (zoom 400, 30 by 30 cells).
    void (*build_person_texture_page)();
    void (*use_high_resolution_view)();

    // The player's settings for player_name, read and applied (the new game's start).
    int32_t (*load_player_options)();
    // Writes them to the settings file of player_name; 1 when written.
    int32_t (*save_player_options)();

    // A file the front end cannot run without is missing or damaged (already reported).
    void (*resources_missing)();
};

extern FrontEndHooks front_end_hooks;

// Puts every entry back to its default.
void reset_front_end_hooks();

// The play types of the front end's films.
inline constexpr int32_t kFliEquipment = 2;
inline constexpr int32_t kFliNet = 9;

// The front end's sounds: once (mode 1), once unless playing (mode 2), restarted (mode 3).
inline constexpr uint8_t kSamplePlayNew = 1;
inline constexpr uint8_t kSamplePlayOnce = 2;
inline constexpr uint8_t kSamplePlayRestart = 3;
inline constexpr int8_t kLoopEndlessly = -1;
void play_front_end_sample(uint16_t sample, uint8_t mode);
