// Every call a lower subsystem makes up into a higher one goes through a table that the game's
// start-up fills in; an entry left at its default is a part of the game that never reaches the
// player. After the same start-up the program's entry runs, no entry may still be its default
// but the few named below.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "audio/audio_hooks.h"
#include "frontend/campaign_chain.h"
#include "frontend/campaign_hooks.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_texts.h"
#include "mission_ui/chat_lines.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_overlays.h"
#include "mission_ui/mission_ui_hooks.h"
#include "nav/nav_hooks.h"
#include "net/packet_applier.h"
#include "net/turn_exchange.h"
#include "platform/host.h"
#include "shell/data_file_hooks.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/world_hooks.h"
#include "sim/objectives.h"
#include "sim/sim_hooks.h"
#include "tests/shell/start_up_fixture.h"
#include "view/view_hooks.h"

namespace {

using AnyCall = void (*)();

// One entry of a table, known by its name and its byte offset. The offset lets a single routine
// walk tables of different types without knowing the signatures of their calls.
struct Entry {
    const char* name;
    size_t offset;
};

// The member is given once and yields both parts: its spelling becomes the name in the report and
// offsetof gives its place. A member that is renamed or removed stops the build here, so a list
// cannot keep an old name.
#define ENTRY(Table, member)             \
    Entry {                              \
#member, offsetof(Table, member) \
    }

// The entries that may stay at their defaults after start-up, each with its reason: their
// defaults are not stand-ins but the calls themselves.
struct Exemption {
    // Written as "table.entry" and compared letter for letter, so it has to match the table name
    // passed to collect() and the member's spelling.
    const char* entry;
    const char* reason;
};
// The list is checked both ways. An entry left at its default and not named here fails the test,
// and so does an entry named here that start-up has filled.
constexpr Exemption kLeftAtDefault[] = {
    {"mission_ui_hooks.update_mission_status",
     "its default is the objectives' own watch; the entry exists so that tests decide missions"},
    {"mission_ui_hooks.failed_objective_index", "its default is the objectives' own record"},
    {"mission_ui_hooks.ticker_text", "its default is the objectives' own banner text"},
};

bool exempt(const std::string& entry) {
    for (const Exemption& e : kLeftAtDefault)
        if (entry == e.entry) return true;
    return false;
}

// SetUp() puts the tables back to their defaults and copies them, start() from the base fixture
// runs the start-up, and collect() then compares each live table with its copy. What is still
// equal ends up in at_default_, which the test holds against the exemptions.
class HookWiringTest : public StartUpTest {
  protected:
    // Every table back to its defaults, as a fresh process has them, and a copy kept.
    void SetUp() override {
        // The base goes first, so that anything its set-up puts into a table is wiped by the
        // resets below and is not copied as a default.
        StartUpTest::SetUp();
        // The tables are globals and may still be filled from an earlier test in the same process.
        // Copied in that state, the real calls would pass for defaults, and a start-up that fills
        // in the same calls again would be reported as leaving them out.
        reset_sim_hooks();
        reset_navigation_hooks();
        reset_view_hooks();
        reset_world_service_hooks();
        reset_data_file_hooks();
        reset_mission_ui_hooks();
        reset_overlay_hooks();
        reset_ticker_score_source();
        reset_front_end_hooks();
        reset_campaign_hooks();
        reset_audio_hooks();
        reset_packet_applier_calls();
        reset_turn_exchange_calls();
        // The values are placed by position, so their order must be that of the members of
        // Defaults. A new table needs a reset above, a member there, a value here and a collect()
        // call in the test.
        defaults_ = {sim_hooks,          nav_hooks,        view_hooks,    world_service_hooks,
                     data_file_hooks,    mission_ui_hooks, overlay_hooks, ticker_score_source,
                     front_end_hooks,    campaign_hooks,   audio_hooks,   packet_applier_calls,
                     turn_exchange_calls};
    }

