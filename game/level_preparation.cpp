/*
 * Turns freshly loaded level data into a world ready for its first played turn. prepare_level
 * drives it: init_level resets the subsystems and gives people, vehicles and buildings their
 * starting state, then the players' agents are placed, and last the pre-run turns are simulated.
 * The steps share global state, so their order matters: trains exist before they are settled, and
 * group counts are zeroed before start_person adds to them. Placement comes after start_things,
 * which would otherwise wipe the weapon, route and command state of the people placed.
 */
#include "game/level_preparation.h"

#include <cstring>

#include "audio/cd_audio.h"
#include "audio/music_tracks.h"
#include "audio/samples.h"
#include "game/frame_loop.h"
#include "game/map_loader.h"
#include "game/weather.h"
#include "gfx/colour_tables_load.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/scanner.h"
#include "nav/road_network.h"
#include "nav/route_store.h"
#include "shell/animation_tables.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/missions.h"
#include "shell/person_kinds.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "shell/world_store_snapshots.h"
#include "sim/area_destruction.h"
#include "sim/building_collapse.h"
#include "sim/command_opcodes.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/group_counts.h"
#include "sim/level_start.h"
#include "sim/map_traces.h"
#include "sim/objectives.h"
#include "sim/person_stats.h"
#include "sim/persuasion.h"
#include "sim/shared_anim_cursors.h"
#include "sim/train_stations.h"
#include "sim/vehicle_road_drive.h"
#include "sim/vehicle_update.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_flamer.h"
#include "sim/world_update.h"
#include "view/camera.h"
#include "view/light_dynamic.h"

