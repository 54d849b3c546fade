#include "sim/command_conditions.h"

#include <algorithm>

#include "shell/level_records.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/group_counts.h"
#include "sim/group_members.h"
#include "sim/objectives.h"
#include "sim/sim_hooks.h"
#include "sim/world_indices.h"

namespace {

constexpr int32_t kObjectiveScriptMode = 2;
constexpr int32_t kSeenReach = 0x90000;  // divided by the zoom: map units seen round the view

struct Point {
    int32_t x, z;
};

// A circle of radius r (steps of 64 map units) holds the points with squared distance below
// r * r * 4096.
int64_t circle_squared(int16_t radius) {
    return int64_t{radius} * radius * 4096;
}

bool within(const Thing& t, Point centre, int64_t squared) {
    const int64_t dx = (t.x >> 8) - centre.x, dz = (t.z >> 8) - centre.z;
    return dx * dx + dz * dz < squared;
}

// x1 < x < x2 and z1 < z < z2: the open rectangle of a command with the rectangle flag.
bool strictly_inside(int32_t x, int32_t z, const Command& c) {
    return c.x < x && x < c.radius && c.z < z && z < c.time;
}

bool counts(const Thing& t) {
    return !(t.flags & THING_FLAG_DESTROYED);
}

// At least `count` members within the radius, compared after each member of the list (so a
// count of 0 holds at the list's first entry, even a destroyed one).
bool members_near_point(int32_t group, Point centre, int16_t radius, uint16_t count) {
    const int64_t squared = circle_squared(radius);
    uint32_t n = 0;
    return !for_each_counted_member(group, [&](const Thing& t) {
        if (counts(t) && within(t, centre, squared)) ++n;
        return n < count;
    });
}

bool members_in_rectangle(int32_t group, const Command& c, uint16_t count) {
    uint32_t n = 0;
    return !for_each_counted_member(group, [&](const Thing& t) {
        if (counts(t) && strictly_inside(t.x >> 8, t.z >> 8, c)) ++n;
        return n < count;
    });
}

// Every member within the radius, and at least one.
bool all_near_point(int32_t group, Point centre, int16_t radius) {
    const int64_t squared = circle_squared(radius);
    bool any = false;
    const bool all = for_each_group_member(group, [&](const Thing& t) {
        if (!counts(t)) return true;
        any = true;
        return within(t, centre, squared);
    });
    return any && all;
}

// Every member inside the closed rectangle, compared as 16-bit values, and at least one.
bool all_in_rectangle(int32_t group, const Command& c) {
    bool any = false;
    const bool all = for_each_group_member(group, [&](const Thing& t) {
        if (!counts(t)) return true;
        any = true;
        const auto x = static_cast<int16_t>(t.x >> 8), z = static_cast<int16_t>(t.z >> 8);
        return c.x <= x && x <= c.radius && c.z <= z && z <= c.time;
    });
    return any && all;
}

// No member within the reach of the view's centre, which shrinks as the view zooms in.
bool group_not_seen(int32_t group) {
    int32_t cx = 0, cz = 0;
    sim_hooks.camera_point(&cx, &cz);
    const int64_t reach = kSeenReach / std::max(sim_hooks.camera_zoom(), 1);
    return for_each_group_member(group, [&](const Thing& t) {
        return !counts(t) || !within(t, Point{cx, cz}, reach * reach);
    });
}

Point position_of(const Thing& t) {
    return {t.x >> 8, t.z >> 8};
}

// The target arrives: a Thing that is not destroyed, or a SimpleThing, inside the area.
bool arrives(const Command& c) {
    int32_t x = 0, z = 0;
    if (c.target > 0) {
        const Thing* t = checked_thing(c.target);
        if (t == nullptr || (t->flags & THING_FLAG_DESTROYED)) return false;
        x = t->x >> 8;
        z = t->z >> 8;
    } else {
        const SimpleThing* s = checked_simple_thing(c.target);
        if (s == nullptr) return false;
        x = s->x >> 8;
        z = s->z >> 8;
    }
    if (c.flags & kCommandRectangle) return strictly_inside(x, z, c);
    const int64_t dx = x - c.x, dz = z - c.z;
    return dx * dx + dz * dz < circle_squared(c.radius);
}

bool thing_has(int16_t target, uint32_t flag) {
    const Thing* t = checked_thing(target);
    return t != nullptr && (t->flags & flag);
}

bool thing_dead(int16_t target) {
    const Thing* t = checked_thing(target);
    return t != nullptr && t->state == ST_DEAD;
}

const GroupCount* counts_of(int16_t group) {
    return checked_group(group) ? &group_counts[group] : nullptr;
}

// The time conditions count their tests in the command's radius word up to the limit in its
// time word, and start again; a limit of 9999 or more never comes.
bool time_reached(Command& c) {
    if (c.time >= kCommandTimeNever) return false;
    c.radius = static_cast<int16_t>(c.radius + 1);
    if (c.radius < c.time) return false;
    c.radius = 0;
    return true;
}

enum class Rule { kInvertible, kHoldsAlways };

struct Outcome {
    bool holds;
    Rule rule;
};

// The family's test; `family` is the WAIT opcode (51 to 67).
Outcome test_family(uint8_t family, Command& c, const Thing* person) {
    const Point at = person != nullptr ? position_of(*person) : Point{0, 0};
    const Point point{c.x, c.z};
    const bool rectangle = (c.flags & kCommandRectangle) != 0;
    const auto count = static_cast<uint16_t>(c.count);
    switch (family) {
        case COM_WAIT_P_V_DEAD:
            return {thing_dead(c.target), Rule::kHoldsAlways};
        case COM_WAIT_MEM_G_DEAD: {
            const GroupCount* g = counts_of(c.target);
            return {g != nullptr && g->lost >= count, Rule::kHoldsAlways};
        }
        case COM_WAIT_ALL_G_DEAD: {
            const GroupCount* g = counts_of(c.target);
            return {g != nullptr && g->living == 0, Rule::kHoldsAlways};
        }
        case COM_WAIT_P_V_I_NEAR:
            return {person != nullptr &&
                        thing_within_radius(c.target, at.x, 0, at.z, circle_squared(c.radius)),
                    Rule::kInvertible};
        case COM_WAIT_MEM_G_NEAR:
            return {person != nullptr && checked_group(c.target) &&
                        members_near_point(c.target, at, c.radius, count),
                    Rule::kInvertible};
        case COM_WAIT_ALL_G_NEAR:
            return {person != nullptr && checked_group(c.target) &&
                        all_near_point(c.target, at, c.radius),
                    Rule::kInvertible};
        case COM_WAIT_P_V_I_ARRIVES:
            return {arrives(c), Rule::kInvertible};
        case COM_WAIT_MEM_G_ARRIVE:
            return {checked_group(c.target) &&
                        (rectangle ? members_in_rectangle(c.target, c, count)
                                   : members_near_point(c.target, point, c.radius, count)),
                    Rule::kInvertible};
        case COM_WAIT_ALL_G_ARRIVE:
            return {
                checked_group(c.target) && (rectangle ? all_in_rectangle(c.target, c)
                                                      : all_near_point(c.target, point, c.radius)),
                Rule::kInvertible};
        case COM_WAIT_P_PERSUADED:
            return {thing_has(c.target, THING_FLAG_PERSUADED), Rule::kInvertible};
        case COM_WAIT_MEM_G_PERSUADED: {
            const GroupCount* g = counts_of(c.target);
            return {g != nullptr && g->persuaded >= count, Rule::kInvertible};
        }
        case COM_WAIT_ALL_G_PERSUADED: {
            const GroupCount* g = counts_of(c.target);
            return {g != nullptr && g->persuaded == g->living, Rule::kInvertible};
        }
        case COM_WAIT_OBJECT_DESTROYED:
            return {thing_has(c.target, THING_FLAG_DESTROYED), Rule::kInvertible};
        case COM_WAIT_TIME:
            return {time_reached(c), Rule::kHoldsAlways};
        default:  // the mission conditions never hold
            return {false, Rule::kInvertible};
    }
}

// The WAIT opcode of a WAIT, WAND or UNTIL condition; 0 for any other opcode.
uint8_t family_of(uint8_t opcode) {
    if (opcode >= COM_WAIT_P_V_DEAD && opcode <= COM_WAIT_TIME) return opcode;
    if (opcode >= COM_WAND_P_V_DEAD && opcode <= COM_WAND_TIME) return opcode - kWandOffset;
    if (opcode >= COM_UNTIL_P_V_DEAD && opcode <= COM_UNTIL_TIME) return opcode - kUntilOffset;
    return 0;
}

// In a network game the camera belongs to one station only, so there the group always
// counts as seen and only the end of the group decides.
bool not_seen_result(const Command& c, bool invert) {
    if (!network_game && checked_group(c.target) && group_not_seen(c.target)) return !invert;
    const GroupCount* g = counts_of(c.target);
    return (g != nullptr && g->living == 0) || invert;
}

}  // namespace

