/*
 * Takes a person through fetching and dropping items as states worked on turn by turn. A get order
 * starts a walk, its end starts the pick-up animation, and the item changes hands partway through
 * that animation; a drop goes straight to the animation. Progress is kept in the Thing:
 * think_timer counts frames to the moment of the take or drop, a negative vehicle marks a take
 * still due, and drop_weapon holds what is to go. A get order may also send a follower or a guard.
 * Weapons gained and dropped pass through change_carried_weapon, which keeps stacks, weapon bits
 * and panel choice in step.
 */
#include "sim/person_items.h"

#include <bit>
#include <cstdlib>

#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/thing_creators.h"
#include "sim/anim_frames.h"
#include "sim/cell_walk.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/person_commands.h"
#include "sim/person_frames.h"
#include "sim/person_order_helpers.h"
#include "sim/person_orders.h"
#include "sim/person_states.h"
#include "sim/person_walks.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/weapon_choice.h"
#include "sim/world_indices.h"

namespace {

constexpr uint8_t kPickUpAnim = 13;
constexpr uint16_t kPickUpSample = 69;
constexpr uint16_t kDropSample = 64;
constexpr uint16_t kMineArmSample = 38;
constexpr int32_t kModItem = 31;
// drop_weapon once the drop has been made, so that a looping animation drops only once.
constexpr int16_t kDropDone = 0x7FFF;

bool valid_weapon(int32_t w) {
    return w >= 1 && w <= kLastWeapon;
}

// Callers must have a player agent and a row of 0 or more from stackable_row; neither is checked
// here.
uint8_t& stack_count(Thing& p, int32_t row) {
    return agent_player(p).weapon_counts[row][comcur_slot(p.comcur)];
}

// Dead, burning, recoiling or firing a stationary shot: no item is taken or dropped.
bool cannot_handle_items(const Thing& p) {
    return is_dead_or_dying(p) || (p.flags & (THING_FLAG_BURNING | THING_FLAG_RECOIL)) ||
           base_state(p) == ST_STATIONARY_SHOT;
}

// A player's agent counts as scripted only while THING_FLAG2_RUN_COMMANDS is set; anyone else does
// at all times.
bool runs_script(const Thing& p) {
    return !is_player_agent(p) || (p.flags2 & THING_FLAG2_RUN_COMMANDS);
}

// The item SimpleThing of the index, lying on the ground or carried, or nullptr.
SimpleThing* item_at(int32_t index) {
    SimpleThing* s = checked_simple_thing(index);
    return s == nullptr                                                       ? nullptr
           : s->type == THING_TYPE_ITEM || s->type == THING_TYPE_CARRIED_ITEM ? s
                                                                              : nullptr;
}

SimpleThing* item_on_ground(int32_t index) {
    SimpleThing* s = item_at(index);
    return s != nullptr && s->type == THING_TYPE_ITEM ? s : nullptr;
}

void refresh_panel_choice(Thing& p) {
    uint8_t& choice = agent_player(p).agent_weapon_bytes[comcur_slot(p.comcur)];
    choice = get_nth_weapon(p.index, 1);
}

// The old kind is saved before the switch so that end_item_animation can go back to it. With
// think_timer at 3, the fourth frame step brings it to -1, the moment of the take or drop. At a
// game speed of 16 a step takes 4 turns (48, 32, 16, 0, -16), so that moment comes on turn 16.
void start_item_animation(Thing* p) {
    p->flags |= THING_FLAG_ACTION;
    p->prev_anim_kind = p->anim_kind;
    switch_anim_kind(p, kPickUpAnim);
    p->frame_timer = p->frame_period = 48;
    p->think_timer = 3;
}

// The frame timer runs down by the game speed; when it runs out it is reloaded, the frame moves
// on and the animation count falls. True on such a turn.
bool item_frame_turn(Thing* p) {
    p->frame_timer = static_cast<int16_t>(p->frame_timer - game_speed);
    if (p->frame_timer >= 0) return false;
    p->frame_timer = p->frame_period;
    p->frame = next_anim_frame(p->frame);
    --p->think_timer;
    return true;
}

// The last frame of the animation, or a frame the tables do not hold (the animation cannot
// go on), or a loop that has run twice past the moment of the take or drop.
bool animation_over(const Thing& p) {
    return is_last_anim_frame(p.frame) || !anim_frame_exists(p.frame) || p.think_timer < -50;
}

void end_item_animation(Thing* p) {
    p->flags &= ~THING_FLAG_ACTION;
    switch_anim_kind(p, p->prev_anim_kind);
}

// When the leader is gone the person still returns to ST_PROTECT_PERSON, with near_distance left
// as it was.
void resume_protecting(Thing* p) {
    p->flags2 &= ~THING_FLAG2_RESUME_PROTECT;
    Thing* leader = person_at(p->leader);
    p->state = ST_PROTECT_PERSON;
    if (leader != nullptr)
        p->near_distance = formation_distance(agent_slot(*leader), agent_slot(*p));
}

// The script person goes on to the command after its current one.
void next_command(Thing* p) {
    // A command number of 0 or one past the table stays as it is; a bad next becomes 0, so comcur
    // does not leave the table.
    if (commands == nullptr || p->comcur == 0 || p->comcur >= command_count) return;
    const uint16_t next = commands[p->comcur].next;
    p->comcur = next < command_count ? next : 0;
}

// An item of value 0 stays in being as a carried thing owned by the person. Any other becomes part
// of the person's weapons or mods and its SimpleThing is freed.
void take_item(Thing* p, int16_t index, SimpleThing* s) {
    sim_hooks.play_sound_at(p->index, kPickUpSample, 127, 64, 100, 0, kPlayNew);
    unlink_from_mapwho(index);
    s->type = THING_TYPE_CARRIED_ITEM;
    s->owner = static_cast<uint16_t>(p->index);
    const int32_t w = s->value;
    if (w == 0) return;
    // Must come before the free: for a modification item the value is read from the SimpleThing's
    // age.
    change_carried_weapon(p, w, 1, index);
    free_simple_thing(index);
    if (items_on_ground > 0) --items_on_ground;
}

void route_to_item(Thing* p, const SimpleThing& s) {
    const int32_t x = s.x >> 8, z = s.z >> 8;
    if (s.face != 0) {
        route_to_face_point(*p, route_face(s.face), x, z);
    } else {
        route_to_point(*p, x, z);
    }
}

// The walk to an item without a new route (a fetcher sent by another).
void head_for_item(Thing* p, int16_t item, const SimpleThing& s) {
    p->state = ST_GET_ITEM;
    p->goal_x = static_cast<int16_t>(s.x >> 8);
    p->goal_z = static_cast<int16_t>(s.z >> 8);
    p->gotoTI = item;
    // With vehicle already naming the item, get_item_turn can start the pick-up on
    // THING_FLAG_AT_ITEM without searching the cells.
    p->vehicle = item;
    p->state_timer = -1;
    p->sub_state = 0;
    p->near_distance = 0;
}

int32_t item_weapon(const SimpleThing& s) {
    return s.value;
}

// A player agent may add one more of a stackable it already carries_weapon below the full stack.
bool agent_may_stack(Thing& p, int32_t w) {
    const int32_t row = stackable_row(w);
    return row >= 0 && carries_weapon(p, w) && stack_count(p, row) < kMaxStack;
}

bool refused_pick_up(Thing& p, int32_t w) {
    if (w == 0) return false;
    if (!is_player_agent(p)) return cannot_carry(&p, w) != 0;
    return cannot_carry(&p, w) != 0 && !agent_may_stack(p, w);
}

}  // namespace

