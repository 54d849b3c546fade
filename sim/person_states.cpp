/*
 * Runs a person's turn by looking up its state number in a table of handlers. Walking and
 * approaching handlers leave ST_NONE when they are done, and the small wrappers here turn that
 * into the follow-up state. ST_NONE has a handler too, idle_turn, which waits or moves the script
 * on through `comcur`. That field has two meanings: a command index while a script runs, and
 * player and slot for an agent under its player's orders, so the run-commands flag must be checked
 * before it is read as a command.
 */
#include "sim/person_states.h"

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_checks.h"
#include "sim/person_combat.h"
#include "sim/person_commands.h"
#include "sim/person_followers.h"
#include "sim/person_injury.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/person_vehicles.h"
#include "sim/person_walks.h"
#include "sim/person_wander.h"
#include "sim/sim_hooks.h"

namespace {

// Rows are the leader's slot, columns the guard's. Leader 1 with guard 2 gives 6, or 384 map
// units; within a row the three guards get 3, 6 and 9, so they keep different distances.
constexpr uint8_t kFormation[4][4] = {{0, 3, 6, 9}, {3, 0, 6, 9}, {3, 6, 0, 9}, {3, 6, 9, 0}};
constexpr uint8_t kOnTrain = 25;

Command* current_command(const Thing& p) {
    return commands != nullptr && p.comcur > 0 && p.comcur < command_count ? &commands[p.comcur]
                                                                           : nullptr;
}

void goto_point_turn(Thing* p) {
    walk_to_goal(p);
    if (p->state != ST_NONE || !(p->flags3 & THING_FLAG3_REPROTECT) ||
        (p->flags & THING_FLAG_SQUAD_MEMBER))
        return;
    // A guard sent off in formation takes up protecting again on arrival.
    p->state = ST_PROTECT_PERSON;
    if (is_thing_index(p->gotoTI))
        p->near_distance = formation_distance(agent_slot(*thing_at(p->gotoTI)), agent_slot(*p));
}

void plant_mine_turn(Thing* p) {
    walk_to_goal(p);
    if (p->state != ST_NONE) return;
    start_drop_weapon(p, 0);
    // Nothing in hand to lay: the planting is over, or the next mine fired would be refused
    // as already being planted.
    if (p->state != ST_DROP_ITEM) p->flags2 &= ~THING_FLAG2_PLANTING;
}

void follow_person_turn(Thing* p) {
    approach_thing(p);
    // Reaching the person does not end the following, so ST_NONE is turned back. The check for a
    // lost or dying target comes after this and has the last word.
    if (p->state == ST_NONE) p->state = ST_FOLLOW_PERSON;
    if (!is_thing_index(p->gotoTI) || is_dead_or_dying(*thing_at(p->gotoTI))) p->state = ST_NONE;
}

void wait_train_turn(Thing* p) {
    // The sub-state remembers that the person has been aboard. Without it, someone still waiting
    // on the platform, who is not carried either, would count as having got off; catch_train_turn
    // therefore starts it at 0.
    if (p->flags & THING_FLAG_CARRIED) {
        p->sub_state = kOnTrain;
    } else if (p->sub_state == kOnTrain) {
        p->state = ST_NONE;
    }
}

void stationary_shot_turn(Thing* p) {
    // The person is let go only when the weapon timer has run out and the trigger is released.
    if (p->weapon_timer == 0 && !(p->flags & THING_FLAG_TRIGGER))
        p->flags &= ~THING_FLAG_STATIONARY;
}

void approach_turn(Thing* p) {
    approach_thing(p);
}

using StateHandler = void (*)(Thing*);

// The position in the table is the state number, so an entry must be replaced in place; inserting
// or removing one shifts the handlers of the states after it.
constexpr StateHandler kHandlers[kPersonStates] = {
    /* 0 */ idle_turn,
    /* 1 */ goto_point_turn,
    nullptr,
    /* 3 */ wander_step,
    nullptr,
    /* 5 */ wait_person,
    nullptr,
    /* 7 */ pick_up_turn,
    /* 8 */ drop_turn,
    nullptr,
    nullptr,
    nullptr,
    /* 12 */ dying_turn,
    /* 13 */ dead_turn,
    /* 14 */ save_victim,
    /* 15 */ save_victim,
    /* 16 */ approach_turn,
    nullptr,  // 17 to 26: none for people
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /* 27 */ attack_person,
    /* 28 */ block_person_turn,
    /* 29 */ scare_person_turn,
    nullptr,
    /* 31 */ stationary_shot_turn,
    /* 32 */ recoil_turn,
    nullptr,
    nullptr,
    /* 35 */ walk_steered,
    /* 36 */ burning_turn,
    nullptr,
    nullptr,
    nullptr,
    /* 40 */ persuade_target,
    /* 41 */ follow_person_turn,
    /* 42 */ support_person_turn,
    /* 43 */ protect_person_turn,
    /* 44 */ get_item_turn,
    /* 45 */ use_vehicle_turn,
    nullptr,
    /* 47 */ ride_vehicle_turn,
    nullptr,  // 48: a follower's own handler drives it
    /* 49 */ catch_train_turn,
    /* 50 */ wait_train_turn,
    /* 51 */ attack_building,
    nullptr,
    /* 53 */ plant_mine_turn,
    /* 54 */ exit_vehicle,
    nullptr,
    /* 56 */ exit_ferry_turn,
    /* 57 */ avoid_group_step,
    /* 58 */ process_person_commands,
    /* 59 */ persuaded_turn,
};

}  // namespace

