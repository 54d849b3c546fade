/*
 * Turns the command slots of a turn into changes of the world, player by player and slot by slot.
 * A slot is resolved into an Order, offered first to the orders that need no agent and then, if
 * its code needs one, to those that act on the ordering agent; afterwards it is emptied.
 * Order.local may decide only sounds and the order marker, since a world change resting on it
 * would put stations out of step. Sounds, links and leaving the game are reached through the
 * replaceable table packet_applier_calls.
 */
#include "net/packet_applier.h"

#include <cstdio>

#include "frontend/campaign_state.h"
#include "frontend/front_end_network.h"
#include "mission_ui/command_packets.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/squad_setups.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/person_actions.h"
#include "sim/person_frames.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/person_weapon_use.h"
#include "sim/weapon_choice.h"
#include "sim/world_indices.h"
#include "sim/world_samples.h"

namespace {

// The entries are called without a null test, so a replacement table must fill each one. The
// default link_is_ipx answers true, which lets the game go on when another player, not the host,
// quits.
constexpr PacketApplierCalls kQuietCalls = {
    .exchange_turn_packets = [] {},
    .edit_chat_line = [](uint8_t, uint16_t) {},
    .announce = [](int32_t) {},
    .play_sample = [](uint16_t, uint8_t, uint8_t, uint16_t) {},
    .restart_order_marker = [] {},
    .leave_network_game = [] {},
    .player_left = [](uint8_t) {},
    .link_is_ipx = [] { return true; },
};

}  // namespace

PacketApplierCalls packet_applier_calls = kQuietCalls;