int32_t count_carried_kinds(Thing* p) {
    // Counts bits, so a stack of four is still one kind.
    return std::popcount(p->weapons & ~weapon_bit(WEAPON_ENERGY_SHIELD));
}

// People other than player agents are refused only a weapon they already have, with no limit on
// kinds. An agent's stackables are limited by their count, and need a free kind only for the first
// one: with six kinds and 3 of a stackable among them a fourth is allowed, a fifth is not. A
// modification item is refused once the top four bits of mods are in use.
int32_t cannot_carry(Thing* p, int32_t w) {
    if (w == 0) return 0;
    if (w == kModItem) return (p->mods & 0xF000) != 0 ? 1 : 0;
    if (!valid_weapon(w)) return 1;
    if (!is_player_agent(*p)) return carries_weapon(*p, w) ? 1 : 0;
    const int32_t kinds = count_carried_kinds(p);
    const int32_t row = stackable_row(w);
    if (row >= 0) {
        if (stack_count(*p, row) >= kMaxStack) return 1;
        return !carries_weapon(*p, w) && kinds >= kMaxCarriedKinds ? 1 : 0;
    }
    if (kinds >= kMaxCarriedKinds) return 1;
    return carries_weapon(*p, w) ? 1 : 0;
}

// For a player agent's stackable the count leads and the weapon bit follows it, set while the
// count is above 0. For other weapons and other people there is only the bit, so one removal takes
// the weapon away whole.
void change_carried_weapon(Thing* p, int32_t w, int32_t delta, int16_t item) {
    if (w == kModItem) {
        const SimpleThing* s = item_at(item);
        const uint16_t value = s != nullptr ? s->age : 0;
        // Only the top four bits are replaced: mods 0x0345 with an age of 3 becomes 0x3345.
        // Without an item they become 0.
        p->mods = static_cast<uint16_t>((p->mods & 0x0FFF) | ((value & 0xF) << 12));
        return;
    }
    if (!valid_weapon(w)) return;
    const int32_t row = stackable_row(w);
    const bool agent = is_player_agent(*p);
    if (agent && row >= 0) {
        uint8_t& count = stack_count(*p, row);
        if (delta == 1) {
            if (count < 255) ++count;
        } else if (count > 0) {
            --count;
        }
        if (count != 0) {
            p->weapons |= weapon_bit(w);
        } else {
            p->weapons &= ~weapon_bit(w);
        }
        if (delta == 1 && (w == 12 || w == 13)) sim_hooks.stop_sample(item, kMineArmSample);
    } else if (delta == 1) {
        p->weapons |= weapon_bit(w);
    } else {
        p->weapons &= ~weapon_bit(w);
    }
    // From here on only the panel choice and the current weapon of an agent under the player's
    // control are looked after.
    if (!agent || (p->flags2 & THING_FLAG2_RUN_COMMANDS)) return;
    uint8_t& choice = agent_player(*p).agent_weapon_bytes[comcur_slot(p->comcur)];
    if (delta == 1) {
        // A new weapon changes the panel only when nothing is in hand and nothing is chosen.
        if (p->current_weapon == 0 && choice == 0) refresh_panel_choice(*p);
        return;
    }
    // While some of the stack is left, the choice and the weapon in hand stay valid.
    if (row >= 0 && carries_weapon(*p, w)) return;
    if (choice == w || row >= 0) refresh_panel_choice(*p);
    if (p->current_weapon == w) p->current_weapon = 0;
}

