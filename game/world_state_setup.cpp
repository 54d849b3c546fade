/*
 * Gathers the registration calls of services, navigation, mechs, simulation and squad set-ups into
 * one function, run in this fixed order.
 */
#include "game/world_state_setup.h"

#include "mission_ui/squad_setups.h"
#include "nav/nav_world_state.h"
#include "shell/world_state.h"
#include "sim/mech.h"
#include "sim/sim_services.h"

void register_world_state() {
    register_services_world_state();
    register_nav_world_state();
    register_mech_world_state();
    register_sim_world_state();
    register_squad_setups_world_state();
}