namespace {

// The row is chosen by campaign side (the second for side 1), the column by weapon number. The
// rows differ only at weapons 7 and 21, which both give 35 in the second.
constexpr uint8_t kAnnouncements[2][32] = {
    {0,  10, 11, 14, 13, 16, 37, 12, 36, 17, 18, 19, 20, 22, 22, 21,
     23, 15, 25, 0,  24, 26, 27, 0,  28, 29, 30, 31, 32, 33, 34, 0},
    {0,  10, 11, 14, 13, 16, 37, 35, 36, 17, 18, 19, 20, 22, 22, 21,
     23, 15, 25, 0,  24, 35, 27, 0,  28, 29, 30, 31, 32, 33, 34, 0},
};
constexpr int32_t kStepAnnouncement = 44;
constexpr int32_t kSelectOtherAnnouncement = 46;
constexpr uint16_t kProtectorSample = 61;

// One report of an order that named no agent of its player: a bad packet is not fatal, but
// it should be seen.
bool stray_reported = false;

// A slot resolved once for its handlers. The slot is held by pointer because the mood orders write
// the clamped mood back into it.
struct Order {
    int32_t player;
    CommandSlot* slot;
    Thing* person;  // the ordering agent, or null when the slot names none of the player's
    bool local;
};

// The player's agent of that index, or null: a packet can only order its own player's squad.
Thing* own_agent(int32_t player, int32_t index) {
    // Without this test an index of 0 would match an agent entry that holds 0.
    if (index == 0) return nullptr;
    for (int32_t k = 0; k < kAgentSlots; ++k) {
        if (players[player].agents[k] != index) continue;
        Thing* t = checked_thing(index);
        // Standing in the player's list is not enough: the Thing must also pass checked_thing and
        // be a person.
        return t != nullptr && is_person(*t) ? t : nullptr;
    }
    return nullptr;
}

// Accepts a person of whatever owner, unlike own_agent, because orders may aim at others. A bad
// index or another kind of Thing gives null, which the callers must handle or pass on.
Thing* person_named(int32_t index) {
    Thing* t = checked_thing(index);
    return t != nullptr && is_person(*t) ? t : nullptr;
}

Thing* vehicle_named(int32_t index) {
    Thing* t = checked_thing(index);
    return t != nullptr && t->type == THING_TYPE_VEHICLE ? t : nullptr;
}

// Weapon and mine orders test this. An order refused here is lost, not postponed, because
// apply_slot empties the slot all the same.
bool blocked(const Thing& p) {
    return (p.state & ~kStateModifier) == ST_DROP_ITEM || (p.flags2 & THING_FLAG2_HIT_ANIM);
}

bool held(const Thing& p) {
    return (p.flags2 & THING_FLAG2_RUN_COMMANDS) != 0;
}

bool protecting(const Thing& p) {
    return (p.state & ~kStateModifier) == ST_PROTECT_PERSON;
}

// Call this after current_weapon has changed, so that the animation and the speed are worked out
// for the new weapon.
void refresh_weapon_pose(Thing* p) {
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->speed = get_person_speed(p);
}

void announce_weapon(const Order& o) {
    const uint8_t w = o.person->current_weapon;
    // The number indexes a row of 32, so the upper bound guards the table. Weapon 7 is announced
    // as 12, or as 35 on side 1.
    if (o.local && w != 0 && w < 32)
        packet_applier_calls.announce(kAnnouncements[player_side == 1 ? 1 : 0][w]);
}

void step_weapon(const Order& o, int32_t step) {
    Thing* p = o.person;
    if (blocked(*p)) return;
    stop_person_weapon_sounds(p);
    p->current_weapon = static_cast<uint8_t>(next_carried_weapon(p->index, step));
    refresh_weapon_pose(p);
    // A step forward announces the weapon by its own number; a step back uses one fixed
    // announcement, and none with empty hands.
    if (step > 0) {
        announce_weapon(o);
    } else if (o.local && p->current_weapon != 0) {
        packet_applier_calls.announce(kStepAnnouncement);
    }
}

// Weapon 0 means the one in hand, and with empty hands nothing is dropped. The animation is reset
// only when the weapon in hand goes; dropping another carried one keeps the pose.
void drop_weapon_order(const Order& o, int32_t weapon) {
    Thing* p = o.person;
    if (blocked(*p)) return;
    if (weapon == 0 && p->current_weapon == 0) return;
    if (weapon == 0 || weapon == p->current_weapon) start_person_anim(p, 0);
    // Tested before start_drop_weapon, since starting the drop may replace the state that shows
    // the person was protecting.
    if (protecting(*p)) p->flags2 |= THING_FLAG2_RESUME_PROTECT;
    start_drop_weapon(p, weapon);
    p->speed = get_person_speed(p);
}

void protector_sound(const Order& o) {
    const int32_t k = count_protectors(o.person, o.player);
    // The pitch rises with the number of protectors: one plays at 95 percent, two at 100, four at
    // 110. With none there is no sound.
    if (o.local && k > 0)
        packet_applier_calls.play_sample(kProtectorSample, 127, 64,
                                         static_cast<uint16_t>(90 + 5 * k));
}

// The wanted agent is in word1, not in the slot's Thing, so it gets its own check that the player
// owns it.
void select_agent_order(const Order& o) {
    const int32_t wanted = o.slot->word1;
    Thing* agent = own_agent(o.player, wanted);
    if (agent == nullptr) return;
    const Player& owner = players[o.player];
    // Only a game of one station has more than one channel: a network game's stations all
    // look at channel 0, so the station's own channel never decides a world change there.
    const int32_t channel = network_game ? 0 : current_agent & 3;
    if (owner.controlled_agents[channel] == wanted) return;
    if (o.local) packet_applier_calls.announce(agent->subtype == 1 ? 44 : kSelectOtherAnnouncement);
    // Differs from the test above only when the channel is not 0: an agent already on channel 0 is
    // announced but not selected again.
    if (wanted != owner.controlled_agents[0]) select_agent(wanted, o.player);
}

// The agent the group follows: the person, or the one it protects.
Thing* group_leader(Thing* p) {
    // While a person protects, gotoTI names whom it protects. Only one step is followed, and a
    // target that is no person leaves p as its own leader.
    if (!protecting(*p)) return p;
    Thing* leader = person_named(p->gotoTI);
    return leader != nullptr ? leader : p;
}

// Holds the leader and those protecting it directly; someone protecting one of the protectors is
// left out.
bool in_group(const Thing* a, const Thing* leader) {
    return a == leader || (protecting(*a) && a->gotoTI == leader->index);
}

void group_weapon(const Order& o) {
    Thing* p = o.person;
    if (blocked(*p)) return;
    const int32_t weapon = o.slot->word1;
    // The answer for the ordering agent sets the mode for the rest of its group. In mode 1 they
    // put their weapons away and remember them; in mode 2 they take one in hand.
    const int32_t mode = select_weapon(p, weapon, 0) == 1 ? 1 : 2;
    refresh_weapon_pose(p);
    if (o.local && p->current_weapon != 0) packet_applier_calls.announce(kStepAnnouncement);
    Thing* leader = group_leader(p);
    Player& owner = players[o.player];
    for (int32_t k = 0; k < agent_slots(); ++k) {
        Thing* a = own_agent(o.player, owner.agents[k]);
        if (a == nullptr || a == p || !in_group(a, leader)) continue;
        // checked_weapon must come first: the number is from the packet, and 0 would shift by -1.
        // Weapon n is bit n - 1, so weapon 3 is tested with mask 4.
        const bool has = checked_weapon(weapon) && (a->weapons & (1u << (weapon - 1)));
        if (has && mode == 2) {
            stop_person_weapon_sounds(a);
            select_weapon(a, weapon, 2);
        } else {
            // Must precede the changes below, because the sound to stop is named by the weapon
            // still in hand.
            stop_weapon_sound(a, a->current_weapon);
            uint8_t& stored = owner.agent_weapon_bytes[k];
            if (mode == 1) {
                // A follower holding weapon 5 stores 5 and empties its hand; a later mode 2 order
                // for a weapon it lacks gives it 5 again. With empty hands the result of
                // get_nth_weapon is stored instead, and if the stored byte is 0 in mode 2
                // choose_best_weapon decides.
                stored = a->current_weapon != 0 ? a->current_weapon : get_nth_weapon(a->index, 1);
                a->current_weapon = 0;
            } else if (stored != 0) {
                select_weapon(a, stored, 2);
            } else {
                choose_best_weapon(a, kRearmDistance);
            }
        }
        refresh_weapon_pose(a);
    }
}

void set_mood(Thing* p, CommandSlot& slot) {
    const int16_t m = clamp_mood(p, slot.word1);
    // Written back so that group_mood passes on the mood the ordering agent really took, not the
    // raw number of the packet.
    slot.word1 = m;
    p->mood = m;
    p->speed = get_person_speed(p);
}

void group_mood(const Order& o) {
    Thing* p = o.person;
    Thing* leader = group_leader(p);
    // Has to run before the loop, which reads the clamped word1. Each follower then clamps that
    // value again by its own limits.
    set_mood(p, *o.slot);
    for (int32_t k = 0; k < agent_slots(); ++k) {
        Thing* a = own_agent(o.player, players[o.player].agents[k]);
        if (a == nullptr || a == p || !in_group(a, leader)) continue;
        a->mood = clamp_mood(a, o.slot->word1);
        a->speed = get_person_speed(a);
    }
}

void use_medikit(const Order& o) {
    Thing* p = o.person;
    if (o.local) packet_applier_calls.play_sample(kMedikitSample, 127, 64, 100);
    p->health = static_cast<int16_t>(p->max_health);
    // One kit is spent for a use, WEAPON_MEDI_1 before WEAPON_MEDI_2. If it was the weapon in hand
    // the hand is emptied, so that current_weapon does not name a kit already gone.
    const uint8_t weapon = (p->weapons & weapon_bit(WEAPON_MEDI_1)) ? WEAPON_MEDI_1 : WEAPON_MEDI_2;
    const uint32_t kit = weapon_bit(weapon);
    if (!(p->weapons & kit)) return;
    p->weapons &= ~kit;
    if (p->current_weapon == weapon) p->current_weapon = 0;
}

void quit(int32_t player) {
    if (!network_game) {
        quit_game = 1;
        return;
    }
    // Done on each network path, before the player is taken out of active_players or this station
    // leaves.
    kill_leaving_players_agents(player);
    const bool ipx = packet_applier_calls.link_is_ipx();
    // A client that quits takes its player out of its own world as the others do, so that the
    // last turn it plays is theirs: its later slots of the turn are emptied there too.
    if (ipx && player == local_player && player != host_player)
        active_players = static_cast<uint8_t>(active_players & ~(1u << player));
    // The game ends here when the host quits, when this station's own player quits, or when the
    // link is not IPX. Otherwise only the quitting player is removed and play goes on.
    if (player == host_player || player == local_player || !ipx) {
        display_state = DISPLAY_STATE_FRONT_END;
        packet_applier_calls.leave_network_game();
        return;
    }
    packet_applier_calls.player_left(static_cast<uint8_t>(player));
    if (session_player_count > 0) --session_player_count;
    // With players 0, 1 and 2 active the mask is 7; when player 1 leaves it becomes 5. apply_slot
    // reads the mask again for each slot, so the leaver's later slots of this turn do nothing.
    active_players = static_cast<uint8_t>(active_players & ~(1u << player));
}

void go_order(const Order& o) {
    if (o.local) packet_applier_calls.restart_order_marker();
    // Cleared on every station, as it belongs to the world; only the marker above is local.
    o.person->flags3 &= ~THING_FLAG3_REPROTECT;
}

// The orders that need no agent of the player.
bool apply_player_order(uint16_t code, const Order& o) {
    CommandSlot& s = *o.slot;
    // True says that the code was recognised, even if the order had no effect, such as selecting
    // an agent of someone else. False passes the slot on to the agent orders.
    switch (code) {
        case ORDER_PLAYER_QUIT:
            quit(o.player);
            return true;
        case ORDER_SET_PLAYER_WORD: {
            // Here the slot's Thing field carries a plain value. It is stored low byte first
            // whatever the machine's byte order: 0x1234 becomes 0x34, 0x12.
            uint8_t* word = players[o.player].agent_controls[0] + kAgentControlWordByte;
            word[0] = static_cast<uint8_t>(s.thing);
            word[1] = static_cast<uint8_t>(static_cast<uint16_t>(s.thing) >> 8);
            return true;
        }
        case ORDER_RECALL_SQUAD:
            recall_squad_setup(s.thing & 0xFF, o.player);
            return true;
        case ORDER_STORE_SQUAD:
            store_squad_setup(s.thing & 0xFF, o.player);
            return true;
        case ORDER_CHAT_KEY:
            packet_applier_calls.edit_chat_line(static_cast<uint8_t>(o.player),
                                                static_cast<uint16_t>(s.thing));
            return true;
        case ORDER_SELECT_AGENT:
            select_agent_order(o);
            return true;
        default:
            return false;
    }
}

// The person is never null here, because apply_slot checks it first. Each case picks its own
// guard: blocked for weapon handling and mines, held for several orders that would take over the
// agent, none for the rest.
void apply_agent_order(uint16_t code, const Order& o) {
    Thing* p = o.person;
    CommandSlot& s = *o.slot;
    const int32_t pl = o.player;
    switch (code) {
        case ORDER_GO_TO_POINT:
            go_order(o);
            order_go_to_point(p, s.word1, s.word2, s.word3);
            break;
        case ORDER_WALK_DIRECTION:
            order_walk_direction(p, s.word1, s.word2, s.word3);
            break;
        case ORDER_NEXT_WEAPON:
            step_weapon(o, +1);
            break;
        case ORDER_DROP_CURRENT_WEAPON:
            drop_weapon_order(o, 0);
            break;
        case ORDER_PICK_UP_ITEM:
            start_pick_up_item(p, s.word1);
            break;
        case ORDER_ENTER_VEHICLE:
            // The use key takes any standing vehicle the agent touches, a driver of another
            // group or not: only walking up to it on a click asks whether the riders allow it.
            if (!held(*p)) enter_vehicle(p, vehicle_named(s.word1));
            break;
        case ORDER_EXIT_VEHICLE:
            if (!held(*p)) exit_vehicle(p);
            break;
        case ORDER_RUN_DIRECTION:
            order_run_direction(p, s.word1, s.word2, s.word3, pl);
            break;
        case ORDER_FIRE_AT_POINT:
            // The last argument holds the variant of the shot: 0 here, kFireRun, kFireOnFace or
            // both in the related orders below.
            fire_at_point(p, s.word1, s.word2, s.word3, 0);
            break;
        case ORDER_PREVIOUS_WEAPON:
            step_weapon(o, -1);
            break;
        case ORDER_ADD_PROTECTOR:
            assign_nearest_protector(p, pl);
            protector_sound(o);
            break;
        case ORDER_TOGGLE_PROTECTORS:
            toggle_protectors(p, pl, 0);
            protector_sound(o);
            break;
        case ORDER_FIRE_AT_THING:
            fire_at_thing(p, s.word1);
            break;
        case ORDER_GET_ITEM:
            order_get_item(p, s.word1, pl);
            break;
        case ORDER_PLANT_MINE:
            if (!blocked(*p)) order_plant_mine(p, s.word1, s.word3, 0);
            break;
        case ORDER_SELECT_WEAPON:
            if (blocked(*p)) break;
            select_weapon(p, s.word1, 0);
            stop_person_weapon_sounds(p);
            refresh_weapon_pose(p);
            // Comes last because it reads current_weapon, which select_weapon may have changed.
            announce_weapon(o);
            break;
        case ORDER_DROP_WEAPON:
            drop_weapon_order(o, s.word1);
            break;
        case ORDER_SET_MOOD:
            set_mood(p, s);
            break;
        case ORDER_USE_VEHICLE:
            order_use_vehicle(p, vehicle_named(s.word1));
            break;
        case ORDER_GO_TO_PERSON:
            if (!held(*p)) order_go_to_person(p, person_named(s.word1));
            break;
        case ORDER_GO_TO_FACE_POINT:
            go_order(o);
            // The moves to a face take word3 before word2, unlike the moves to a point; keep the
            // two argument orders apart.
            order_go_to_face_point(p, s.word1, s.word3, s.word2);
            break;
        case ORDER_RUN_TO_POINT:
            go_order(o);
            order_run_to_point(p, s.word1, s.word2, s.word3, pl);
            break;
        case ORDER_RUN_TO_FACE_POINT:
            go_order(o);
            order_run_to_face_point(p, s.word1, s.word3, s.word2, pl);
            break;
        case ORDER_RUN_TO_VEHICLE:
            order_run_to_vehicle(p, vehicle_named(s.word1), pl);
            break;
        case ORDER_RUN_GET_ITEM:
            order_run_get_item(p, s.word1, pl);
            break;
        case ORDER_TOGGLE_SHIELD:
            if (!held(*p)) toggle_energy_shield(p, pl);
            break;
        case ORDER_RUN_PLANT_MINE:
            if (!blocked(*p)) order_run_plant_mine(p, s.word1, s.word3, 0);
            break;
        case ORDER_RUN_FIRE_AT_POINT:
            fire_at_point(p, s.word1, s.word2, s.word3, kFireRun);
            break;
        case ORDER_FORMATION_MOVE:
            if (!held(*p)) order_formation_move(p, s.word1, s.word3);
            break;
        case ORDER_GROUP_SELECT_WEAPON:
            group_weapon(o);
            break;
        case ORDER_USE_MEDIKIT:
            use_medikit(o);
            break;
        case ORDER_SET_GROUP_MOOD:
            group_mood(o);
            break;
        case ORDER_FIRE_AT_FACE_POINT:
            fire_at_point(p, s.word1, s.word2, s.word3, kFireOnFace);
            break;
        case ORDER_RUN_FIRE_AT_FACE_POINT:
            fire_at_point(p, s.word1, s.word2, s.word3, kFireOnFace | kFireRun);
            break;
        case ORDER_PLANT_MINE_ON_FACE:
            // The last argument is word2 for a mine on a face and 0 for a plain one.
            if (!blocked(*p)) order_plant_mine(p, s.word1, s.word3, s.word2);
            break;
        case ORDER_RUN_PLANT_MINE_ON_FACE:
            if (!blocked(*p)) order_run_plant_mine(p, s.word1, s.word3, s.word2);
            break;
        case ORDER_SELF_DESTRUCT:
            if (!held(*p)) self_destruct(p);
            break;
        default:
            break;
    }
}

// The codes carried out for an agent of the player; the others do nothing or need none.
bool needs_agent(uint16_t code) {
    // Must list the same codes as apply_agent_order. One handled there but absent here is never
    // carried out, and no stray order is reported for it.
    switch (code) {
        case ORDER_GO_TO_POINT:
        case ORDER_WALK_DIRECTION:
        case ORDER_NEXT_WEAPON:
        case ORDER_DROP_CURRENT_WEAPON:
        case ORDER_PICK_UP_ITEM:
        case ORDER_ENTER_VEHICLE:
        case ORDER_EXIT_VEHICLE:
        case ORDER_RUN_DIRECTION:
        case ORDER_FIRE_AT_POINT:
        case ORDER_PREVIOUS_WEAPON:
        case ORDER_ADD_PROTECTOR:
        case ORDER_TOGGLE_PROTECTORS:
        case ORDER_FIRE_AT_THING:
        case ORDER_GET_ITEM:
        case ORDER_PLANT_MINE:
        case ORDER_SELECT_WEAPON:
        case ORDER_DROP_WEAPON:
        case ORDER_SET_MOOD:
        case ORDER_USE_VEHICLE:
        case ORDER_GO_TO_PERSON:
        case ORDER_GO_TO_FACE_POINT:
        case ORDER_RUN_TO_POINT:
        case ORDER_RUN_TO_FACE_POINT:
        case ORDER_RUN_TO_VEHICLE:
        case ORDER_RUN_GET_ITEM:
        case ORDER_TOGGLE_SHIELD:
        case ORDER_RUN_PLANT_MINE:
        case ORDER_RUN_FIRE_AT_POINT:
        case ORDER_FORMATION_MOVE:
        case ORDER_GROUP_SELECT_WEAPON:
        case ORDER_USE_MEDIKIT:
        case ORDER_SET_GROUP_MOOD:
        case ORDER_FIRE_AT_FACE_POINT:
        case ORDER_RUN_FIRE_AT_FACE_POINT:
        case ORDER_PLANT_MINE_ON_FACE:
        case ORDER_RUN_PLANT_MINE_ON_FACE:
        case ORDER_SELF_DESTRUCT:
            return true;
        default:
            return false;
    }
}

void report_stray(int32_t player, const CommandSlot& slot) {
    // The flag is shared by the players and never cleared, so a flood of bad packets prints one
    // line in a run.
    if (stray_reported) return;
    stray_reported = true;
    std::fprintf(stderr,
                 "game: player %d's order %u names Thing %d, which is none of its agents; it is "
                 "ignored, and further such orders are ignored silently.\n",
                 player, slot.order & kOrderCodeMask, slot.thing);
}

void apply_slot(int32_t player, CommandSlot& slot) {
    // The player may have been removed by a quit in an earlier slot of this same turn. Clearing
    // the word also drops the held bit, so the trigger is released below.
    if (!(active_players & (1u << player))) slot.order = 0;
    Order o{player, &slot, own_agent(player, slot.thing), player == local_player};
    // The use button's state reaches the agent with every slot, an empty one too.
    if (o.person != nullptr) {
        if (slot.order & kOrderHeld) {
            o.person->flags |= THING_FLAG_TRIGGER;
        } else {
            o.person->flags &= ~THING_FLAG_TRIGGER;
        }
    }
    // The held bit shares the word with the code and has to be masked off before the code is
    // compared.
    const uint16_t code = slot.order & kOrderCodeMask;
    if (!apply_player_order(code, o)) {
        if (!needs_agent(code)) {
            // Codes that name no order do nothing.
        } else if (o.person != nullptr) {
            apply_agent_order(code, o);
        } else {
            report_stray(player, slot);
        }
    }
    // Emptied whatever became of the order, so that it is not carried out again on a later turn.
    slot.order = 0;
}

}  // namespace

void reset_packet_applier_calls() {
    packet_applier_calls = kQuietCalls;
}

int32_t weapon_announcement(int32_t weapon, uint8_t side) {
    // Numbers outside the table give 0, the value for no announcement.
    if (weapon < 0 || weapon >= 32) return 0;
    return kAnnouncements[side == 1 ? 1 : 0][weapon];
}

void apply_command_packets() {
    // While recording or playing back only the first slot of each packet is carried out, otherwise
    // four.
    const int32_t slots = replay_mode == REPLAY_RECORD || replay_mode == REPLAY_PLAY_BACK ? 1 : 4;
    // Has to come before the first slot is applied, so that the pass below runs over the packets
    // of the whole session.
    if (network_game && session_player_count > 1) packet_applier_calls.exchange_turn_packets();
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        // The slots of an inactive player are passed over and not emptied. The rising order of
        // players and slots is part of what keeps the stations in step.
        if (!(active_players & (1u << p))) continue;
        for (int32_t n = 0; n < slots; ++n) apply_slot(p, command_packets[p].slots[n]);
    }
}