namespace {

constexpr uint8_t kCarriageVehicleModel = 29;
// Number of times the carriages are updated before play starts.
constexpr int kTrainSettlingPasses = 50;
constexpr uint16_t kViewDistance = 120;

// Ambient sounds of the weather.
constexpr int16_t kAmbientCity = 8;
constexpr int16_t kAmbientRain = 77;
constexpr int16_t kAmbientHarbour = 78;
constexpr uint16_t kHarbourMaps[] = {11, 65};
constexpr uint16_t kDryMap = 30;

void clear_player_level_fields() {
    for (Player& p : players) {
        std::memset(p.agent_aim_x, 0, sizeof p.agent_aim_x);
        std::memset(p.agent_aim_y, 0, sizeof p.agent_aim_y);
        std::memset(p.agent_aim_z, 0, sizeof p.agent_aim_z);
        std::memset(p.fire_point, 0, sizeof p.fire_point);
        p.fire_point_extra = 0;
        std::memset(p.panel_mode, 0, sizeof p.panel_mode);
        std::memset(p.panel_bytes, 0, sizeof p.panel_bytes);
        p.face_goal = 0;
        // Just the second half of the array is cleared; entries 0 to 2 keep their values.
        p.pointer_target[3] = p.pointer_target[4] = p.pointer_target[5] = 0;
        // A reload of the level played before does not hold an agent back in this one.
        std::memset(p.weapon_timers, 0, sizeof p.weapon_timers);
    }
}

void reset_effects_and_camera() {
    items_on_ground = 0;
    objective_effect_count = 0;
    // The level's lights were loaded over those the last turn placed.
    forget_dynamic_lights();
    reset_mission_stats();
    init_debris_pool();
    end_devastation();
    stop_all_samples();
    init_stations();
    camera_follow_thing = 0;
    // The target starts at the camera's own position, so the camera has nowhere to travel until
    // prepare_level aims it at the first agent.
    camera_target_x = camera_x;
    camera_target_z = camera_z;
    camera_wanted_angle = 0;
    view_distance = kViewDistance;
    setup_crater_textures();
    init_explosion_pools();
    init_fire_pool();
    forget_flamer_flames();
    create_trains();
}

// Runs the ordinary vehicle update on the carriages alone, 50 times over, while the rest of the
// world stands still. The trains must have been created before.
void settle_trains() {
    for (int pass = 0; pass < kTrainSettlingPasses; ++pass) {
        int32_t visited = 0;
        for_each_used_thing([&](Thing* t, int32_t) {
            // Ends a pass after as many records as were in use, which also bounds it if an update
            // lengthens the list.
            if (visited++ >= things_in_use) return false;
            if (t->type == THING_TYPE_VEHICLE && t->subtype == kCarriageVehicleModel)
                update_vehicle(t);
            return true;
        });
    }
}

void play_ambient(int16_t sample) {
    play_sample(kNoOwner, sample, 64, 64, 100, kLoopForever, SAMPLE_PLAY_ONCE);
}

// The weather marks the ground page: it is read again whole, or kept when its file is damaged.
void reload_ground_page() {
    if (texture_pages[0] != nullptr) reload_texture_page(0);
}

bool is_harbour_map() {
    for (uint16_t map : kHarbourMaps)
        if (map_number == map) return true;
    return false;
}

// Harbour maps get their own sound and leave the weather value untouched. Elsewhere rain depends
// on the number of things in use, not on a random draw, so the same count on the same map gives
// the same weather.
void choose_weather() {
    if (is_harbour_map()) {
        play_ambient(kAmbientHarbour);
        return;
    }
    // A count of 200 brings rain and 201 does not. The trains are created earlier in init_level,
    // so anything they add to the count matters here.
    if (things_in_use % 4 == 0 && map_number != kDryMap && !network_game) {
        weather = WEATHER_RAIN;
        reload_ground_page();
        play_ambient(kAmbientRain);
        start_rain();
        return;
    }
    // The weather value is still the one from before this level, so this test has to come before
    // it is overwritten below.
    if (weather == WEATHER_RAIN) stop_sample(0, kAmbientRain);
    reload_ground_page();
    weather = WEATHER_NONE;
    play_ambient(kAmbientCity);
}

void clear_campaign_level_bytes() {
    if (missions == nullptr) return;
    // Starts at 1 because mission 0 stands for no mission, as in pre_run_turns.
    for (uint32_t m = 1; m < mission_count; ++m) {
        missions[m].stage = 0;
        missions[m].level_start_clear = 0;
    }
}

// A leading hard-as-agent command gives kind 1's statistics and is skipped; a stop command
// then gives kind 1's reserve. Returns the stop command when there is one.
Command* take_leading_commands(Thing* t, bool skip_stop) {
    // For a chain of hard-as-agent, stop and a third command, first_command ends on the third when
    // skip_stop is set. A stop further down the chain is not looked at.
    Command* c = first_command_of(t);
    if (c != nullptr && c->opcode == COM_HARD_AS_AGENT) {
        set_person_stats(t, 1);
        t->first_command = static_cast<int16_t>(c->next);
        c = first_command_of(t);
    }
    if (c == nullptr || c->opcode != COM_STOP) return nullptr;
    t->reserve = t->reserve_max = person_kinds[1].base_reserve;
    if (skip_stop) t->first_command = static_cast<int16_t>(c->next);
    return c;
}

bool is_on_mapwho(const Thing* t) {
    return !(t->flags2 & THING_FLAG2_OFF_MAPWHO);
}

// Puts a loaded person into its first state, dropping any target, route or weapon choice the level
// file saved. The leading commands are taken first, because comcur is copied from first_command
// further down and must not point at a skipped one.
void start_person(Thing* t) {
    take_leading_commands(t, true);
    const bool alive = !(t->flags & THING_FLAG_DESTROYED);
    // Counts into group_counts, which init_level has just zeroed; the dead and those off the map
    // do not count as living.
    if (alive && is_on_mapwho(t)) {
        if (GroupCount* g = group_count_of(t->home_group)) ++g->living;
    }
    t->current_weapon = 0;
    t->route = 0;
    t->TARG2 = 0;
    t->area_command = 0;
    t->effective_group = t->home_group;
    t->PTARG = 0;
    t->weapons |= weapon_bit(WEAPON_ENERGY_SHIELD);
    t->previous_target = 0;
    t->state = alive ? 0 : ST_DEAD;
    // A player's agent starts without a current command, while anyone else begins its command
    // chain from the start.
    if (t->flags & THING_FLAG_PLAYER_AGENT) {
        t->comcur = 0;
    } else {
        t->comcur = static_cast<uint16_t>(t->first_command);
        t->flags |= THING_FLAG_RESTART_COMMAND;
    }
    if (!is_on_mapwho(t)) {
        unlink_thing_from_mapwho(t);
    } else {
        t->flags2 &= ~THING_FLAG2_ON_STRUCTURE;
    }
    // The dead keep the animation and frame they were loaded with.
    if (alive) switch_person_anim_kind(t, 0);
}

void start_things() {
    for_each_used_thing([](Thing* t, int32_t) {
        switch (t->type) {
            case THING_TYPE_VEHICLE:
                if (!is_on_mapwho(t)) unlink_thing_from_mapwho(t);
                break;
            case THING_TYPE_BUILDING:
                t->flags &= ~THING_FLAG_TRIGGER;
                // Turrets alone among buildings have a target and an effective group to reset.
                if (t->subtype == BUILDING_GUN_TURRET) {
                    t->PTARG = 0;
                    t->effective_group = t->home_group;
                }
                if (!is_on_mapwho(t)) unlink_thing_from_mapwho(t);
                break;
            case THING_TYPE_PERSON:
                start_person(t);
                break;
            default:
                break;
        }
        return true;
    });
}

// Gives 0 when there is no mission table, no current mission or a mission number beyond the table.
uint8_t pre_run_turns() {
    if (missions == nullptr || current_mission == 0 || current_mission >= mission_count) return 0;
    return missions[current_mission].pre_run_turns;
}

}  // namespace