// A refusal leaves the person's state untouched. Otherwise the item's negative index goes into
// vehicle, where it stands for a take still to be made.
void start_pick_up_item(Thing* p, int32_t item) {
    if (cannot_handle_items(*p)) return;
    SimpleThing* s = item_at(item);
    if (s == nullptr || s->type == THING_TYPE_CARRIED_ITEM) return;
    if (refused_pick_up(*p, item_weapon(*s))) return;
    start_item_animation(p);
    p->state = ST_PICKUP_ITEM;
    p->vehicle = static_cast<int16_t>(item);
}

void pick_up_turn(Thing* p) {
    if (!item_frame_turn(p)) return;
    if (p->think_timer < 0 && p->vehicle < 0) {
        const int16_t index = p->vehicle;
        SimpleThing* s = item_on_ground(index);
        // The item is looked up and judged again, since it may have been taken, or the person's
        // load may have changed, while the animation ran.
        if (s != nullptr && !refused_pick_up(*p, item_weapon(*s))) take_item(p, index, s);
        // Cleared even when nothing was taken, or the animation could never end. From 50, a
        // looping animation has 101 more frame steps before think_timer passes -50.
        p->vehicle = 0;
        p->think_timer = 50;
    }
    // The take comes first, however short the animation.
    if (p->vehicle < 0 || !animation_over(*p)) return;
    end_item_animation(p);
    // A follower sent for the item goes idle here, before the script steps, so the errand does not
    // use up one of its commands.
    if (p->flags2 & THING_FLAG2_FETCHING) {
        p->state = ST_NONE;
        p->flags2 &= ~THING_FLAG2_FETCHING;
        return;
    }
    // The script moves on before the return to guarding, so that the finished command is not run
    // again later.
    if (runs_script(*p)) next_command(p);
    if (p->flags2 & THING_FLAG2_RESUME_PROTECT) {
        resume_protecting(p);
        return;
    }
    p->state = ST_NONE;
    if (is_player_agent(*p) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS)) return;
    process_person_commands(p);
}

