/*
 * Turns one script command into changes on a person: its state, target, goal, timers, flags and
 * weapon. run_command_opcode settles the commands that merely move comcur or place a sprite, then
 * offers the rest to run_stateful, run_in_passing and run_immediate in that order until one
 * accepts. Most handlers set fields that the state machine works on in later turns, and leave
 * comcur on the running command. Targets come straight from level data, so handlers check an index
 * before following it, and a bad one mostly leaves the person's state as it was. Things and
 * command points differ in scale: a Thing's x and z carry eight fraction bits, hence the shifts by
 * 8.
 */
#include "sim/person_command_ops.h"

#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/animation_numbers.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/effect_sprites.h"
#include "sim/group_counts.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_commands.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/person_script_helpers.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"
#include "sim/weapon_table.h"
#include "sim/world_indices.h"

namespace {

constexpr int16_t kNeverEnds = 9999;
constexpr uint8_t kDomeKind = 24;
// Flags of a building Thing that scripts set: the dome opens or closes, the doors lock.
constexpr uint32_t kBuildingOpenDome = 0x40;
constexpr uint32_t kBuildingCloseDome = 0x80;
constexpr uint32_t kBuildingLocked = 0x800;
constexpr int16_t kScriptSpriteValue = 10;
constexpr uint8_t kAgentKind = 1;
// Level 3 in the three-bit field at bits 6 to 8 of mods, the field make_hard_as_agent reads as l2;
// kBodyMods masks that whole field.
constexpr uint16_t kSelfDestructMods = 3u << 6;
constexpr uint16_t kBodyMods = 7u << 6;
constexpr uint8_t kSamplePlayMode = 1;

// What the flag reverses is up to each handler: ping takes the Thing off the map, guard-off clears
// its flag, the camera lets go, and a sample plays without a position.
bool inverted(const Command& c) {
    return (c.flags & kCommandInvert) != 0;
}

bool is_passenger(const Thing& p) {
    return (p.flags & THING_FLAG_IN_VEHICLE) != 0;
}

// Timer and period are separate so that the first wait can differ from the later ones, as in
// wander with 5 and 50.
void set_think(Thing* p, int16_t timer, int16_t period) {
    p->think_timer = timer;
    p->think_period = period;
}

void set_frame_pace(Thing* p) {
    p->frame_timer = p->frame_period = 48;
}

// The common set-up of a state that works on a target.
void start_state(Thing* p, uint16_t state, int16_t think, uint8_t near_distance) {
    p->state = state;
    p->state_timer = -1;
    p->sub_state = 0;
    set_think(p, think, think);
    p->near_distance = near_distance;
}

// A wandering passenger's road car drives about on its own.
void let_car_wander(const Thing& p) {
    Thing* v = ridden_vehicle(p);
    // A destroyed or wrecked car must keep its state, since ST_V_WANDER would overwrite it and set
    // the wreck driving again.
    if (v != nullptr && v->subtype == VEHICLE_ROAD_CAR && !(v->flags & THING_FLAG_DESTROYED) &&
        v->state != ST_V_WRECKED)
        v->state = ST_V_WANDER;
}

void wander(Thing* p) {
    let_car_wander(*p);
    p->state = ST_WANDER;
    p->sub_state = 87;
    p->state_timer = kNeverEnds;
    set_think(p, 5, 50);
    set_frame_pace(p);
}

// Wandering with an end condition: sub_state carries the command's opcode and state_timer is -1,
// where plain wander uses a fixed sub_state and kNeverEnds.
void wander_until(Thing* p, uint8_t opcode) {
    p->state = ST_WANDER;
    p->sub_state = opcode;
    p->state_timer = -1;
    set_frame_pace(p);
    if (!is_passenger(*p)) {
        set_think(p, 10, 10);
        return;
    }
    // A passenger does not pick its own way, so its think timer is put at -1, the period is left
    // alone and the car does the wandering.
    p->think_timer = -1;
    let_car_wander(*p);
}

// Serves two kinds of wait: COM_PAUSE passes sub_state 0 with a real time, the wait opcodes pass
// themselves as sub_state with a timer of -1.
void wait_until(Thing* p, uint8_t sub_state, int16_t timer) {
    p->state = ST_WAIT;
    p->sub_state = sub_state;
    p->state_timer = timer;
}

// ST_GOTO_POINT to the command's point, stopping within the low byte of its radius.
void head_for_point(Thing* p, const Command& c) {
    p->state = ST_GOTO_POINT;
    p->goal_x = c.x;
    p->goal_z = c.z;
    p->state_timer = -1;
    p->sub_state = 0;
    set_frame_pace(p);
    // The cast keeps 0 to 255, so a radius of 300 would stop the person within 44, while the
    // arrival test in go_to_point works with the whole radius.
    p->near_distance = static_cast<uint8_t>(c.radius);
}

void go_to_point(Thing* p, const Command& c, bool run) {
    if (is_passenger(*p)) {
        Thing* v = ridden_vehicle(*p);
        if (v == nullptr) return;
        // Lifts the hold that kill_group_member puts on a ridden vehicle, so that the new order is
        // not given to a held one.
        v->flags &= ~kVehicleHeld;
        order_vehicle_to_point(v, c.x, c.z);
        p->state = ST_WAIT_VEHICLE;
        return;
    }
    free_route(*p);
    const int64_t dx = (p->x >> 8) - c.x, dz = (p->z >> 8) - c.z;
    // Compares squares to avoid a root: 4096 is 64 squared, so radius 2 means nearer than 128
    // world units. The test is strict, so radius 0 never counts as arrived, even on the spot. The
    // 64-bit type matters because a difference of 50000 squared no longer fits in 32 bits.
    if (dx * dx + dz * dz < int64_t{c.radius} * c.radius * 4096) {
        p->state = ST_NONE;
        return;
    }
    if (run) make_person_run(p);
    head_for_point(p, c);
}

// Unlike go_to_point this has no arrival test and ignores passengers, whose state stays as it was.
// The old route is freed before the new one is requested, and the face number is passed with its
// sign flipped, whereas catch_train passes it unchanged.
void go_to_face_point(Thing* p, const Command& c) {
    if (is_passenger(*p)) return;
    free_route(*p);
    route_to_face_point(*p, -c.target, c.x, c.z);
    head_for_point(p, c);
}

void arm(Thing* p) {
    ensure_weapon_drawn(p);
    ensure_weapon_in_hand(p);
}

// Kill a member of the group (also the whole group: it becomes an enemy first).
void kill_group_member(Thing* p, const Command& c, bool whole_group) {
    // Cleared before the group is checked, so even a command with a bad group number ends the
    // ignoring of enemies.
    p->flags2 &= ~THING_FLAG2_IGNORE_ENEMIES;
    if (!checked_group(c.target)) return;
    if (whole_group && is_group_number(p->home_group))
        groups[p->home_group].enemy_groups |= 1u << c.target;
    // With persuasion 0 the search yields the nearest living member and also counts people
    // persuaded over to that group; 0 means nobody is left, and the person goes idle.
    p->gotoTI = find_group_member(p, c.target, 0);
    if (p->gotoTI == 0) {
        p->state = ST_NONE;
        return;
    }
    arm(p);
    // The vehicle is held while its passenger fights; go_to_point clears the flag when the script
    // next sends the vehicle somewhere.
    if (Thing* v = ridden_vehicle(*p)) v->flags |= kVehicleHeld;
    start_kill(p, p->gotoTI);
}

void kill_person(Thing* p, int16_t target) {
    p->flags2 &= ~THING_FLAG2_IGNORE_ENEMIES;
    if (checked_thing(target) == nullptr) return;
    arm(p);
    start_kill(p, target);
}

void persuade(Thing* p, int16_t target) {
    p->PTARG = static_cast<uint16_t>(target);
    p->gotoTI = target;
    start_state(p, ST_PERSUADE_PERSON, 10, 10);
}

// Persuasion 1 makes the search pass over people already persuaded, so repeated commands work
// through the group. When no one is left the state is not changed, where kill_group_member would
// set ST_NONE.
void persuade_group_member(Thing* p, const Command& c) {
    if (!checked_group(c.target)) return;
    const int16_t member = find_group_member(p, c.target, 1);
    if (member == 0) return;
    persuade(p, member);
}

// The states that follow a person: gotoTI (and for some PTARG) the target.
void follow_target(Thing* p, uint16_t state, int16_t target, int16_t think, uint8_t near,
                   bool aims) {
    // A bad target returns with the state untouched, which is why the scare and protect cases look
    // at the state before they go on.
    if (checked_thing(target) == nullptr) return;
    if (aims) p->PTARG = static_cast<uint16_t>(target);
    p->gotoTI = target;
    start_state(p, state, think, near);
}

// Items live in the simple Thing pool, so gotoTI holds an index into that pool here and must not
// be looked up with checked_thing.
void get_item(Thing* p, int16_t item) {
    const SimpleThing* s = checked_simple_thing(item);
    if (s == nullptr) return;
    p->gotoTI = item;
    p->goal_x = static_cast<int16_t>(s->x >> 8);
    p->goal_z = static_cast<int16_t>(s->z >> 8);
    p->vehicle = 0;
    p->near_distance = 0;
    p->state = ST_GET_ITEM;
    p->state_timer = -1;
    p->sub_state = 0;
}

void use_weapon(Thing* p, const Command& c) {
    if (!checked_weapon(c.target)) return;
    const auto w = static_cast<uint8_t>(c.target);
    const int32_t needed = weapon_energy_cost(w) + 1;
    // Tops the energy up to one more than the shot costs, so a scripted shot does not fail for
    // lack of it: a cost of 10 raises 4 to 11, while 50 stays 50.
    if (p->weapon_energy < needed) p->weapon_energy = static_cast<int16_t>(needed);
    p->current_weapon = w;
    // Eight facings spread over a 256-step circle, 32 steps each: facing 3 aims at 96.
    p->aim_direction = static_cast<uint8_t>(p->facing * 32);
    fire_at_point(p, c.x, c.y, c.z, 0);
    use_person_weapon(p);
    // The trigger is released at once, so the command stands for a single use and does not keep
    // firing.
    p->flags &= ~THING_FLAG_TRIGGER;
}

void destroy_building(Thing* p, const Command& c) {
    if (checked_thing(c.target) == nullptr) return;
    p->PTARG = static_cast<uint16_t>(c.target);
    p->gotoTI = c.target;
    start_state(p, ST_DESTROY_BUILDING, 10, weapon_reach(*p));
    // The goal is the point given in the command, not the building's own position.
    p->goal_x = c.x;
    p->goal_z = c.z;
    free_route(*p);
    ensure_weapon_in_hand(p);
}

// Goes to a Thing's position: a vehicle to board, a ferry to leave.
void go_to_thing(Thing* p, uint16_t state, int16_t target) {
    const Thing* t = checked_thing(target);
    if (t == nullptr) return;
    // Boarding needs the vehicle's index later, so it is kept in gotoTI; leaving a ferry keeps
    // whatever gotoTI held. In both cases the goal is the Thing's position at this moment and does
    // not follow it.
    if (state == ST_USE_VEHICLE) p->gotoTI = target;
    p->state = state;
    p->goal_x = static_cast<int16_t>(t->x >> 8);
    p->goal_z = static_cast<int16_t>(t->z >> 8);
    p->near_distance = 1;
    p->state_timer = -1;
    p->sub_state = 0;
    free_route(*p);
}

void catch_train(Thing* p, const Command& c) {
    free_route(*p);
    route_to_face(*p, c.target);
    start_state(p, ST_CATCH_TRAIN, 10, 0);
}

// The Thing leaves the map (off every cell's list) or comes back onto it; a person coming
// back counts as living again when `recount`.
void ping(Thing& t, bool leave, bool recount) {
    if (leave) {
        if (is_thing_on_mapwho(&t)) unlink_thing_from_mapwho(&t);
        t.flags2 |= THING_FLAG2_OFF_MAPWHO;
        return;
    }
    // The flag guards against a second return: a Thing that is not off the map would otherwise be
    // linked twice and counted twice.
    if (!(t.flags2 & THING_FLAG2_OFF_MAPWHO)) return;
    t.flags2 &= ~THING_FLAG2_OFF_MAPWHO;
    // A passenger gets its flag cleared but is neither counted nor put on a cell's list.
    if (is_passenger(t)) return;
    if (recount)
        if (GroupCount* g = group_count_of(t.home_group)) ++g->living;
    link_thing_to_mapwho(t.index);
}

void set_building_flag(int16_t target, uint32_t flag, bool on) {
    Thing* t = checked_thing(target);
    if (t == nullptr) return;
    if (on) {
        t->flags |= flag;
    } else {
        t->flags &= ~flag;
    }
}

// The person's statistics become those of an agent with the person's own mods.
void make_hard_as_agent(Thing* p) {
    const PersonKindDef& k = person_kinds[kAgentKind];
    // mods packs four levels of three bits each: 209 is 1 + 2 * 8 + 3 * 64, giving l0 = 1, l1 = 2,
    // l2 = 3 and l3 = 0.
    const int32_t l0 = p->mods & 7, l1 = (p->mods >> 3) & 7, l2 = (p->mods >> 6) & 7,
                  l3 = (p->mods >> 9) & 7;
    // Each level adds half the base: level 3 on a base of 100 gives 100 + 150 = 250. The shield
    // follows the same rule with l3.
    const auto energy = static_cast<int16_t>(k.base_energy + ((l2 * k.base_energy) >> 1));
    const auto shield = static_cast<int16_t>(k.base_shield + ((l3 * k.base_shield) >> 1));
    // l0 and l1 add an eighth of the base per level, l2 and l3 a quarter. Levels 1, 2, 3, 0 sum to
    // 9 eighths, so a base of 16 becomes 16 + 18 = 34.
    const auto health =
        static_cast<int16_t>(k.base_health + ((k.base_health * (2 * l2 + l0 + l1 + 2 * l3)) >> 3));
    p->weapon_energy = p->weapon_energy_max = energy;
    p->shield = p->shield_max = shield;
    p->health = health;
    p->max_health = static_cast<uint16_t>(health);
    p->reserve = p->reserve_max = k.base_reserve;
}

void camera_track(const Command& c) {
    if (!inverted(c)) {
        sim_hooks.set_camera_follow(c.target);
        return;
    }
    // Following must end before the camera is moved to the local player's first agent; if that
    // slot holds no valid index, the camera merely stops following.
    sim_hooks.set_camera_follow(0);
    const int32_t agent = players[local_player].agents[0];
    if (is_thing_index(agent))
        sim_hooks.move_camera_target(thing_at(agent)->x >> 8, thing_at(agent)->z >> 8);
}

void play_script_sample(const Thing& p, const Command& c) {
    const auto sample = static_cast<uint16_t>(c.target);
    if (inverted(c)) {
        sim_hooks.play_sample(sample, 127, 64, 100, 0, kSamplePlayMode);
    } else {
        sim_hooks.play_sound_at(p.index, sample, 127, 64, 100, 0, kSamplePlayMode);
    }
}

void set_flag2(Thing* p, uint32_t flag, bool on) {
    if (on) {
        p->flags2 |= flag;
    } else {
        p->flags2 &= ~flag;
    }
}

// The opcodes that act at once and leave the person idle, so that the next command follows
// next turn. False for any other opcode.
bool run_immediate(Thing* p, const Command& c, uint16_t index) {
    switch (c.opcode) {
        case COM_OPEN_DOME:
            if (const Thing* t = checked_thing(c.target);
                t != nullptr && t->subtype == kDomeKind && t->type == THING_TYPE_BUILDING)
                set_building_flag(c.target, kBuildingOpenDome, true);
            break;
        case COM_CLOSE_DOME:
            set_building_flag(c.target, kBuildingCloseDome, true);
            break;
        case COM_PING_EXIST:
            ping(*p, inverted(c), true);
            break;
        case COM_GUARD_OFF:
            if (inverted(c)) {
                p->flags &= ~THING_FLAG_GUARD_OFF;
            } else {
                p->flags |= THING_FLAG_GUARD_OFF;
            }
            break;
        case COM_WITHIN_AREA:
            // Stores the command's own index rather than its area, so the area stays in the
            // command record; 0 stands for no area.
            p->area_command = index;
            break;
        case COM_WITHIN_OFF:
            p->area_command = 0;
            break;
        case COM_LOCK_BUILD:
        case COM_UNLOCK_BUILD:
            set_building_flag(c.target, kBuildingLocked, c.opcode == COM_LOCK_BUILD);
            break;
        case COM_SELECT_WEAPON: {
            const auto w = static_cast<uint8_t>(c.target);
            // Weapon 0 is let through beside the valid numbers, which lets a script select no
            // weapon.
            if (w == 0 || checked_weapon(w)) p->current_weapon = w;
            break;
        }
        case COM_HARD_AS_AGENT:
            make_hard_as_agent(p);
            break;
        case COM_START_DANGER_MUSIC:
            sim_hooks.raise_danger_music();
            break;
        case COM_PING_P_V:
            if (Thing* t = checked_thing(c.target)) ping(*t, inverted(c), false);
            break;
        case COM_CAMERA_TRACK:
            camera_track(c);
            break;
        case COM_UNTRUCE_GROUP:
            if (checked_group(c.target) && is_group_number(p->home_group))
                groups[p->home_group].truce_groups &= ~(1u << c.target);
            break;
        case COM_PLAY_SAMPLE:
            play_script_sample(*p, c);
            break;
        case COM_IGNORE_ENEMIES:
            set_flag2(p, THING_FLAG2_IGNORE_ENEMIES, !inverted(c));
            break;
        case COM_STOP:
            break;
        default:
            return false;
    }
    // Shared end of the cases above, and the whole effect of COM_STOP: the person is idle whether
    // or not the target was valid.
    p->state = ST_NONE;
    return true;
}

// Relies on the numbering of the opcodes: one added between COM_WAIT_P_V_DEAD and COM_WAIT_TIME is
// taken for a wait. COM_WAIT_OBJ is tested by itself because it is not part of the run.
bool is_wait_opcode(uint8_t op) {
    return (op >= COM_WAIT_P_V_DEAD && op <= COM_WAIT_TIME) || op == COM_WAIT_OBJ;
}

bool is_wand_opcode(uint8_t op) {
    return (op >= COM_WAND_P_V_DEAD && op <= COM_WAND_TIME) || op == COM_WAND_OBJ;
}

// The opcodes that set the person up in a state of its own. False for any other opcode.
bool run_stateful(Thing* p, Command& c, uint16_t index) {
    switch (c.opcode) {
        case COM_NONE:
            wander(p);
            return true;
        case COM_GO_TO_POINT:
        case COM_RUN_TO_POINT:
            go_to_point(p, c, c.opcode == COM_RUN_TO_POINT);
            return true;
        case COM_GO_TO_PERSON:
            follow_target(p, ST_GOTO_PERSON, c.target, 50, static_cast<uint8_t>(c.radius), false);
            return true;
        case COM_KILL_PERSON:
            kill_person(p, c.target);
            return true;
        case COM_KILL_MEM_GROUP:
        case COM_KILL_ALL_GROUP:
            kill_group_member(p, c, c.opcode == COM_KILL_ALL_GROUP);
            return true;
        case COM_PERSUADE_PERSON:
            if (checked_thing(c.target) != nullptr) persuade(p, c.target);
            return true;
        case COM_PERSUADE_MEM_GROUP:
        case COM_PERSUADE_ALL_GROUP:
            persuade_group_member(p, c);
            return true;
        case COM_BLOCK_PERSON:
            follow_target(p, ST_BLOCK_PERSON, c.target, 20, 2, true);
            return true;
        case COM_SCARE_PERSON:
            follow_target(p, ST_SCARE_PERSON, c.target, 50, 2, true);
            if (p->state == ST_SCARE_PERSON) ensure_weapon_in_hand(p);
            return true;
        case COM_FOLLOW_PERSON:
            follow_target(p, ST_FOLLOW_PERSON, c.target, 50, 0, false);
            return true;
        case COM_SUPPORT_PERSON:
            follow_target(p, ST_SUPPORT_PERSON, c.target, 50, 3, false);
            return true;
        case COM_PROTECT_PERSON:
            follow_target(p, ST_PROTECT_PERSON, c.target, 50, 8, false);
            if (p->state == ST_PROTECT_PERSON) p->leader = c.target;
            return true;
        case COM_PROTECT_MEM_G:
            // With a bad or empty group gotoTI becomes 0 and the protecting state is entered all
            // the same, so that state can start without a target.
            p->gotoTI = checked_group(c.target) ? find_group_member(p, c.target, 0) : 0;
            start_state(p, ST_PROTECT_PERSON, 50, 8);
            return true;
        case COM_GET_ITEM:
            get_item(p, c.target);
            return true;
        case COM_WAND_AVOID_GROUP:
            p->state = ST_AVOID_GROUP;
            p->sub_state = 20;
            p->state_timer = -1;
            set_think(p, 5, 5);
            set_frame_pace(p);
            return true;
        case COM_DESTROY_BUILDING:
            destroy_building(p, c);
            return true;
        case COM_USE_VEHICLE:
            go_to_thing(p, ST_USE_VEHICLE, c.target);
            return true;
        case COM_EXIT_FERRY:
            go_to_thing(p, ST_EXIT_FERRY, c.target);
            return true;
        case COM_CATCH_TRAIN:
            catch_train(p, c);
            return true;
        case COM_GOTOPOINT_FACE:
            go_to_face_point(p, c);
            return true;
        case COM_KILL_EVERYONE:
            p->flags2 &= ~THING_FLAG2_IGNORE_ENEMIES;
            // The search gets the index of this command, not its target. Finding nobody leaves the
            // person idle; otherwise the weapon is readied before start_kill measures its reach.
            p->gotoTI = find_enemy_in_area(p, index);
            if (p->gotoTI == 0) {
                p->state = ST_NONE;
            } else {
                arm(p);
                start_kill(p, p->gotoTI);
            }
            return true;
        case COM_PAUSE:
            wait_until(p, 0, c.time);
            return true;
        default:
            break;
    }
    // Writes into the level's command record itself, which is why the command is not const here;
    // the zero stays there after this call.
    if (c.opcode == COM_WAIT_TIME || c.opcode == COM_WAND_TIME) c.radius = 0;
    if (is_wait_opcode(c.opcode)) {
        wait_until(p, c.opcode, -1);
        return true;
    }
    if (is_wand_opcode(c.opcode)) {
        wander_until(p, c.opcode);
        return true;
    }
    return false;
}

// The opcodes that act on the person at once without touching its state.
bool run_in_passing(Thing* p, const Command& c) {
    switch (c.opcode) {
        case COM_USE_WEAPON:
            use_weapon(p, c);
            return true;
        case COM_DROP_SPEC_ITEM:
            if (checked_simple_thing(c.target) != nullptr) start_drop_carried_item(p, c.target);
            return true;
        case COM_DROP_WEAPON:
            if (c.target == 0 || checked_weapon(c.target)) start_drop_weapon(p, c.target);
            return true;
        case COM_EXIT_VEHICLE:
            if (is_passenger(*p)) {
                exit_vehicle(p);
            } else {
                // Someone on foot has nothing to leave, so the person goes idle and the script can
                // move on.
                p->state = ST_NONE;
            }
            return true;
        case COM_SELF_DESTRUCT:
            // Replaces the old level in the field instead of adding to it, and must precede the
            // call below: 0x1FF becomes 0x3F and then 0xFF.
            p->mods = static_cast<uint16_t>((p->mods & ~kBodyMods) | kSelfDestructMods);
            self_destruct(p);
            return true;
        case COM_CAMERA_TURN:
            if (inverted(c)) {
                sim_hooks.turn_camera(0, 0);
            } else {
                sim_hooks.turn_camera(static_cast<uint16_t>(c.target),
                                      static_cast<uint16_t>(c.radius));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

// Does not check the target, so callers must pass a valid index. The weapon has to be chosen
// beforehand, because near_distance is taken from weapon_reach once, here.
void start_kill(Thing* p, int16_t target) {
    p->PTARG = static_cast<uint16_t>(target);
    p->gotoTI = target;
    start_state(p, ST_KILL_PERSON, 10, weapon_reach(*p));
}

CommandStep run_command_opcode(Thing* p, Command& c, uint16_t index) {
    switch (c.opcode) {
        case COM_SKIP:
            p->comcur = c.next;
            // Continuing costs no turn; the interpreter's step budget is what ends a ring of such
            // commands.
            return CommandStep::kContinue;
        case COM_PLACE_SPRITE:
            create_effect_sprite(c.x, c.y, c.z, kFireballAnimation, kScriptSpriteValue);
            p->comcur = c.next;
            return CommandStep::kContinue;
        case COM_LOOP:
            // A loop to a command the level does not have goes nowhere.
            if (c.target == 0 || checked_command(c.target) != nullptr) {
                // Target 0 is accepted without a lookup and leaves comcur at 0. The jump returns
                // kDone, so a loop takes at least a turn and does not use up the step budget.
                p->comcur = static_cast<uint16_t>(c.target);
                p->state = ST_NEXT_COMMAND;
            }
            return CommandStep::kDone;
        default:
            break;
    }
    // Each function returns false without touching the person when the opcode is not its own. An
    // opcode unknown to all three therefore changes nothing, and the turn's script still ends.
    if (!run_stateful(p, c, index) && !run_in_passing(p, c)) run_immediate(p, c, index);
    return CommandStep::kDone;
}
