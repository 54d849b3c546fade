#include "sim/sim_hooks.h"

namespace {

void nothing() {}
void no_dynamic_light(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void no_view_light(int16_t, int16_t, uint16_t) {}

constexpr SimHooks kDefaults = {nothing, nothing, nothing, no_dynamic_light, no_view_light};

}  // namespace

SimHooks sim_hooks = kDefaults;

void reset_sim_hooks() {
    sim_hooks = kDefaults;
}
