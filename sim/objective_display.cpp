// What the player sees of the objectives: the banner text, the scanner's blips and
// highlighted groups, the signal ring towards a place to reach, and the beacon's beep.
#include <iterator>

#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/level_records.h"
#include "shell/object_text.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/distances.h"
#include "sim/group_counts.h"
#include "sim/objectives.h"
#include "sim/person_commands.h"
#include "sim/sim_hooks.h"

namespace {

// Indexed by objective kind, so the order is fixed and a new text must go at the place of its
// number.
constexpr const char* kDefaultTexts[] = {
    "",
    "ASSASSINATE",
    "ELIMINATE GROUP",
    "KILL GROUP MEM",
    "RENDEZVOUS",
    "RENDEZVOUS2",
    "GOTO LOCATION",
    "GOTO LOCATION",
    "ALL GOTO LOCATION",
    "PERSUADE",
    "PERSUADE GANG MEM",
    "PERSUADE ALL GANG",
    "TIMER",
    "COLLECT ITEM",
    "USE ITEM",
    "GET BULLION",
    "DESTROY BUILDING",
    "NEUTRALISE",
    "NEUTRALISE MEM",
    "NEUTRALISE G",
    "USE P.A.NET",
    "poo5",
    "PROTECT GROUP",
    "PEEP PERSUADE ALL",
    "USE VEHICLE",
    "poo9",
};
constexpr const char* kNoObjective = "NO OBJECTIVE";
constexpr uint8_t kObjectiveBlipPeriod = 32, kBlipSize = 4;
constexpr uint16_t kBeaconSample = 94;
constexpr uint32_t kQuietBeaconFlag = 1u << 21;  // of game_flags
constexpr int32_t kSilentInterval = 60;

// How the blip's position is found: from the target's index, from the objective's own x and z, or
// from a member of the target group. The last value makes the same search, asking for members not
// yet persuaded.
enum class BlipPlace { none, target, point, group, group_unpersuaded };

// The colour is held by address and read when a blip is set, so it follows changes to the colour
// variables. It is null only together with BlipPlace::none.
struct BlipRule {
    BlipPlace place;
    uint8_t* colour;
};

BlipRule blip_rule(uint32_t kind) {
    switch (kind) {
        case GAME_OBJ_P_DEAD:
        case GAME_OBJ_DESTROY_OBJECT:
        case GAME_OBJ_PKILL_P:
        case GAME_OBJ_ALL_G_USE_V:
        case GAME_OBJ_GET_ITEM:
            return {BlipPlace::target, &colour_white};
        case GAME_OBJ_PERSUADE_P:
            return {BlipPlace::target, &colour_green};
        case GAME_OBJ_P_ARRIVES:
        case GAME_OBJ_MEM_G_ARRIVES:
        case GAME_OBJ_ALL_G_ARRIVES:
            return {BlipPlace::point, &colour_red};
        case GAME_OBJ_ALL_G_DEAD:
        case GAME_OBJ_MEM_G_DEAD:
        case GAME_OBJ_PKILL_G:
        case GAME_OBJ_PKILL_ALL_G:
            return {BlipPlace::group, &colour_red};
        case GAME_OBJ_PERSUADE_MEM_G:
        case GAME_OBJ_PERSUADE_ALL_G:
            return {BlipPlace::group_unpersuaded, &colour_green};
        case GAME_OBJ_PROTECT_G:
            return {BlipPlace::group, &colour_white};
        default:
            return {BlipPlace::none, nullptr};
    }
}

const Thing* first_agent() {
    const int32_t agent = local_player_record().controlled_agents[0];
    return is_thing_index(agent) ? thing_at(agent) : nullptr;
}

// Tries the index as a Thing and then as a simple thing. On false x and z are left untouched.
bool position_of(int32_t index, int32_t& x, int32_t& z) {
    if (is_thing_index(index)) {
        x = thing_at(index)->x;
        z = thing_at(index)->z;
        return true;
    }
    if (is_simple_thing_index(index)) {
        x = simple_thing_at(index)->x;
        z = simple_thing_at(index)->z;
        return true;
    }
    return false;
}

bool set_blip(int32_t blip, int32_t x, int32_t z, uint8_t colour) {
    if (blip < 0 || blip >= kObjectiveBlips) return false;
    objective_display.blips[blip] = {1, colour, kObjectiveBlipPeriod, kBlipSize, x, z};
    return true;
}

// Once the list is full, further groups are dropped without a sign to the caller.
void highlight_group(int32_t group, uint8_t colour) {
    ObjectiveDisplay& d = objective_display;
    if (d.highlighted_count >= kHighlightedGroups) return;
    d.highlighted_groups[d.highlighted_count][0] = static_cast<uint8_t>(group);
    d.highlighted_groups[d.highlighted_count][1] = colour;
    ++d.highlighted_count;
}

// Runs the signal from the objective's target to the blip, so the blip must have been set already:
// its x and z are read here.
void show_signal(const Objective& o, int32_t blip) {
    ObjectiveDisplay& d = objective_display;
    int32_t x = 0, z = 0;
    if (!position_of(o.target, x, z)) return;
    const int16_t follow = sim_hooks.camera_follow_thing();
    const bool follows_agent =
        is_thing_index(follow) && (thing_at(follow)->flags & THING_FLAG_PLAYER_AGENT);
    // The signal starts only with the overlays on and the camera following nothing or a player's
    // agent. Once running it skips that test and just takes the new end points, until a reset
    // stops it.
    if (d.signal_running || ((follow == 0 || follows_agent) && (game_flags & GAME_FLAG_OVERLAYS))) {
        d.signal_running = true;
        d.signal_from[0] = x;
        d.signal_from[1] = z;
        d.signal_to[0] = d.blips[blip].x;
        d.signal_to[1] = d.blips[blip].z;
    }
    // Set even when the signal could not start; it needs only a target with a position.
    d.objective_signal = true;
}

}  // namespace

