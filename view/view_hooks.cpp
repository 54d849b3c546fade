/*
 * Gives the view's outgoing calls do-nothing defaults, so callers of view_hooks need no null
 * checks, and points the simulation's and world's hook tables at the view's own functions.
 */
#include "view/view_hooks.h"

#include "shell/world_hooks.h"
#include "sim/sim_hooks.h"
#include "view/light_commands.h"
#include "view/light_dynamic.h"
#include "view/texture_animation.h"

namespace {

void no_film() {}
void no_overlays(int32_t) {}
void no_label() {}
void no_text(int32_t, int32_t, const char*, uint8_t) {}

constexpr ViewHooks kNoViewHooks = {no_film, no_overlays, no_label, no_text};

}  // namespace

ViewHooks view_hooks = kNoViewHooks;

void reset_view_hooks() {
    view_hooks = kNoViewHooks;
}

// Overwrites just these entries in the neighbours' tables; reset_view_hooks does not undo them.
void install_view_hooks() {
    sim_hooks.animate_textures = animate_textures;
    sim_hooks.run_light_commands = run_light_commands;
    sim_hooks.remove_dynamic_lights = remove_dynamic_lights;
    sim_hooks.add_dynamic_light = add_dynamic_light;
    sim_hooks.add_view_light = add_view_light;
    world_service_hooks.find_anim_tmap = find_anim_tmap;
}