    // The entries of a table still holding their defaults, as "table.entry"; a table whose
    // entries are not all named fails.
    template <class Table>
    void collect(const char* table, const Table& live, const Table& defaults,
                 const std::vector<Entry>& entries) {
        // Holds as long as each entry is as wide as one function pointer. With 8-byte pointers the
        // 36 entries listed for sim_hooks must fill 288 bytes; an entry added to the table but not
        // to the list makes the sizes differ. The check does not stop the test, so the remaining
        // tables are still walked and reported.
        EXPECT_EQ(entries.size() * sizeof(AnyCall), sizeof(Table))
            << table << ": every entry of the table must be walked";
        for (const Entry& e : entries) {
            // Both objects are read as plain bytes because the entries have different signatures
            // and cannot be compared through one pointer type. The same offset serves the live
            // table and its copy, as both are of type Table.
            const auto* now = reinterpret_cast<const unsigned char*>(&live) + e.offset;
            const auto* was = reinterpret_cast<const unsigned char*>(&defaults) + e.offset;
            // Equal bytes mean that the entry still holds the very pointer that was copied in
            // SetUp(). An entry that start-up fills with its default again therefore counts as not
            // filled.
            if (std::memcmp(now, was, sizeof(AnyCall)) == 0)
                at_default_.insert(std::string(table) + "." + e.name);
        }
    }

