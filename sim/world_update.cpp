#include "sim/world_update.h"

#include "nav/route_debug.h"
#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_checks.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"
#include "shell/world_state.h"
#include "sim/building_behaviours.h"
#include "sim/debris.h"
#include "sim/electric_arcs.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/group_counts.h"
#include "sim/level_start.h"
#include "sim/mech.h"
#include "sim/person_update.h"
#include "sim/person_weapon_use.h"
#include "sim/projectile_effects.h"
#include "sim/projectiles.h"
#include "sim/shared_anim_cursors.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/timed_lights.h"
#include "sim/vehicle_update.h"
#include "sim/weapon_pickups.h"
#include "sim/world_doors.h"
#include "sim/world_simple_things.h"

uint32_t world_checksum = 0;

namespace {

constexpr uint16_t kKeyN = 49;
constexpr uint16_t kItemsBeforeCulling = 150, kItemsBeforeUpgrades = 100;
constexpr uint16_t kCrowdedThings = 900, kBusyThings = 700;
constexpr int16_t kLowestShield = -300;
constexpr int16_t kThermalDrain = 3;
constexpr uint8_t kTimerWeaponKind = 31;
constexpr uint8_t kPlacedMineKinds[] = {WEAPON_ELECTRIC_MINE, WEAPON_EXPLOSIVE_MINE};
constexpr uint16_t kFireLoop = 16, kFireOut = 23;
constexpr uint32_t kCullSeed = 0x5EED1234u;

// The number of items a network game culls comes from a generator of its own, seeded alike
// on every station at level start; the C library's, which stations do not share, would
// make each station cull differently.
uint32_t cull_seed = kCullSeed;

uint16_t cull_random() {
    cull_seed = cull_seed * 0xbb40e62du + 0xd15cu;
    return static_cast<uint16_t>(cull_seed >> 8);
}

void mark_selected_agents() {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!(active_players & (1u << p))) continue;
        const int32_t agent = players[p].controlled_agents[0];
        // No agent named (0) is no agent, not the pools' shared first record.
        if (is_thing_index(agent)) thing_at(agent)->flags |= THING_FLAG_SQUAD_MEMBER;
    }
}

void network_housekeeping() {
    if (items_on_ground > kItemsBeforeCulling) cull_dropped_items(2 + (cull_random() & 31));
    if ((network_options & kNetworkScatterWeapons) && game_turn % 16 == 0)
        spawn_random_weapon(network_weapon_tier, items_on_ground > kItemsBeforeUpgrades ? 1 : 0);
    if (things_in_use > kCrowdedThings) {
        cull_dead_things(16);
    } else if (things_in_use > kBusyThings || game_turn % 16 == 0) {
        cull_dead_things(1);
    }
}

// The thermal view costs energy of the agent the local player's active channel drives. In a
// network game its switch is the station's own and never sent, so there it costs nothing:
// every station must see the same energy. A single-player game has one station, whose
// active channel is fixed at the level's start from its control words.
void drain_thermal_view() {
    if (!(game_flags & GAME_FLAG_THERMAL_VIEW) || network_game) return;
    const int32_t agent = local_player_record().controlled_agents[current_agent & 3];
    if (!is_thing_index(agent)) return;
    Thing* t = thing_at(agent);
    t->weapon_energy = static_cast<int16_t>(t->weapon_energy - kThermalDrain);
    if (t->weapon_energy > 0) return;
    game_flags &= ~GAME_FLAG_THERMAL_VIEW;
    sim_hooks.end_thermal_view();
}

// A vehicle or turret hit, or firing, in a turn flickers in the frame drawn after it: the bit
// that says so lasts that one turn. The world clears it at the start of the next, on every
// station alike, whether or not a station's view drew the flicker or the thing at all. On
// people the same bit says they touch a vehicle, and stays.
void end_last_turns_hits() {
    for_each_used_thing([](Thing* t, int32_t) {
        if (!is_person(*t)) t->flags &= ~THING_FLAG_AT_VEHICLE;
        return true;
    });
}

// A single-player game may run its things only every 16th turn.
bool things_run_this_turn() {
    const bool sparse = !network_game && !replay_mode && (game_flags & GAME_FLAG_SPARSE_THINGS);
    return !sparse || game_turn % 16 == 0;
}