// Positions carry 8 fraction bits and goals are whole units, hence the shifts. A carried item is
// accepted here, but get_item_turn drops the errand on its first turn unless the item lies on the
// ground.
void start_get_item(Thing* p, int32_t item) {
    SimpleThing* s = item_at(item);
    if (s == nullptr) return;
    p->state = ST_GET_ITEM;
    p->goal_x = static_cast<int16_t>(s->x >> 8);
    p->goal_z = static_cast<int16_t>(s->z >> 8);
    p->state_timer = -1;
    p->sub_state = 0;
    p->near_distance = 0;
    p->gotoTI = static_cast<int16_t>(item);
    free_route(*p);
    // Cleared before routing, so that get_item can read from THING_FLAG2_ROUTE_FAILED how this
    // route went.
    p->flags2 &= ~(THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE);
    route_to_item(p, *s);
}

// Searches the 3 by 3 cells around the person. Success has side effects that get_item_turn and the
// pick-up build on: the index goes into vehicle and THING_FLAG_AT_ITEM is set.
int32_t find_item_in_reach(Thing* p, int32_t item) {
    const int32_t cx = p->x >> 16, cz = p->z >> 16;
    for (int32_t z = cz - 1; z <= cz + 1; ++z) {
        for (int32_t x = cx - 1; x <= cx + 1; ++x) {
            if (x < 1 || x > 127 || z < 1 || z > 127) continue;
            for (const int16_t index : things_on_cell(x, z)) {
                // Only negative indices are SimpleThings, so the sign is tested before
                // simple_thing_at is called.
                if (index != item || index >= 0) continue;
                const SimpleThing& s = *simple_thing_at(index);
                const int32_t dy = s.y - p->y;
                // In whole units the item may lie up to 24 below the person and must be less than
                // 25 above.
                if (s.type != THING_TYPE_ITEM || dy < -6144 || dy >= 6400) continue;
                if (quick_distance((s.x - p->x) >> 8, (s.z - p->z) >> 8) >= s.radius + p->radius)
                    continue;
                p->vehicle = index;
                p->flags |= THING_FLAG_AT_ITEM;
                return 1;
            }
        }
    }
    return 0;
}

void get_item_turn(Thing* p) {
    const int16_t item = p->gotoTI;
    const SimpleThing* s = item_on_ground(item);
    // The item was taken or freed on the way, so the errand ends.
    if (s == nullptr) {
        p->state = ST_NONE;
        p->flags2 &= ~THING_FLAG2_FETCHING;
        return;
    }
    walk_to_goal(p);
    if (p->flags & THING_FLAG_AT_ITEM) {
        if (p->vehicle == item || find_item_in_reach(p, item)) start_pick_up_item(p, item);
        return;
    }
    // A persuaded person, or one still in ST_GET_ITEM, keeps walking until it is at the item.
    // Anyone else has ended the walk and may take the item from less than one cell away (65536 is
    // 256 units with 8 fraction bits).
    if ((p->flags & THING_FLAG_PERSUADED) || base_state(*p) == ST_GET_ITEM) return;
    const int32_t d = octagonal_distance(std::abs(s->x - p->x), std::abs(s->z - p->z));
    if (d < 65536) start_pick_up_item(p, item);
}

