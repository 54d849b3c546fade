// The launch: the random seed, the launch box, loading the mission's map and level, and the
// switch of palette, tables, screen mode and sprites to the mission's. Leaving the front end
// without a mission takes the same road without loading anything.
#include <cstdlib>
#include <cstring>

#include "frontend/bonus_game.h"
#include "frontend/calendar.h"
#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/network_launch.h"
#include "frontend/station_controls.h"
#include "frontend/widget_set.h"
#include "gfx/colour_tables_load.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "mission_ui/mission_frame.h"
#include "platform/host.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/missions.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "view/lighting.h"

namespace {

constexpr uint16_t kLaunchSample = 118;
constexpr int32_t kLaunchBoxFrames = 2000;  // far more than its text ever takes
constexpr uint32_t kWaitTicks = 500;        // five seconds
constexpr uint8_t kEveryPlayer = 0xFF;
// What the link's waits answer when Esc gives them up, and what the start's exchange answers
// when the host is gone.
constexpr int32_t kWaitGivenUp = -7;
constexpr int32_t kHostGone = -8;

bool is_mission(uint16_t mission) {
    return mission >= 1 && mission < mission_count;
}

uint8_t city_map(uint8_t city) {
    return city < city_count ? cities[city].map : 0;
}

// The mission of the chain that starts at `mission` and is played on the map; 0 when none.
uint16_t chain_mission_on_map(uint16_t mission, uint8_t map) {
    for (uint16_t steps = 0; is_mission(mission) && steps < mission_count; ++steps) {
        if (missions[mission].map == map) return mission;
        mission = missions[mission].next_mission;
    }
    return 0;
}

// The 1-based mission entry whose chain reaches the world map's city, or 0.
int16_t entry_for_city() {
    const uint8_t map = city_map(world_map_city);
    for (uint16_t i = 0; i < mission_list_count; ++i)
        if (chain_mission_on_map(mission_list[i].number, map)) return static_cast<int16_t>(i + 1);
    return 0;
}

bool is_playable_mission(uint16_t mission) {
    return is_mission(mission) && !is_empty_mission(missions[mission]);
}

// The first mission on the map of the network game's city, or mission 1 when none is. An
// empty slot of the missions file has map 0 and no level: it is never the city's mission.
uint16_t network_city_mission() {
    const uint8_t map = city_map(network_city);
    for (uint16_t m = 1; m < mission_count; ++m)
        if (missions[m].map == map && is_playable_mission(m)) return m;
    return 1;
}

// 1 while the session's table still holds this station and the host; without them the
// exchange would go on with no one to start the game: kDroppedFromSession when this station
// is gone from it (its host went on without it), kHostGone when the host is. A link whose table
// names no players says nothing.
int32_t still_in_session() {
    const uint8_t players = session_player_mask();
    if (players == 0) return 1;
    if (!(players >> local_player & 1u)) return kDroppedFromSession;
    return players >> host_player & 1u ? 1 : kHostGone;
}

// The exchange ended well: every station's record came (some may have been dropped).
bool exchange_completed(int32_t result) {
    return result == 1 || result == -1;
}

// The stations exchange their start records until the host's says the game has started (1).
// A host begun on the link set-up says so in its first; one started from the command line
// waits until every station's table holds every player. A lost host ends the exchange with
// kHostGone, this station's drop with kDroppedFromSession, a wait given up with kWaitGivenUp.
//
// A joining station that pressed Begin waits for the host's Begin for as long as the host is
// there: an exchange that timed out while the host was still heard (it advertises its
// session, or tells its stations of a locked one) only says that the host has not begun yet.
// The player ends the wait with Esc or the page's Close at any time.
int32_t exchange_start_records() {
    NetworkPlayerState& own = network_player_states[local_player % kMaxPlayers];
    const NetworkPlayerState& host = network_player_states[host_player % kMaxPlayers];
    for (;;) {
        put_own_controller_count(own);
        own.rest[kStationsSeenByte] = count_stations(session_player_mask());
        const int32_t r =
            front_end_hooks.exchange_turn_data(network_player_states, sizeof(NetworkPlayerState));
        if (r == kWaitGivenUp) return r;
        const bool host_waits = r == kHostGone && front_end_hooks.host_heard_in_exchange() == 1;
        const int32_t in_session = still_in_session();
        if (host_waits && in_session == 1) continue;
        if (in_session != 1) return in_session;
        if (!exchange_completed(r)) return kHostGone;
        if (host.state_code == kNetworkStateStarted) return 1;
    }
}

// The host gives the seed and its mission choice in its record; every station takes both
// from it, so that all play one mission whatever city each station's own front end holds.
// The exchange's result: 1 when the game starts.
int32_t exchange_network_seed() {
    NetworkPlayerState& host = network_player_states[host_player % kMaxPlayers];
    if (front_end_hooks.own_player_number() == host_player) {
        host.random_seed = calendar_seconds();
        put_chosen_mission(host, network_city_mission());
        put_host_choices(host, true);
        // A link whose table names no players names none here either.
        put_game_players(host, session_player_mask());
    } else {
        // What the table held of an earlier game says nothing of this one.
        host.state_code = 0;
    }
    if (const int32_t r = exchange_start_records(); r != 1) return r;
    // Stations may have joined since this station's Begin: the game's players are the host's,
    // less any the exchange dropped.
    take_session_player_names();
    take_game_players(host, session_player_mask());
    // The players taking part are marked only after the launch: every record's count is
    // taken; that of a player not in the game fields no agent.
    take_controller_counts(network_player_states, kEveryPlayer);
    random_seed = host.random_seed;
    take_host_choices(host);
    // A record that names no mission of this station's missions file plays the first.
    current_mission = is_playable_mission(chosen_mission(host)) ? chosen_mission(host) : 1;
    open_missions[1] = static_cast<int16_t>(current_mission);
    open_missions[2] = 0;
    open_mission_results[1] = open_mission_results[2] = 0;
    return 1;
}

// While a station that pressed Begin waits for the others, the network page's Close still
// works: it gives the wait up, as Esc does.
bool network_page_closed() {
    if (front_end_screen != SCREEN_SYSTEM_MENU || system_menu_page != kNetworkPage || !left_pressed)
        return false;
    const MenuButton& close = widgets.network_page_buttons[1];
    if (!is_press_in_box(close.x, close.y, close.w, close.h)) return false;
    left_pressed = 0;
    return true;
}

void show_launch_box() {
    MenuTextBox& box = widgets.launch_box;
    for (int32_t frame = 0; frame < kLaunchBoxFrames && !(box.state & kTextBoxTextFrozen);
         ++frame) {
        restore_background();
        reset_text_pool();
        if (shortcut_applies(box.state, false)) box.state |= kWidgetFinish;
        draw_menu_text_box(box);
        flush_menu_draw_list();
        present_frame();
        if (host_quit_requested()) break;
    }
    box.state = kWidgetRestart;
    wait_for_sample_end(kLaunchSample);
}

void load_network_mission() {
    forget_earlier_play();
    if (is_playable_mission(current_mission)) {
        front_end_hooks.change_map(missions[current_mission].map);
        front_end_hooks.load_level(-missions[current_mission].level);
    }
    set_up_network_players();
}

// The mission is named before its level is loaded and prepared: the preparation sets the
// objectives of the current mission back to unmet, and with the last mission's number still
// current the new one would start with whatever that one met.
void load_campaign_mission() {
    load_mission_name(selected_mission());
    current_mission = chain_mission_on_map(selected_mission(), city_map(world_map_city));
    forced_mission_result = 0;
    front_end_hooks.change_map(city_map(world_map_city));
}

void load_mission() {
    display_state = DISPLAY_STATE_MISSION;
    if (network_game)
        load_network_mission();
    else
        load_campaign_mission();
    mission_status = 0;
    distance_shading = 1;
    level_running = 1;
    if (!network_game && world_map_city < city_count && cities[world_map_city].level != 0)
        front_end_hooks.load_level(-cities[world_map_city].level);
}

void clear_screen_buffer() {
    if (back_buffer) std::memset(back_buffer, 0, kBackgroundBytes);
}

void switch_to_mission_screen() {
    clear_screen_buffer();
    front_end_hooks.build_person_texture_page();
    clear_screen_buffer();
    front_end_hooks.clear_and_present_screen();
    present_frame();
    load_palette_from("qdata/pal.pal");
    if (palette) set_palette(palette);
    if (!high_resolution_mission)
        front_end_hooks.setup_screen_mode(MODE_320_200_8);
    else
        front_end_hooks.use_high_resolution_view();
    load_colour_tables();
    load_ghost_table_symmetric(palette, kViewGhostPercent, "data/vntghost.tab");
}

void start_campaign_mission() {
    for (auto& name : player_names) name[0] = 0;
    const size_t length = strnlen(player_name, kPlayerNameBytes);
    std::memcpy(player_names[0], player_name, length);
    if (length < kPlayerNameBytes) player_names[0][length] = 0;
    if (MissionStats* stats = current_mission_stats()) {
        stats->last_days = stats->last_hours = 0;
        std::memset(stats->counts, 0, sizeof stats->counts);
        stats->agents_lost = stats->persuasions = 0;
    }
    account_mission_time(1);
    if (world_map_city < city_count) cities[world_map_city].flags &= ~CITY_MISSION;
}

void start_mission_play() {
    front_end_hooks.load_pointer_sprites();
    if (high_resolution_mission)
        front_end_hooks.load_person_sprites_high();
    else
        front_end_hooks.load_person_sprites_low();
    front_end_hooks.prepare_level();
    front_end_hooks.open_launch_film();
    if (network_game)
        start_network_world(front_end_hooks.transport_kind());
    else
        start_campaign_mission();
    left_button = left_pressed = 0;
}

}  // namespace

