// How fast a person goes, running and walking, its facing and the area of its command.
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/person_kinds.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_frames.h"

namespace {

constexpr uint8_t kRunning = 19;
constexpr int32_t kMaxSpeed = 2048;

bool burning_or_destroyed(const Thing& p) {
    return p.state == ST_PERSON_BURNING || (p.flags & THING_FLAG_DESTROYED);
}

}  // namespace

// Flamer halving comes before the flat bonuses, so it does not touch them. With a base of 400,
// mood -50 and low mods bits of 2, the sum is 400 + 100 + 200 = 700; a flamer makes it 350, and
// running lifts that to 862. A subtype beyond the table uses row 0.
int16_t get_person_speed(Thing* p) {
    const PersonKindDef& kind = person_kinds[p->subtype < kPersonKindCount ? p->subtype : 0];
    const int32_t mood = p->mood < 0 ? -p->mood : p->mood;
    int32_t speed = kind.base_speed + 2 * mood + 100 * (p->mods & 7);
    if (p->current_weapon == WEAPON_FLAMER) speed /= 2;
    if (p->flags & THING_FLAG_PERSUADED) speed += 250;
    if (p->flags2 & THING_FLAG2_RUNNING) speed += 512;
    return static_cast<int16_t>(speed > kMaxSpeed ? kMaxSpeed : speed);
}

void make_person_walk(Thing* p) {
    if (burning_or_destroyed(*p)) return;
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->frame_timer = p->frame_period = kAnimTimer;
    p->flags2 &= ~(THING_FLAG2_RUNNING | THING_FLAG2_IGNORE_ENEMIES);
    // Taken last, because get_person_speed reads the running flag cleared just above.
    p->speed = get_person_speed(p);
}

void make_person_run(Thing* p) {
    if (burning_or_destroyed(*p) || (p->flags2 & THING_FLAG2_HIT_ANIM)) return;
    if (p->anim_kind != kRunning) start_person_anim(p, kRunning);
    p->frame_timer = p->frame_period = kAnimTimer;
    p->flags2 |= THING_FLAG2_RUNNING;
    p->speed = get_person_speed(p);
}

void stop_person_running(Thing* p) {
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->frame_timer = p->frame_period = kAnimTimer;
    p->flags2 &= ~THING_FLAG2_RUNNING;
    p->speed = get_person_speed(p);
}

void set_person_direction(Thing* p, uint8_t direction) {
    direction &= 7;
    // Returning here keeps the current frame; setting the same facing again would restart the
    // animation at its first frame.
    if (direction == p->facing) return;
    p->facing = direction;
    p->frame = first_frame_facing(*p, direction);
}

int32_t point_in_command_area(uint16_t command, int32_t x, int32_t z) {
    // Tested before the invert flag, so a command that does not exist contains no point at all,
    // even where an inverted area would.
    if (commands == nullptr || command == 0 || command >= command_count) return 0;
    const Command& c = commands[command];
    bool inside;
    if (c.flags & kCommandRectangle) {
        // The rectangle keeps its far corner in the radius and time words.
        inside = c.x < x && x < c.radius && c.z < z && z < c.time;
    } else {
        // The radius counts steps of 64 map units, and 4096 is 64 squared: radius 4 reaches 256
        // units, edge included, whereas the rectangle leaves its edges out. The squares are formed
        // in 64 bits so that long distances do not overflow.
        const int64_t dx = x - c.x, dz = z - c.z;
        inside = dx * dx + dz * dz <= int64_t{c.radius} * c.radius * 4096;
    }
    if (c.flags & kCommandInvert) inside = !inside;
    return inside ? 1 : 0;
}