    // Holds the tables by value, so start-up can change the live ones without touching what they
    // are compared with.
    struct Defaults {
        SimHooks sim;
        NavigationHooks nav;
        ViewHooks view;
        WorldServiceHooks world;
        DataFileHooks data_files;
        MissionUiHooks mission_ui;
        OverlayHooks overlays;
        TickerScoreSource ticker;
        FrontEndHooks front_end;
        CampaignHooks campaign;
        AudioHooks audio;
        PacketApplierCalls packets;
        TurnExchangeCalls exchange;
    } defaults_{};
    // Gathers entries from all the tables walked in a test. The table's name is part of the key
    // because entry names repeat: play_sample, for one, occurs in five of the tables.
    std::set<std::string> at_default_;
};

TEST_F(HookWiringTest, StartUpLeavesNoCallAtItsDefault) {
    // Has to come after SetUp() has taken its copies and before the first collect(), since it is
    // the step whose effect is measured.
    start();
    // The order of the entries in a list does not matter, since each carries its own offset. What
    // counts is that the list is complete and that ENTRY names the same type as the table passed
    // in.
    collect(
        "sim_hooks", sim_hooks, defaults_.sim,
        {ENTRY(SimHooks, play_sound_at),         ENTRY(SimHooks, stop_sample),
         ENTRY(SimHooks, stop_sample_looping),   ENTRY(SimHooks, update_sound_volume_by_distance),
         ENTRY(SimHooks, create_sound_emitter),  ENTRY(SimHooks, add_view_light),
         ENTRY(SimHooks, clear_scanner_map),     ENTRY(SimHooks, reshade_scanner_area),
         ENTRY(SimHooks, count_class_kill),      ENTRY(SimHooks, count_player_kill),
         ENTRY(SimHooks, count_lost_agent),      ENTRY(SimHooks, is_sample_playing),
         ENTRY(SimHooks, play_person_sound),     ENTRY(SimHooks, update_positional_sounds),
         ENTRY(SimHooks, animate_textures),      ENTRY(SimHooks, run_light_commands),
         ENTRY(SimHooks, remove_dynamic_lights), ENTRY(SimHooks, add_dynamic_light),
         ENTRY(SimHooks, camera_follow_thing),   ENTRY(SimHooks, move_camera_target),
         ENTRY(SimHooks, draw_world_circle),     ENTRY(SimHooks, show_crowded_cell),
         ENTRY(SimHooks, end_thermal_view),      ENTRY(SimHooks, create_player_agents),
         ENTRY(SimHooks, request_danger_music),  ENTRY(SimHooks, release_key),
         ENTRY(SimHooks, camera_point),          ENTRY(SimHooks, draw_world_line),
         ENTRY(SimHooks, set_camera_follow),     ENTRY(SimHooks, turn_camera),
         ENTRY(SimHooks, camera_zoom),           ENTRY(SimHooks, raise_danger_music),
         ENTRY(SimHooks, is_key_held),           ENTRY(SimHooks, play_sample),
         ENTRY(SimHooks, count_persuasion),      ENTRY(SimHooks, count_player_persuasion)});
    // Entries such as screen_mode or colour_red are walked like the others: the comparison needs
    // their width and offset, not what they are used for.
    collect(
        "nav_hooks", nav_hooks, defaults_.nav,
        {ENTRY(NavigationHooks, check_col_vect_clear), ENTRY(NavigationHooks, trace_flyable_line),
         ENTRY(NavigationHooks, trace_drivable_line), ENTRY(NavigationHooks, point_in_command_area),
         ENTRY(NavigationHooks, make_person_run), ENTRY(NavigationHooks, texture_walk_kind),
         ENTRY(NavigationHooks, draw_world_line), ENTRY(NavigationHooks, draw_world_arrow),
         ENTRY(NavigationHooks, draw_box), ENTRY(NavigationHooks, screen_mode),
         ENTRY(NavigationHooks, shift_state), ENTRY(NavigationHooks, developer_bars),
         ENTRY(NavigationHooks, colour_red), ENTRY(NavigationHooks, colour_green),
         ENTRY(NavigationHooks, colour_blue)});
    collect("view_hooks", view_hooks, defaults_.view,
            {ENTRY(ViewHooks, play_film_frame), ENTRY(ViewHooks, draw_mission_overlays),
             ENTRY(ViewHooks, draw_player_name_label), ENTRY(ViewHooks, draw_screen_text)});
    collect(
        "world_service_hooks", world_service_hooks, defaults_.world,
        {ENTRY(WorldServiceHooks, init_person), ENTRY(WorldServiceHooks, person_kind_speed),
         ENTRY(WorldServiceHooks, person_anim_start), ENTRY(WorldServiceHooks, find_anim_tmap)});
    collect("data_file_hooks", data_file_hooks, defaults_.data_files,
            {ENTRY(DataFileHooks, reset_bonus_game), ENTRY(DataFileHooks, clear_mission_stats)});
    // Of the 35 entries here three are exempt, so start-up has to fill the other 32. The table
    // name in quotes must stay as it is, because the exemptions are looked up under it.
    collect("mission_ui_hooks", mission_ui_hooks, defaults_.mission_ui,
            {ENTRY(MissionUiHooks, update_mission_status),
             ENTRY(MissionUiHooks, restore_3d_store),
             ENTRY(MissionUiHooks, end_mission),
             ENTRY(MissionUiHooks, restart_mission),
             ENTRY(MissionUiHooks, restart_recording),
             ENTRY(MissionUiHooks, record_local_packet),
             ENTRY(MissionUiHooks, play_back_local_packet),
             ENTRY(MissionUiHooks, confirm_critical_action),
             ENTRY(MissionUiHooks, setup_screen_mode),
             ENTRY(MissionUiHooks, load_person_sprites),
             ENTRY(MissionUiHooks, set_sound_master_volume),
             ENTRY(MissionUiHooks, set_music_master_volume),
             ENTRY(MissionUiHooks, set_cd_volume),
             ENTRY(MissionUiHooks, play_sample),
             ENTRY(MissionUiHooks, is_sample_playing),
             ENTRY(MissionUiHooks, stop_sample),
             ENTRY(MissionUiHooks, stop_all_samples),
             ENTRY(MissionUiHooks, mute_world_sounds),
             ENTRY(MissionUiHooks, update_danger_music),
             ENTRY(MissionUiHooks, danger_music_on),
             ENTRY(MissionUiHooks, set_music_volume),
             ENTRY(MissionUiHooks, stop_cd_audio),
             ENTRY(MissionUiHooks, play_mission_cd_track),
             ENTRY(MissionUiHooks, pin_playing_samples),
             ENTRY(MissionUiHooks, pump_modal_frame),
             ENTRY(MissionUiHooks, set_effect_detail),
             ENTRY(MissionUiHooks, language_text),
             ENTRY(MissionUiHooks, draw_game_text),
             ENTRY(MissionUiHooks, game_text_width),
             ENTRY(MissionUiHooks, game_text_height),
             ENTRY(MissionUiHooks, mission_name),
             ENTRY(MissionUiHooks, mission_end_delay),
             ENTRY(MissionUiHooks, save_screenshot),
             ENTRY(MissionUiHooks, failed_objective_index),
             ENTRY(MissionUiHooks, ticker_text)});
    collect("overlay_hooks", overlay_hooks, defaults_.overlays,
            {ENTRY(OverlayHooks, set_pointer_shape), ENTRY(OverlayHooks, play_sample)});
    collect("ticker_score_source", ticker_score_source, defaults_.ticker,
            {ENTRY(TickerScoreSource, kills), ENTRY(TickerScoreSource, team)});
    // The longest of the lists, with 46 entries. A new member of FrontEndHooks has to be added
    // here as well, or the size check in collect() fails before anything is said about its wiring.
    collect("front_end_hooks", front_end_hooks, defaults_.front_end,
            {ENTRY(FrontEndHooks, play_sample),
             ENTRY(FrontEndHooks, stop_sample),
             ENTRY(FrontEndHooks, set_sound_master_volume),
             ENTRY(FrontEndHooks, set_music_master_volume),
             ENTRY(FrontEndHooks, set_cd_volume),
             ENTRY(FrontEndHooks, is_sample_playing),
             ENTRY(FrontEndHooks, open_equipment_fli),
             ENTRY(FrontEndHooks, open_launch_film),
             ENTRY(FrontEndHooks, open_net_fli),
             ENTRY(FrontEndHooks, play_fli_frame),
             ENTRY(FrontEndHooks, open_panel_fli),
             ENTRY(FrontEndHooks, set_link_wait_hooks),
             ENTRY(FrontEndHooks, read_modem_config),
             ENTRY(FrontEndHooks, own_player_number),
             ENTRY(FrontEndHooks, session_player_count),
             ENTRY(FrontEndHooks, transport_kind),
             ENTRY(FrontEndHooks, exchange_turn_data),
             ENTRY(FrontEndHooks, host_heard_in_exchange),
             ENTRY(FrontEndHooks, offered_transports),
             ENTRY(FrontEndHooks, open_transport),
             ENTRY(FrontEndHooks, close_transport),
             ENTRY(FrontEndHooks, host_session),
             ENTRY(FrontEndHooks, join_session),
             ENTRY(FrontEndHooks, list_sessions),
             ENTRY(FrontEndHooks, poll_session),
             ENTRY(FrontEndHooks, hear_session_host),
             ENTRY(FrontEndHooks, session_state),
             ENTRY(FrontEndHooks, lock_session),
             ENTRY(FrontEndHooks, unlock_session),
             ENTRY(FrontEndHooks, leave_session),
             ENTRY(FrontEndHooks, keep_link_time),
             ENTRY(FrontEndHooks, session_player_name),
             ENTRY(FrontEndHooks, host_player_number),
             ENTRY(FrontEndHooks, change_map),
             ENTRY(FrontEndHooks, load_level),
             ENTRY(FrontEndHooks, prepare_level),
             ENTRY(FrontEndHooks, setup_screen_mode),
             ENTRY(FrontEndHooks, clear_and_present_screen),
             ENTRY(FrontEndHooks, load_pointer_sprites),
             ENTRY(FrontEndHooks, load_person_sprites_low),
             ENTRY(FrontEndHooks, load_person_sprites_high),
             ENTRY(FrontEndHooks, build_person_texture_page),
             ENTRY(FrontEndHooks, use_high_resolution_view),
             ENTRY(FrontEndHooks, load_player_options),
             ENTRY(FrontEndHooks, save_player_options),
             ENTRY(FrontEndHooks, resources_missing)});
    collect("campaign_hooks", campaign_hooks, defaults_.campaign,
            {ENTRY(CampaignHooks, stop_cd_audio), ENTRY(CampaignHooks, stop_all_samples),
             ENTRY(CampaignHooks, fade_music), ENTRY(CampaignHooks, play_result_movie),
             ENTRY(CampaignHooks, start_next_mission), ENTRY(CampaignHooks, fade_map_border),
             ENTRY(CampaignHooks, play_movie), ENTRY(CampaignHooks, set_game_sound_bank),
             ENTRY(CampaignHooks, release_cached_samples),
             ENTRY(CampaignHooks, pin_playing_samples), ENTRY(CampaignHooks, start_flyby),
             ENTRY(CampaignHooks, draw_flyby), ENTRY(CampaignHooks, restart_recording)});
    collect("audio_hooks", audio_hooks, defaults_.audio,
            {ENTRY(AudioHooks, setup_screen_mode), ENTRY(AudioHooks, clear_and_present_screen),
             ENTRY(AudioHooks, reset_movie_memory)});
    // These calls and the turn exchange's below are part of the same rule as the hooks: a default
    // left in either table is reported under the table's name.
    collect(
        "packet_applier_calls", packet_applier_calls, defaults_.packets,
        {ENTRY(PacketApplierCalls, exchange_turn_packets),
         ENTRY(PacketApplierCalls, edit_chat_line), ENTRY(PacketApplierCalls, announce),
         ENTRY(PacketApplierCalls, play_sample), ENTRY(PacketApplierCalls, restart_order_marker),
         ENTRY(PacketApplierCalls, leave_network_game), ENTRY(PacketApplierCalls, player_left),
         ENTRY(PacketApplierCalls, link_is_ipx)});
    collect("turn_exchange_calls", turn_exchange_calls, defaults_.exchange,
            {ENTRY(TurnExchangeCalls, stop_sounds), ENTRY(TurnExchangeCalls, restart_level),
             ENTRY(TurnExchangeCalls, read_recorded_packet),
             ENTRY(TurnExchangeCalls, record_packet), ENTRY(TurnExchangeCalls, player_dropped)});

    // The names are gathered first and checked once, so a single failure lists all the calls that
    // were left out instead of stopping at the first.
    std::vector<std::string> unwired;
    for (const std::string& entry : at_default_)
        if (!exempt(entry)) unwired.push_back(entry);
    EXPECT_TRUE(unwired.empty()) << "left at their defaults: " << testing::PrintToString(unwired);
    // An exemption that start-up now fills is stale and goes from the list.
    for (const Exemption& e : kLeftAtDefault)
        EXPECT_TRUE(at_default_.count(e.entry)) << e.entry << " is filled now: " << e.reason;
}

// The objectives reach the open missions and their results through open_mission_slots. After
// start-up both must be the front end's own, or the two sides would be working from different
// lists.
TEST_F(HookWiringTest, TheObjectivesSeeTheFrontEndsOpenMissions) {
    start();
    EXPECT_EQ(open_mission_slots.missions, open_missions);
    EXPECT_EQ(open_mission_slots.results, open_mission_results);
}

// The window closed while a loop holds the frame loop up (the pause panel): the held frame
// tells the loop to end, as the frame loop would.
TEST_F(HookWiringTest, AClosedWindowEndsTheHeldLoops) {
    start();
    // Starts from 0, so that the 1 found at the end can only have been set after this point.
    quit_game = 0;
    // The request alone is not what the held loop looks at. It has to be pending when the frame is
    // pumped, and pump_modal_frame() turns it into quit_game.
    host_request_quit();
    mission_ui_hooks.pump_modal_frame();
    // Both the request and quit_game outlive the test, so each is put back. Left standing, either
    // could end a loop in a later test at once.
    host_clear_quit_request();
    EXPECT_EQ(quit_game, 1);
    quit_game = 0;
}

// The pause panel's frames let the desktop's pointer go, which play held in the window.
TEST_F(HookWiringTest, ThePausePanelLetsThePointerGo) {
    start();
    // Taken by hand first, as play would do. Without this the pointer might be free already and
    // the check would pass without the frame having done anything.
    host_hold_pointer(true);
    mission_ui_hooks.pump_modal_frame();
    EXPECT_FALSE(host_pointer_held());
}

// An IPX client that quits is named on its chat line for a while.
TEST_F(HookWiringTest, APlayerWhoLeavesIsNamedOnItsChatLine) {
    start();
    // The whole name is zeroed before three letters are copied without a terminator. The zeros
    // left behind them end the string, and nothing of a longer earlier name can follow "Kim".
    std::memset(player_names[2], 0, sizeof player_names[2]);
    std::memcpy(player_names[2], "Kim", 3);
    // Cleared so that the 150 checked below is known to come from the call and not from an earlier
    // message.
    chat_line_timers[2] = 0;
    // Called through the table, as the packet applier would, so the test covers what start-up put
    // there. The 2 picks the name, the chat line and the timer alike.
    packet_applier_calls.player_left(2);
    // The line is the name, one space and game text 651. Taking the text from game_text() keeps
    // the test independent of its wording.
    EXPECT_EQ(std::string(chat_lines[2]), std::string("Kim ") + game_text(651));
    EXPECT_EQ(chat_line_timers[2], 150);
}

}  // namespace