uint8_t formation_distance(int32_t leader_slot, int32_t guard_slot) {
    return kFormation[leader_slot & 3][guard_slot & 3];
}

int32_t agent_slot(const Thing& person) {
    return person.comcur & 3;
}

void run_state_handler(Thing* p) {
    // The modifier bit is stripped for the lookup only and stays in the person's state.
    const uint16_t state = p->state & static_cast<uint16_t>(~kStateModifier);
    if (state >= kPersonStates) return;
    if (const StateHandler handler = kHandlers[state]) handler(p);
}

void end_agent_script(Thing* agent) {
    agent->flags2 &= ~THING_FLAG2_RUN_COMMANDS;
    game_flags &= ~GAME_FLAG_AGENT_COMMANDS;
    agent->first_command = 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        for (int slot = 0; slot < kAgentSlots; ++slot) {
            if (players[player].agents[slot] != agent->index) continue;
            // Slot 2 of player 1 becomes 1 * 4 + 2 = 6, from which agent_slot gets 2 back with its
            // mask. Formation distances depend on this once the script no longer uses the field.
            agent->comcur = static_cast<uint16_t>(player * 4 + slot);
            if (player == local_player && slot == 0)
                sim_hooks.move_camera_target(agent->x >> 8, agent->z >> 8);
            return;
        }
    }
}

void idle_turn(Thing* p) {
    // This must come before current_command: here `comcur` holds a slot number, which could pass
    // for a valid command.
    if ((p->flags & THING_FLAG_PLAYER_AGENT) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS)) {
        wait_for(p, 50);
        return;
    }
    // A current command that names no command of the level (a damaged script) is none.
    const Command* c = current_command(*p);
    if (c == nullptr) {
        if (is_scripted_agent(*p)) end_agent_script(p);
        wait_for(p, 50);
        return;
    }
    // The flag is cleared first so that the command is restarted once, not on each idle turn.
    if (p->flags & THING_FLAG_RESTART_COMMAND) {
        p->flags &= ~THING_FLAG_RESTART_COMMAND;
        process_person_commands(p);
        return;
    }
    if (!is_command_complete(p)) return;
    // Without a first command there is no script to advance, so the person stays at its current
    // command and waits.
    if (p->first_command == 0) {
        wait_for(p, 50);
        return;
    }
    // A next index of 0 ends the script. A scripted agent then goes back to its player, and the
    // person waits 100 turns instead of the usual 50.
    p->comcur = c->next;
    if (p->comcur != 0) {
        process_person_commands(p);
        return;
    }
    if (is_scripted_agent(*p)) end_agent_script(p);
    wait_for(p, 100);
}
