// The front end's first entry, and its return from a mission (or from a network game).
#include <cstdio>
#include <cstring>

#include "frontend/calendar.h"
#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/network_launch.h"
#include "frontend/network_setup.h"
#include "frontend/roster.h"
#include "frontend/station_controls.h"
#include "frontend/widget_set.h"
#include "gfx/colour_tables_load.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "mission_ui/front_end_scanner.h"
#include "mission_ui/mission_frame.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"

namespace {

constexpr uint16_t kMouseAndKeyboard = 1;
constexpr int32_t kDebriefTitle = 374;

// A front-end file that is there but damaged has been named with its reason: the front end is
// not shown in wrong colours or without its cities. One that is missing leaves the tables,
// palette or cities as they were, which is said at the first entry.
enum MissingNote { kNoShades, kNoPalette, kNoCities, kMissingNotes };
constexpr const char* kMissingNoteTexts[kMissingNotes] = {
    "data/bgtables.dat is missing; the front end keeps the game's shade table",
    "data/s-proj.pal is missing; the front end keeps the game's palette",
    "data/cities.dat is missing; the world map has no cities",
};
bool missing_noted[kMissingNotes] = {};

void refuse_when_damaged(int32_t result, MissingNote note) {
    if (result < 0) front_end_hooks.resources_missing();
    if (result == 0 && !missing_noted[note]) {
        missing_noted[note] = true;
        std::fprintf(stderr, "game: %s.\n", kMissingNoteTexts[note]);
    }
}

void load_colour_tables_of_front_end() {
    refuse_when_damaged(load_shade_table("data/bgtables.dat"), kNoShades);
    // Missing, the ghost table is made from the palette: nothing is lost.
    if (make_ghost_table(palette, kFrontEndGhostPercent, "data/startgho.dat") < 0)
        front_end_hooks.resources_missing();
}

void show_front_end_palette() {
    refuse_when_damaged(load_palette_from("data\\s-proj.pal"), kNoPalette);
    for (int i = 0; i < 2; ++i) front_end_hooks.clear_and_present_screen();
    if (palette) set_palette(palette);
    load_world_map_background();
}

// The sounds and the link that go with the front end being shown.
void start_front_end_loop() {
    front_end_hooks.set_link_wait_hooks(front_end_link_idle);
    modem_config_loaded = front_end_hooks.read_modem_config() == 1;
    front_end_hooks.play_sample(0, kFrontEndLoopSample, 127, 64, 100, kLoopEndlessly,
                                kSamplePlayRestart);
}

void give_every_player_the_mouse() {
    for (Player& player : players) {
        std::memcpy(&player.agent_controls[0][kAgentControlWordByte], &kMouseAndKeyboard,
                    sizeof kMouseAndKeyboard);
    }
}

void show_debrief(uint8_t screen) {
    front_end_screen = screen;
    widgets.title_box.text = game_text(kDebriefTitle);
    screen_changed = 1;
}

// Research never advances in this game: the debrief reports no change.
void account_research() {
    debrief_weapon_changes = 0;
    debrief_mod_changes = 0;
    debrief_change_count = 0;
}

void return_to_campaign() {
    account_mission_time(0);
    briefing_city = kNothing;
    const bool entry_selected = mission_stats_slot > 0 && mission_stats_slot <= mission_list_count;
    if (entry_selected) debrief_ref = mission_list[mission_stats_slot - 1].ref;
    if (mission_status != 0 && mission_status != 2) {
        if (entry_selected) {
            mission_stats[0] = mission_stats[mission_stats_slot];
            remove_message(static_cast<uint16_t>(mission_stats_slot - 1), MESSAGE_BRIEFING);
        }
        mission_stats_slot = 0;
        world_map_message = 0;
        if (world_map_city < city_count) cities[world_map_city].flags &= ~CITY_MISSION;
    } else {
        world_map_message = static_cast<uint16_t>(mission_stats_slot);
    }
    if (campaign_lost) {
        // As when the campaign is given up: the start menu shows a new one's money and date.
        reset_campaign();
        front_end_screen = SCREEN_START_MENU;
        campaign_lost = 0;
        return;
    }
    account_research();
    show_debrief(SCREEN_DEBRIEF);
}

// A network game ends in a fresh single-player campaign.
void return_from_network_game() {
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    become_local_player(0);
    widgets.link_buttons[0].text = game_text(385);
    widgets.link_buttons[0].state = kWidgetRestart;
    widgets.link_buttons[1].text = game_text(386);
    credits = start_credits = kStartingCredits;
    credits_spent = 0;
    network_tech_level = kNetworkStartTechLevel;
    network_money = kNetworkStartMoney;
    network_city = world_map_city = kNothing;
    network_options = kNetworkStartOptions;
    new_roster();
    reset_research();
    load_missions(0);
    debrief_change_count = 0;
    account_mission_time(0);
    reset_link_setup();
    restore_single_play_game_type();
    return_to_single_play();
    show_debrief(SCREEN_NETWORK_DEBRIEF);
}

}  // namespace

void return_to_single_play() {
    network_game = 0;
    become_local_player(0);
    host_player = 0;
    session_player_count = 1;
    active_players = 1;
}

void perform_first_entry() {
    give_every_player_the_mouse();
    front_end_mode = FRONT_END_MODE_CAMPAIGN;
    if (load_front_end_resources() != 1) return;
    credits = kStartingCredits;
    load_colour_tables_of_front_end();
    create_front_end_widgets();
    layout_agent_pods();
    local_player_record().chosen_agents = kAllFourAgents;
    refuse_when_damaged(load_cities(), kNoCities);
    load_city_texts();
    front_end_screen = network_game ? SCREEN_NEW_GAME : SCREEN_START_MENU;
    front_end_state = FRONT_END_RUNNING;
    show_front_end_palette();
    set_game_date(2, 6, 74);
    setup_front_end_scanner();
    start_front_end_loop();
}

void return_from_mission() {
    if (network_game)
        return_from_network_game();
    else
        return_to_campaign();
    load_colour_tables_of_front_end();
    if (load_front_end_resources() != 1) return;
    load_item_texts();
    load_city_texts();
    front_end_state = FRONT_END_RUNNING;
    set_pointer_hotspot(0, 0);
    refresh_option_button_labels();
    show_front_end_palette();
    setup_front_end_scanner();
    if (has_new_messages())
        play_front_end_sample(static_cast<uint16_t>(kNewMailSample + game_random() % 3),
                              kSamplePlayRestart);
    start_front_end_loop();
}