// Picks the nearest persuaded member of the person's home group that is free to walk, has fewer
// than six kinds and lacks this weapon; on equal distances the first in the list wins. Items of
// value 0 are not fetched.
void send_follower_for_item(Thing* p, int32_t item) {
    const SimpleThing* s = item_on_ground(item);
    if (s == nullptr || item_weapon(*s) == 0 || !is_group_number(p->home_group)) return;
    const int32_t w = item_weapon(*s);
    Thing* best = nullptr;
    int32_t best_distance = 0;
    int32_t index = thing_lists[kGroupListBase + p->home_group];
    // The limit ends the walk even if the links form a ring.
    for (int32_t walked = 0; is_thing_index(index) && walked < kPersonListLimit; ++walked) {
        Thing* f = thing_at(index);
        index = f->group_list_next;
        if (f == p || !(f->flags & THING_FLAG_PERSUADED) || is_dead_or_dying(*f) ||
            (f->flags & (THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN | THING_FLAG_CARRIED)) ||
            count_carried_kinds(f) > 5 || carries_weapon(*f, w))
            continue;
        const int32_t d = quick_distance((f->x - s->x) >> 8, (f->z - s->z) >> 8);
        if (best == nullptr || d < best_distance) {
            best = f;
            best_distance = d;
        }
    }
    if (best == nullptr) return;
    // This flag makes pick_up_turn leave the follower idle after the take.
    best->flags2 |= THING_FLAG2_FETCHING;
    head_for_item(best, static_cast<int16_t>(item), *s);
    free_route(*best);
}

// Acts only when the person itself cannot carry the item. The result steers get_item: anything but
// 0 keeps the person where it is.
int32_t send_protector_for_item(Thing* p, int32_t item, int32_t player) {
    const SimpleThing* s = item_at(item);
    if (s == nullptr || item_weapon(*s) == 0 || !cannot_carry(p, item_weapon(*s))) return 0;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        const Thing* a = player_agent(player, k);
        // An agent is already after this item, so no second one is sent. The 0 lets get_item go
        // on, where refused_pick_up then holds the person back.
        if (a != nullptr && a->gotoTI == item &&
            (base_state(*a) == ST_GET_ITEM || base_state(*a) == ST_PICKUP_ITEM))
            return 0;
    }
    Thing* best = nullptr;
    int64_t best_distance = 0;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        Thing* a = player_agent(player, k);
        if (a == nullptr || a == p || is_dead_or_dying(*a) || base_state(*a) != ST_PROTECT_PERSON ||
            cannot_carry(a, item_weapon(*s)))
            continue;
        const int64_t dx = (a->x - p->x) >> 8, dy = (a->y - p->y) >> 8, dz = (a->z - p->z) >> 8;
        // Summed in 64 bits: a difference of 127 cells is 32512 units, and three such squares do
        // not fit in 32 bits.
        const int64_t d = dx * dx + dy * dy + dz * dz;
        if (best == nullptr || d < best_distance) {
            best = a;
            best_distance = d;
        }
    }
    if (best == nullptr) return 65535;
    make_person_run(best);
    start_get_item(best, item);
    // Tells pick_up_turn to put the guard back on its leader once the item is taken.
    best->flags2 |= THING_FLAG2_RESUME_PROTECT;
    return 1;
}

namespace {

// A running order also sends a follower, whose going does not stop the person; only the guard's
// result does. The person runs only if the route was not marked as failed.
void get_item(Thing* p, int32_t item, int32_t player, bool run) {
    const SimpleThing* s = item_at(item);
    if (s == nullptr) return;
    if (run) send_follower_for_item(p, item);
    if (send_protector_for_item(p, item, player) != 0) return;
    if (is_dead_or_dying(*p) || base_state(*p) == ST_STATIONARY_SHOT) return;
    if (s->type != THING_TYPE_ITEM || refused_pick_up(*p, item_weapon(*s))) return;
    start_get_item(p, item);
    if (run && !(p->flags2 & THING_FLAG2_ROUTE_FAILED)) make_person_run(p);
}

}  // namespace

void order_get_item(Thing* p, int32_t item, int32_t player) {
    get_item(p, item, player, false);
}

void order_run_get_item(Thing* p, int32_t item, int32_t player) {
    get_item(p, item, player, true);
}

void start_drop_weapon(Thing* p, int32_t w) {
    if (cannot_handle_items(*p)) return;
    // Only a weapon the person carries_weapon can be dropped: nothing is made from nothing.
    const int32_t weapon = w == 0 ? p->current_weapon : w;
    if (!checked_weapon(weapon) || !carries_weapon(*p, weapon)) return;
    // Keeps w as given, so 0 stays 0 and drop_moment takes whatever weapon is in hand at that
    // time.
    p->drop_weapon = static_cast<int16_t>(w);
    start_item_animation(p);
    p->state = ST_DROP_ITEM;
}