int32_t thing_within_radius(int32_t index, int32_t x, int32_t, int32_t z, int64_t squared) {
    int32_t tx = 0, tz = 0;
    if (index > 0) {
        const Thing* t = checked_thing(index);
        if (t == nullptr) return 0;
        tx = t->x;
        tz = t->z;
    } else {
        const SimpleThing* s = checked_simple_thing(index);
        if (s == nullptr) return 0;
        tx = s->x;
        tz = s->z;
    }
    const int64_t dx = (tx >> 8) - x, dz = (tz >> 8) - z;
    return dx * dx + dz * dz < squared ? 1 : 0;
}

int32_t check_command_condition(uint16_t command, Thing* person) {
    Command* c = checked_command(command);
    if (c == nullptr || c->opcode <= COM_GO_TO_POINT) return 0;
    const bool invert = (c->flags & kCommandInvert) != 0;
    if (c->opcode >= COM_WAIT_OBJ && c->opcode <= COM_UNTIL_OBJ)
        return evaluate_objective(c->target, kObjectiveScriptMode) != 0 ? 1 : 0;
    if (c->opcode == COM_UNTIL_G_NOT_SEEN) return not_seen_result(*c, invert) ? 1 : 0;
    const uint8_t family = family_of(c->opcode);
    if (family == 0) return invert ? 1 : 0;
    const Outcome o = test_family(family, *c, person);
    if (o.holds && o.rule == Rule::kHoldsAlways) return 1;
    return o.holds != invert ? 1 : 0;
}