uint16_t objective_effect_count = 0;

// The banner starts with a text, so it can be shown before any objective has set one.
ObjectiveDisplay objective_display = [] {
    ObjectiveDisplay d{};
    d.banner_text = kNoObjective;
    return d;
}();

const char* objective_default_text(uint32_t kind) {
    return kind < std::size(kDefaultTexts) ? kDefaultTexts[kind] : "";
}

// Prefers the level's own line. Message 0, a number past the table or an empty slot in it falls
// back to the default for the kind.
void set_objective_banner(const Objective& o) {
    const char* line =
        o.message != 0 && o.message < kObjectTextLines ? object_text_lines[o.message] : nullptr;
    objective_display.banner_text = line != nullptr ? line : objective_default_text(o.kind);
}

// Returns the next free blip number: blip + 1 when one was placed, or blip unchanged. Call it only
// for group kinds, as a rule without a place has a null colour, which is read here.
int32_t place_group_blip(const Objective& o, int32_t blip) {
    const BlipRule rule = blip_rule(o.kind);
    // Nearest to the local squad's first agent; without one, to the map's corner.
    const Thing* agent = first_agent();
    Thing from = agent != nullptr ? *agent : Thing{};
    const int32_t member =
        find_group_member(&from, o.target, rule.place == BlipPlace::group_unpersuaded ? 1 : 0);
    // Member 0 means that nobody in the group was found. The group is then not highlighted either,
    // since the highlight comes only after a blip is set.
    if (member == 0) return blip;
    if (!set_blip(blip, thing_at(member)->x, thing_at(member)->z, *rule.colour)) return blip;
    highlight_group(o.target, *rule.colour);
    return blip + 1;
}

// Does two jobs. With reset non-zero it clears the display and ignores o; otherwise it adds the
// blip for one objective at next_blip. Reset first, then call it once for each objective to be
// shown.
void place_objective_blip(const Objective* o, int32_t reset) {
    ObjectiveDisplay& d = objective_display;
    if (reset != 0) {
        for (ObjectiveBlip& b : d.blips) b.on = 0;
        d.signal_running = false;
        d.objective_signal = false;
        d.next_blip = 0;
        // Highlights are cleared at the first reset of a game turn only. A second reset in that
        // turn clears the blips but keeps the groups already listed, and new ones are added after
        // them.
        if (d.highlight_turn != game_turn) {
            d.highlight_turn = game_turn;
            d.highlighted_count = 0;
        }
        return;
    }
    if (o == nullptr || (o->objective_flags & kObjectiveHidden)) return;
    if (d.next_blip >= kObjectiveBlips) return;
    const BlipRule rule = blip_rule(o->kind);
    int32_t x = 0, z = 0;
    switch (rule.place) {
        case BlipPlace::target:
            // next_blip moves on only when a blip was set, so a target that is gone leaves no gap.
            if (position_of(o->target, x, z) && set_blip(d.next_blip, x, z, *rule.colour))
                ++d.next_blip;
            return;
        case BlipPlace::point: {
            const int32_t blip = d.next_blip;
            // Objective places are in map units and blips in world units, 256 to one: an x of 10
            // is stored as 2560.
            if (!set_blip(blip, o->x * 256, o->z * 256, *rule.colour)) return;
            ++d.next_blip;
            if (o->kind == GAME_OBJ_P_ARRIVES) show_signal(*o, blip);
            return;
        }
        case BlipPlace::group:
        case BlipPlace::group_unpersuaded:
            d.next_blip = place_group_blip(*o, d.next_blip);
            return;
        case BlipPlace::none:
            return;
    }
}

// Beeps more often the nearer the closest lit blip is to the squad's first agent. The beat is
// counted in calls, so it depends on how regularly this is called, and the blips must be in place
// beforehand.
void sound_objective_beacon() {
    ObjectiveDisplay& d = objective_display;
    if ((game_flags & kQuietBeaconFlag) || sim_hooks.camera_follow_thing() != 0) return;
    const Thing* agent = first_agent();
    if (agent == nullptr) return;
    int32_t nearest = -1;
    for (const ObjectiveBlip& b : d.blips) {
        if (!b.on) continue;
        // The shifts bring the world units down to map units, which the interval below is worked
        // out in.
        const int32_t dist = quick_distance((b.x - agent->x) >> 8, (b.z - agent->z) >> 8);
        if (nearest < 0 || dist < nearest) nearest = dist;
    }
    // Still -1 when no blip is lit; the counter then keeps its value for later.
    if (nearest < 0) return;
    // A distance of 1024 gives an interval of 4. The counter then has to pass 4, so the beep comes
    // on every sixth call; at distance 0 it comes on every fourth.
    const int32_t interval = nearest / 512 + 2;
    if (d.beacon_counter++ <= interval) return;
    d.beacon_counter = 0;
    // From a distance of 29696 on the interval is 60 or more and nothing is played, though the
    // counter has already started again.
    if (interval < kSilentInterval) sim_hooks.play_sample(kBeaconSample, 127, 64, 100, 0, 3);
}