void switch_person_anim_kind(Thing* t, uint8_t anim_kind) {
    // The offset into the old animation must be taken before anim_base changes. anim_base is one
    // less than the first animation of the kind: with first 41 it holds 40, and facing 2 starts at
    // anim_start(43). A frame 3 past the old start ends up 3 past the new one.
    const int32_t offset = t->frame - anim_start(uint32_t{t->anim_base} + 1 + t->facing);
    t->anim_kind = anim_kind;
    const uint16_t first = world_service_hooks.person_anim_start(t->subtype, anim_kind);
    t->anim_base = static_cast<uint16_t>(first - 1);
    t->frame = static_cast<uint16_t>(anim_start(uint32_t{first} + t->facing) + offset);
}

// Resets the subsystems in an order later steps rely on: the trains are made in
// reset_effects_and_camera and then settled, and the group counts are zeroed before start_things
// fills them.
void init_level() {
    update_auto_targeting(1);
    if (network_game) {
        set_effect_detail(1);
        clear_chat_lines();
    } else {
        // The player's effect option decides a single-player world, whatever level a network
        // game played before it left.
        set_effect_detail(effect_level_of_setting(low_effect_detail));
        reset_mission_objectives();
    }
    clear_player_level_fields();
    palette_brightness = mission_brightness;
    load_palette(0);
    game_flags &= ~GAME_FLAG_THERMAL_VIEW;
    // Bit 0 alone: a single-player game has just player 0 active.
    if (!network_game) active_players = 1;
    reset_shared_anim_cursors();
    start_world_turns();
    persuaded_count = 1;
    reset_effects_and_camera();
    settle_trains();
    chain_spare_col_vects();
    mission_start_ticks = static_cast<int32_t>(get_ticks());
    choose_weather();
    clear_campaign_level_bytes();
    std::memset(group_counts, 0, sizeof group_counts);
    init_route_store();
    reset_map_traces();
    start_things();
    prepare_road_network();
    clear_car_node_holds();
    fade_loaded_map_border();
    setup_scanner_for_level();
    set_building_heights();
    play_cd_track(cd_music_track);
    start_music_track(1, 0);
}

void prepare_level() {
    game_flags &= ~GAME_FLAG_AGENT_COMMANDS;
    save_world_object_counts(0);
    init_level();
    Player& local = local_player_record();
    if (network_game) {
        place_network_players();
        // Follows the placement, since it works from the players' groups and teams as they stand
        // at that moment.
        truce_allied_groups();
    } else {
        place_single_player();
        if (is_thing_index(local.agents[0])) {
            // Thing positions carry 8 more fraction bits than the camera's map units.
            camera_target_x = thing_at(local.agents[0])->x >> 8;
            camera_target_z = thing_at(local.agents[0])->z >> 8;
        }
    }
    if (level_number == 0) populate_empty_map();
    game_turn = 1;
    restart_game_speed();
    if (is_thing_index(local.agents[0])) player_group = thing_at(local.agents[0])->effective_group;
    // Keeps controller_agents at or below the last agent's slot for teams of one to three: with
    // two agents, a value of 3 becomes 1.
    if (agent_count == 1) local.controller_agents = 0;
    if (agent_count == 2 && local.controller_agents > 1) local.controller_agents = 1;
    if (agent_count == 3 && local.controller_agents > 2) local.controller_agents = 2;
    // The weapon orders read every player's panel choice: in a network game each station sets
    // them all alike, not only its own player's.
    for (int p = 0; p < kMaxPlayers; ++p) {
        Player& player = players[p];
        if (&player != &local && !network_game) continue;
        for (int slot = 0; slot < agent_count && slot < kAgentSlots; ++slot)
            player.agent_weapon_bytes[slot] = get_nth_weapon(player.agents[slot], 1);
    }
    reset_agent_selection();
    forget_earlier_input();
    forget_logged_mission_end();
    // Runs after the agents are placed, so they take part in these turns. game_turn starts at 1
    // and counts them, so 20 pre-run turns leave it at 21.
    for (uint32_t turn = pre_run_turns(); turn > 0; --turn) {
        update_world();
        ++game_turn;
    }
    // The pre-run turns take no time of play: the first second measures the turns played.
    restart_turn_rate_measurement();
}
