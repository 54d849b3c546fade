/*
 * Steps the light commands and writes the results as intensities of FullLights. run_light_commands
 * first lets act_by_type choose a level, then updates the people switch, then applies LIGHT_OFF,
 * so darkness overrides the level set in the same turn. Flicker, blink and texture following keep
 * their state in LIGHT_AT_LEVEL_1 and LIGHT_AT_LEVEL_2; with neither flag set they leave the level
 * alone. Intensity is worked out from the light's base afresh, so repeated calls do not add up.
 */
#include "view/light_commands.h"

#include <algorithm>

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "view/ground_pass.h"
#include "view/light_records.h"
#include "view/texture_animation.h"

namespace {

constexpr uint16_t kFullLevel = 256;
constexpr int8_t kSwitchHoldTurns = 20;  // after the last person left
constexpr int8_t kSwitchLookTurns = 4;   // while the rectangle is empty

bool full_light_exists(int32_t light) {
    return full_lights != nullptr && light >= 0 && light < next_full_light &&
           static_cast<uint32_t>(light) < level_array_capacity(LEVEL_ARRAY_FULL_LIGHTS);
}

uint16_t lamp_lights(int32_t lamp) {
    return record_field<uint16_t>(simple_thing_at(lamp), kLampLightListOffset);
}

void set_level(const LightCommand& c, uint8_t level) {
    set_light_level(c.light, level);
}

// Level 2 lasts one turn, since its countdown is set to 0 and the next decrement passes below it.
// Level 1 lasts one turn more than its drawn duration: with 3 the countdown goes 2, 1, 0 and the
// fourth turn switches.
void flicker(LightCommand& c) {
    if (c.flags & LIGHT_AT_LEVEL_2) {
        if (--c.countdown >= 0) return;
        int32_t duration = c.param_b;
        // Equal parameters are left out because the remainder would divide by 0; param_a 10 and
        // param_b 4 add a remainder by 6 to 4.
        if (c.param_a != c.param_b) duration += game_random() % (int32_t{c.param_a} - c.param_b);
        c.level_1_duration = static_cast<uint8_t>(duration);
        c.countdown = static_cast<int8_t>(duration);
        set_level(c, c.level_1);
        c.flags = (c.flags | LIGHT_AT_LEVEL_1) & ~LIGHT_AT_LEVEL_2;
    } else if (c.flags & LIGHT_AT_LEVEL_1) {
        if (--c.countdown >= 0) return;
        c.countdown = 0;
        set_level(c, c.level_2);
        c.flags = (c.flags | LIGHT_AT_LEVEL_2) & ~LIGHT_AT_LEVEL_1;
    }
}

void pulse(LightCommand& c) {
    if (c.flags & LIGHT_PULSE_RISING) {
        c.pulse = static_cast<uint16_t>(c.pulse + c.param_b);
        if (c.pulse >= c.level_1) {
            c.pulse = c.level_1;
            c.flags &= ~LIGHT_PULSE_RISING;
        }
    } else {
        c.pulse = static_cast<uint16_t>(c.pulse - c.param_a);
        // pulse is unsigned and wraps below 0, so it is compared as signed: 5 - 8 is stored as
        // 65533, reads as -3 and is held at a level_2 of 0.
        if (static_cast<int16_t>(c.pulse) <= c.level_2) {
            c.pulse = c.level_2;
            c.flags |= LIGHT_PULSE_RISING;
        }
    }
    set_light_level(c.light, c.pulse);
}

void blink(LightCommand& c) {
    if (c.flags & LIGHT_AT_LEVEL_2) {
        if (--c.countdown >= 0) return;
        c.countdown = static_cast<int8_t>(c.param_b);
        c.level_1_duration = c.param_b;
        // A duration of 0 skips the level but still swaps the flags, so the light keeps the level
        // it had.
        if (c.param_b > 0) set_level(c, c.level_1);
        c.flags = (c.flags | LIGHT_AT_LEVEL_1) & ~LIGHT_AT_LEVEL_2;
    } else if (c.flags & LIGHT_AT_LEVEL_1) {
        if (--c.countdown >= 0) return;
        c.countdown = static_cast<int8_t>(c.param_a);
        c.level_2_duration = c.param_a;
        if (c.param_a > 0) set_level(c, c.level_2);
        c.flags = (c.flags | LIGHT_AT_LEVEL_2) & ~LIGHT_AT_LEVEL_1;
    }
}

// The cell under the light: its lamp's, or the FullLight's own position.
const MapCell* cell_under(int16_t light) {
    int32_t x, z;
    if (light < 0) {
        if (!is_simple_thing_index(light)) return nullptr;
        const SimpleThing* lamp = simple_thing_at(light);
        x = lamp->x >> 16;
        z = lamp->z >> 16;
    } else {
        if (!full_light_exists(light)) return nullptr;
        x = full_lights[light].x >> 8;
        z = full_lights[light].z >> 8;
    }
    return x >= 0 && x < kMapCells && z >= 0 && z < kMapCells ? &map_cell(x, z) : nullptr;
}

// A light that follows no texture is let go for good.
void release_light(LightCommand& c) {
    // Clearing the lamp's list or the light's command breaks the link back, and LIGHT_STOPPED ends
    // the type's steps; the intensity stays as it was last set.
    c.type = LIGHT_STOPPED;
    if (c.light < 0 && is_simple_thing_index(c.light)) {
        set_record_field<uint16_t>(simple_thing_at(c.light), kLampLightListOffset, 0);
    } else if (full_light_exists(c.light)) {
        full_lights[c.light].command = 0;
    }
}

void follow_texture(LightCommand& c) {
    if (c.anim_tmap < 0 || c.anim_tmap >= next_anim_tmap) c.anim_tmap = 0;
    if (c.anim_tmap == 0) {
        const MapCell* cell = cell_under(c.light);
        const uint16_t found = cell ? find_anim_tmap(cell->texture & kTextureIndexBits) : 0;
        if (found == 0) {
            release_light(c);
        } else {
            c.anim_tmap = static_cast<int16_t>(found);
        }
        // The turn that finds the texture ends here; the level first follows it on the next.
        return;
    }
    // param_a and param_b count frames from 1, so current_frame 0 matches a parameter of 1.
    const int32_t frame = anim_tmaps[c.anim_tmap].current_frame + 1;
    const bool shown = frame == c.param_b || frame == c.param_a;
    if ((c.flags & LIGHT_AT_LEVEL_2) && shown) {
        set_level(c, c.level_1);
        c.flags = (c.flags | LIGHT_AT_LEVEL_1) & ~LIGHT_AT_LEVEL_2;
    } else if ((c.flags & LIGHT_AT_LEVEL_1) && !shown) {
        set_level(c, c.level_2);
        c.flags = (c.flags | LIGHT_AT_LEVEL_2) & ~LIGHT_AT_LEVEL_1;
    }
}

void act_by_type(LightCommand& c) {
    switch (c.type) {
        case LIGHT_FLICKER:
            flicker(c);
            break;
        case LIGHT_PULSE:
            pulse(c);
            break;
        case 3:
        case 4:
        case LIGHT_BROKEN:
        case LIGHT_STOPPED:
            break;
        case LIGHT_BLINK:
            blink(c);
            break;
        case LIGHT_TEXTURE:
            follow_texture(c);
            break;
        default:
            set_light_level(c.light, kFullLevel);
            break;
    }
}

bool someone_in(const LightCommand& c) {
    // The far bounds are left out: 4 to 6 covers cells 4 and 5. A cell counts when the head of its
    // thing list is a person.
    for (int32_t z = c.switch_z0; z < c.switch_z1 && z < kMapCells; ++z) {
        for (int32_t x = c.switch_x0; x < c.switch_x1 && x < kMapCells; ++x) {
            const int32_t first = map_cell(x, z).mapwho_head;
            if (is_thing_index(first) && thing_at(first)->type == THING_TYPE_PERSON) return true;
        }
    }
    return false;
}

}  // namespace