void update_thing(Thing* t) {
    switch (t->type) {
        case THING_TYPE_VEHICLE:
            update_vehicle(t);
            break;
        case THING_TYPE_PERSON:
        case THING_TYPE_PERSON_ALT:
            update_person_stamina(t);
            update_person(t);
            if (t->flags & THING_FLAG_TRIGGER) {
                t->flags2 |= THING_FLAG2_TRIGGER_WAS_HELD;
            } else {
                t->flags2 &= ~THING_FLAG2_TRIGGER_WAS_HELD;
            }
            break;
        case THING_TYPE_BUILDING:
            update_building(t);
            break;
        case THING_TYPE_LASER_BEAM:
        case THING_TYPE_BEAM_29:
        case THING_TYPE_BEAM_38:
            update_beam(t);
            break;
        case THING_TYPE_MINE:
            update_mine(t);
            break;
        case THING_TYPE_THROWN:
            update_thrown_object(t);
            break;
        case THING_TYPE_ELECTRIC_BOLT:
            update_electric_bolt(t);
            break;
        case THING_TYPE_MECH_PART:
            if (t->state == ST_DEAD) update_mech_fragment(t);
            break;
        default:
            break;
    }
}

void walk_things() {
    const int32_t limit = things_in_use;
    thing_walk_next = used_thing_head;
    for (int32_t visited = 0; visited < limit && is_thing_index(thing_walk_next); ++visited) {
        const int32_t i = thing_walk_next;
        Thing* t = thing_at(i);
        world_checksum += static_cast<uint32_t>(i) + t->type + t->state +
                          static_cast<uint32_t>(t->x) + static_cast<uint32_t>(t->y);
        // Read before the handler runs; freeing that record moves it on (thing_pools.h).
        thing_walk_next = t->next;
        if (t->flags2 & THING_FLAG2_PHASED_UPDATE) {
            if ((static_cast<uint32_t>(i) + game_turn) % 4 != 0) continue;
            t->flags2 &= ~THING_FLAG2_PHASED_UPDATE;
        }
        if (t->flags2 & THING_FLAG2_RELINK_DELAY) {
            update_relink_delay(t);
            continue;
        }
        update_thing(t);
    }
    thing_walk_next = 0;
}

bool is_placed_mine(const SimpleThing& s) {
    for (uint8_t kind : kPlacedMineKinds)
        if (s.subtype == kind) return true;
    return false;
}

void update_item(SimpleThing* s) {
    if (is_placed_mine(*s)) {
        update_mine(s);
    } else if (network_game && s->value != kTimerWeaponKind) {
        ++s->age;
    }
}

void update_explosion_record(SimpleThing* s, int16_t index) {
    if (s->value == 0 && s->value2 == 0) {
        unlink_from_mapwho(index);
        free_simple_thing(index);
        return;
    }
    update_explosion(s);
}

// A fire whose flames are all gone ends with its sound.
void update_flame_record(SimpleThing* s, int16_t index) {
    if (s->value != 0) {
        update_fire(s);
        return;
    }
    sim_hooks.stop_sample_looping(index, kFireLoop);
    sim_hooks.play_sound_at(index, kFireOut, 127, 64, 100, 0, 3);
    unlink_from_mapwho(index);
    free_simple_thing(index);
}

void update_simple_thing(SimpleThing* s, int16_t index) {
    switch (s->type) {
        case THING_TYPE_SCENERY:
            update_burning_scenery(s, index);
            break;
        case THING_TYPE_SPARK:
            update_spark(s);
            break;
        case THING_TYPE_DOOR:
            update_door(s, index);
            break;
        case THING_TYPE_EFFECT_SPRITE:
            update_effect_sprite(s, index);
            break;
        case THING_TYPE_BLAST:
            update_blast_sprite(s, index);
            break;
        case THING_TYPE_SMOKE_EMITTER:
            update_smoke_emitter(s);
            break;
        case THING_TYPE_ITEM:
            update_item(s);
            break;
        case THING_TYPE_CARRIED_ITEM:
            update_carried_item(s, index);
            break;
        case THING_TYPE_ELECTRIC_ARC:
            update_electric_arc(s);
            break;
        case THING_TYPE_GAS_CLOUD:
            update_gas_cloud(s);
            break;
        case THING_TYPE_DOME:
            update_dome(s);
            break;
        case THING_TYPE_HOMING_ORB:
            update_homing_orb(s);
            break;
        case THING_TYPE_EXPLOSION:
            update_explosion_record(s, index);
            break;
        case THING_TYPE_FLAME:
            update_flame_record(s, index);
            break;
        case THING_TYPE_SOUND_EMITTER:
            update_collapse_sound(s, index);
            break;
        case THING_TYPE_TIMED_LIGHT:
            update_timed_light(s, index);
            break;
        default:
            break;
    }
}