uint32_t calendar_seconds() {
    DateRecord date{};
    TimeRecord time{};
    get_date(&date);
    get_time(&time);
    // Days since 1970-01-01 of the civil date.
    const int32_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t year_of_era = y - era * 400;
    const int32_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    const int32_t day_of_year = (153 * month + 2) / 5 + date.day - 1;
    const int32_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    const int64_t days = int64_t{era} * 146097 + day_of_era - 719468;
    return static_cast<uint32_t>(days * 86400 + time.hour * 3600 + time.minute * 60 + time.second);
}

int32_t front_end_link_idle() {
    present_frame();
    host_wait_frame();
    return key_table[KEY_ESC] || network_page_closed() ? kWaitGivenUp : 0;
}

void wait_for_sample_end(uint16_t sample) {
    const uint32_t start = get_ticks();
    while (front_end_hooks.is_sample_playing(0, sample) && get_ticks() - start < kWaitTicks &&
           !host_quit_requested())
        present_frame();
}

void run_launch_sequence() {
    const bool launching = launch_mission;
    // The world map offers only cities with a mission; should none match, nothing launches.
    if (launching && !network_game) {
        mission_stats_slot = entry_for_city();
        if (mission_stats_slot == 0) {
            launch_mission = leave_front_end = 0;
            return;
        }
    }
    if (launching && network_game) {
        // Without its host the game cannot begin: the station is back on the link set-up.
        if (const int32_t r = exchange_network_seed(); r != 1) {
            launch_mission = leave_front_end = 0;
            network_start_failed(r == kWaitGivenUp          ? SessionOut::kGivenUp
                                 : r == kDroppedFromSession ? SessionOut::kDropped
                                                            : SessionOut::kHostLeft);
            return;
        }
    } else {
        random_seed = calendar_seconds();
    }
    seed_bonus_random(random_seed);
    set_pointer_sprite(nullptr);
    load_world_map_background();
    play_front_end_sample(kLaunchSample, kSamplePlayRestart);
    show_launch_box();
    if (launching) {
        load_mission();
    } else {
        set_pointer_sprite(front_end_sprite(FRONT_POINTER_BANK, 1));
        display_state = DISPLAY_STATE_WORLD;
    }
    front_end_state = FRONT_END_RETURNING;
    reload_background = 1;
    switch_to_mission_screen();
    if (launching) start_mission_play();
    leave_front_end = launch_mission = reload_background = 0;
    front_end_hooks.set_link_wait_hooks(nullptr);
    front_end_hooks.stop_sample(0, kFrontEndLoopSample);
}