void set_light_level(int16_t light, uint16_t scale) {
    if (light >= 0) {
        if (!full_light_exists(light)) return;
        FullLight& l = full_lights[light];
        // Scale 256 gives the base itself; 128 with a base of 100 gives 50.
        l.intensity = static_cast<int16_t>((int32_t{scale} * l.base) >> 8);
        return;
    }
    if (!is_simple_thing_index(light)) return;
    int32_t walked = 0;
    for (int32_t i = lamp_lights(light); i != 0 && full_light_exists(i) && walked < next_full_light;
         ++walked) {
        FullLight& l = full_lights[i];
        l.intensity = static_cast<int16_t>((int32_t{scale} * l.base) >> 8);
        i = l.next;
    }
}

void update_light_switch(LightCommand& c) {
    c.switch_countdown = static_cast<int8_t>(c.switch_countdown - 1);
    if (c.switch_countdown <= 0) c.flags &= ~LIGHT_OFF;
    // While the count runs, the flag keeps its state and the cells are not searched, so a person
    // may wait up to 4 turns for the light.
    if (c.switch_countdown > 0) return;
    if (someone_in(c)) {
        c.switch_countdown = kSwitchHoldTurns;
        c.flags &= ~LIGHT_OFF;
    } else {
        c.switch_countdown = kSwitchLookTurns;
        c.flags |= LIGHT_OFF;
    }
    c.switch_byte = 0;
}

void run_light_commands() {
    if (light_commands == nullptr) return;
    const uint32_t end =
        std::min<uint32_t>(next_light_command, level_array_capacity(LEVEL_ARRAY_LIGHT_COMMANDS));
    for (uint32_t i = 1; i < end; ++i) {
        LightCommand& c = light_commands[i];
        // A FullLight is driven by the command it names, so of several commands for one light one
        // sets its level by type; lamps skip the test. The switch below runs either way.
        const bool owned =
            c.light <= 0 || !full_light_exists(c.light) || full_lights[c.light].command == i;
        if (owned) act_by_type(c);
        if (c.flags & LIGHT_SWITCHED_BY_PEOPLE) update_light_switch(c);
        if (c.flags & LIGHT_OFF) set_light_level(c.light, 0);
    }
}