void walk_simple_things() {
    const int32_t limit = simple_things_in_use;
    simple_thing_walk_next = used_simple_thing_head;
    for (int32_t visited = 0; visited < limit && is_simple_thing_index(simple_thing_walk_next);
         ++visited) {
        const auto i = simple_thing_walk_next;
        SimpleThing* s = simple_thing_at(i);
        world_checksum +=
            s->type + s->state + static_cast<uint32_t>(s->x) + static_cast<uint32_t>(s->y);
        simple_thing_walk_next = s->next;
        update_simple_thing(s, i);
    }
    simple_thing_walk_next = 0;
}

}  // namespace

void update_person_stamina(Thing* p) {
    const int32_t limit = p->subtype < kPersonKindCount
                              ? static_cast<uint16_t>(person_kinds[p->subtype].base_shield)
                              : 0;
    if (p->shield < kLowestShield) p->shield = kLowestShield;
    if (p->shield_flash != 0) --p->shield_flash;
    if (p->flags & THING_FLAG_SHIELD_ON) {
        p->shield = static_cast<int16_t>(p->shield - 16);
        if (p->shield <= 0) p->flags &= ~THING_FLAG_SHIELD_ON;
    } else {
        p->shield = static_cast<int16_t>(p->shield + 8 < limit ? p->shield + 8 : limit);
    }
    if (!(p->flags & THING_FLAG_SHIELD_RECHARGE)) return;
    // Weapon energy buys shield points four for one.
    int32_t need = static_cast<int16_t>(limit - p->shield);
    if (need <= 0) return;
    if ((need >> 2) > p->weapon_energy) {
        p->flags &= ~THING_FLAG_SHIELD_RECHARGE;
        need = 4 * p->weapon_energy;
    }
    p->shield = static_cast<int16_t>(p->shield + need);
    p->weapon_energy = static_cast<int16_t>(p->weapon_energy - (need >> 2));
}

void update_relink_delay(Thing* t) {
    if (game_turn % 4 != 0) return;
    const auto countdown = static_cast<int8_t>(t->object_count - 1);
    t->object_count = static_cast<uint8_t>(countdown);
    if (countdown >= 0) return;
    if (!(t->flags & THING_FLAG_IN_VEHICLE)) link_thing_to_mapwho(t->index);
    t->flags2 &= ~THING_FLAG2_RELINK_DELAY;
}

void update_world() {
    end_last_turns_hits();
    mark_selected_agents();
    sim_hooks.release_key(kKeyN);
    if (network_game) network_housekeeping();
    if (game_turn % 32 == 0)
        for (GroupCount& g : group_counts) g.flags &= static_cast<uint8_t>(~kGroupShotAt);
    advance_shared_anim_cursors();
    drain_thermal_view();
    build_thing_type_lists();
    world_checksum = 0;
    sim_hooks.animate_textures();
    sim_hooks.run_light_commands();
    sim_hooks.remove_dynamic_lights();
    if (!level_running || !(game_flags & GAME_FLAG_THINGS_UPDATED)) return;
    sim_hooks.update_positional_sounds();
    if (!things_run_this_turn()) return;
    // The debris moves here, once a turn, rather than when the city is drawn: it draws
    // game_random, and a station that does not draw must draw the same numbers.
    update_debris();
    walk_things();
    walk_simple_things();
    update_auto_targeting(0);
    count_route_search(1);
}

void start_world_turns() {
    cull_seed = kCullSeed;
    collapse_sound_thing = 0;
}

void register_world_update_world_state() {
    register_world_variable("world_checksum", &world_checksum, sizeof world_checksum);
    register_world_variable("cull_seed", &cull_seed, sizeof cull_seed,
                            [](std::span<uint8_t>) { cull_seed = kCullSeed; });
}