void start_drop_carried_item(Thing* p, int32_t item) {
    const SimpleThing* s = item_at(item);
    // An item the person does not own ends its state, while being unable to handle items merely
    // leaves the state as it is.
    if (s == nullptr || s->owner != static_cast<uint16_t>(p->index)) {
        p->state = ST_NONE;
        return;
    }
    if (cannot_handle_items(*p)) return;
    // With THING_FLAG2_DROP_CARRIED set, drop_weapon holds an item index, not a weapon number.
    p->drop_weapon = static_cast<int16_t>(item);
    p->flags2 |= THING_FLAG2_DROP_CARRIED;
    start_item_animation(p);
    p->state = ST_DROP_ITEM;
}

namespace {

void drop_carried(Thing* p) {
    p->flags2 &= ~THING_FLAG2_DROP_CARRIED;
    const int16_t index = p->drop_weapon;
    SimpleThing* s = item_at(index);
    // An item already on the ground is left alone, so it is not linked into the map a second time.
    if (s == nullptr || s->type != THING_TYPE_CARRIED_ITEM) return;
    s->type = THING_TYPE_ITEM;
    link_simple_thing_to_mapwho(index);
    s->face = p->object_face;
    p->think_timer = 50;
}

void drop_weapon_item(Thing* p, int32_t w) {
    const int16_t index =
        create_item(p->x >> 8, p->y >> 8, p->z >> 8, 1004, static_cast<uint16_t>(w));
    p->think_timer = 50;
    if (index != 0) {
        SimpleThing* s = simple_thing_at(index);
        s->face = p->object_face;
        if (w == 12 || w == 13) {
            s->radius = 50;
            s->frame_timer = s->frame_period = 999;
        }
    }
    change_carried_weapon(p, w, -1, index);
    // change_carried_weapon returns early for scripted agents and other people, so their weapon in
    // hand is cleared here. An agent dropping one of several mines keeps the rest in hand.
    if (!carries_weapon(*p, p->current_weapon)) p->current_weapon = 0;
}

void drop_moment(Thing* p) {
    sim_hooks.play_sound_at(p->index, kDropSample, 127, 64, 100, 0, kPlayNew);
    if (p->flags2 & THING_FLAG2_DROP_CARRIED) {
        drop_carried(p);
        return;
    }
    // Written back to the field, not just to a local, because plant_mine works from drop_weapon.
    if (p->drop_weapon == 0) p->drop_weapon = p->current_weapon;
    const int32_t w = p->drop_weapon;
    if (p->flags2 & THING_FLAG2_PLANTING) {
        p->flags2 &= ~THING_FLAG2_PLANTING;
        if (w == 12 || w == 13) {
            plant_mine(p);
            p->think_timer = 50;
        }
        return;
    }
    // Asked again because the weapon may have gone since the animation began.
    if (carries_weapon(*p, w)) drop_weapon_item(p, w);
}

}  // namespace

// Death or a stationary shot halts the drop where it stands. Otherwise the drop falls on the first
// frame step with think_timer below 0, and the rest of the animation plays out before the person
// is released.
void drop_turn(Thing* p) {
    if (is_dead_or_dying(*p) || base_state(*p) == ST_STATIONARY_SHOT) return;
    if (!item_frame_turn(p)) return;
    if (p->think_timer < 0 && p->think_timer > -50 && (p->flags & THING_FLAG_ACTION) &&
        p->drop_weapon != kDropDone) {
        drop_moment(p);
        // Set after drop_moment, which still needs the real value, and set even if nothing was
        // dropped, so that the animation can end.
        p->drop_weapon = kDropDone;
    }
    // The drop comes first, however short the animation.
    if (p->drop_weapon != kDropDone || !animation_over(*p)) return;
    p->drop_weapon = 0;
    if (p->flags2 & THING_FLAG2_RESUME_PROTECT) {
        resume_protecting(p);
    } else {
        p->state = ST_NONE;
    }
    end_item_animation(p);
    // Worked out last, once the weapon is gone and the state and animation kind are back.
    p->speed = get_person_speed(p);
}
