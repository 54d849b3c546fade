/*
 * Draws what lies over the mission view: order marker, agent markers, target and vehicle brackets,
 * health and shield columns, and a player's name, besides choosing the pointer shape.
 * draw_mission_overlays runs the pass: it first settles whether the previous pointer target
 * survives, then draws the markers, chooses the pointer and brackets what is under it, and draws
 * the panel last. World positions become screen points through project_world_point, and
 * draw_window's origin is subtracted when sprites are drawn. The global draw_flags is shared by
 * the drawing helpers, so code that sets it here puts it back to 0. The order marker and the name
 * label keep small global states that change from call to call.
 */
#include "mission_ui/mission_overlays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/draw_primitives.h"
#include "gfx/font_case.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/scanner.h"
#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/players.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/group_relations.h"
#include "sim/person_orders.h"
#include "sim/vehicle_fields.h"
#include "sim/walk_faces.h"
#include "view/anim_frames.h"
#include "view/camera.h"
#include "view/mouse_picking.h"
#include "view/scene_walk.h"

namespace {
// Both hooks do nothing but are callable, so the drawing code calls them without a null test.
constexpr OverlayHooks kQuietOverlayHooks = {
    .set_pointer_shape = [](uint8_t) {},
    .play_sample = [](uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {},
};
}  // namespace

OverlayHooks overlay_hooks = kQuietOverlayHooks;

void reset_overlay_hooks() {
    overlay_hooks = kQuietOverlayHooks;
}
// Frame 0 means that no order marker is running. The count is the number of
// animate_order_marker(0) calls that passed the limit test since the restart.
uint16_t order_marker_frame = 0;
uint16_t order_marker_count = 0;

namespace {

constexpr uint16_t kOrderSample = 92;
constexpr int32_t kMarkerFrames = 5;
// Compared with camera_distance, so in world units after the shift by 8, not in raw Thing
// coordinates.
constexpr int32_t kAgentMarkerReach = 4608, kVehicleBracketReach = 5120;
constexpr int32_t kBracketRaise = 120;
// Two separate switches: the first suppresses the marker at the agent, the second the marker at
// its go-to goal.
constexpr uint32_t kFlags2HideMarker = 1u << 1, kFlags2MarkerHidden = 1u << 6;
constexpr uint32_t kFlags2WideMarker = 1u << 19;
constexpr uint8_t kLockOnWeapon = 5;
// Values of the agent's wti: from 14 the target is kept while the right button is down, and at 18
// the bracket formula has reached zero, leaving the minimum spread.
constexpr int16_t kLockHeld = 14, kLockClosed = 18;
constexpr int32_t kLockNarrowest = 6, kLockStep = 4;
constexpr uint8_t kGunVehicleA = 51, kGunVehicleB = 59;
constexpr int32_t kAimLimit = 2048, kAimOn = 24, kAimOnHalfSize = 12;

// The larger axis distance plus half the smaller, from the camera point.
int32_t camera_distance(int32_t x, int32_t z) {
    // Approximates the straight distance without a square root: offsets of 300 and 400 give 400 +
    // 150 = 550, where the true value is 500. The reach limits are therefore slightly tighter on
    // diagonals.
    const int32_t dx = std::abs(x - camera_x), dz = std::abs(z - camera_z);
    return std::max(dx, dz) + std::min(dx, dz) / 2;
}

ScreenPoint2 thing_point(const Thing& t, int32_t raise) {
    // Horizontal positions lose 8 bits but height loses 5, so heights are in eighths of a map
    // unit: a raw y of 2560 is 10 units and becomes 80. The raise is added in those finer units.
    return project_world_point(t.x >> 8, (t.y >> 5) + raise, t.z >> 8);
}

uint16_t next_frame(uint16_t frame) {
    AnimFrame f;
    return read_anim_frame(frame, f) ? f.next : 0;
}

// Draws the frame's elements whose layer choice is 0 or 1 at the point, scaled by the zoom.
void draw_frame_at(uint16_t frame, const ScreenPoint2& p, int32_t offset_x) {
    for_each_frame_element(frame, [&](const AnimElement& e) {
        // Returning true goes on to the next element, so a skipped layer or a sprite that can't be
        // found does not end the frame.
        if ((e.flags >> 8) > 1) return true;
        const Sprite* s = anim_element_sprite(e);
        if (!s) return true;
        draw_flags = e.flags & 7;
        // The shift by 9 makes a zoom of 256 draw element offsets at half size. offset_x is added
        // before scaling, so a sideways shift shrinks and grows with the view.
        draw_sprite(p.x + (((e.x + offset_x) * zoom) >> 9) - draw_window.x,
                    p.y + ((e.y * zoom) >> 9) - draw_window.y, s);
        return true;
    });
    draw_flags = 0;
}

void draw_sprite_at(int32_t n, int32_t x, int32_t y) {
    if (const Sprite* s = bank_sprite(people_sprites, people_sprites_end, n))
        draw_sprite(x - draw_window.x, y - draw_window.y, s);
}

int32_t sprite_width(int32_t n) {
    const Sprite* s = bank_sprite(people_sprites, people_sprites_end, n);
    return s ? s->width : 0;
}
int32_t sprite_height(int32_t n) {
    const Sprite* s = bank_sprite(people_sprites, people_sprites_end, n);
    return s ? s->height : 0;
}

bool mouse_device(int channel) {
    // The control word is read as two bytes, low byte first, and masked down to its device bits.
    // The channel is wrapped to 0 to 3 to stay within four slots.
    const uint8_t* word = local_player_record().agent_controls[channel & 3] + kAgentControlWordByte;
    return ((word[0] | (word[1] << 8)) & kDeviceMask) == kDeviceMouse;
}

// Turns the current pick into a pointer shape and stores the target in pointer_target[4]. With
// nothing picked, the stored target is left as it was, which is what lets a lock kept by
// keep_or_clear_pointer_thing outlast the pointer leaving its target. An unlisted pick kind
// changes neither shape nor target.
void choose_pointer(Thing* agent, int32_t reach) {
    Player& p = local_player_record();
    const int16_t hit = local_pick_thing();
    const uint16_t kind = local_pick_kind();
    uint16_t& pointer_thing = p.pointer_target[4];
    if (hit > 0 && kind == PICK_FACE) {
        // A triangle face's number, which runs past the last Thing index in a city.
        pointer_thing = static_cast<uint16_t>(hit);
        overlay_hooks.set_pointer_shape(POINTER_FACE);
    } else if (hit > 0) {
        Thing* t = thing_or_null(hit);
        if (!t) return;
        // The line-of-sight test takes a squared reach, so no square root is needed.
        const int32_t reach_squared = reach * reach;
        switch (kind) {
            case 1:
            case 2:
            case 6:
            case 7:
                pointer_thing = static_cast<uint16_t>(hit);
                p.pointer_target[5] = 7;
                overlay_hooks.set_pointer_shape(
                    agent && check_line_of_sight(agent, t, reach_squared, 3)
                        ? POINTER_IN_REACH
                        : POINTER_OUT_OF_REACH);
                break;
            case 4: {
                pointer_thing = static_cast<uint16_t>(hit);
                // Boarding is judged for the agent at current_agent, while the reach test below
                // uses the agent passed in. Boarding wins over the reach shapes.
                Thing* active = thing_or_null(p.controlled_agents[current_agent & 3]);
                if (active && can_board_vehicle(active, t)) {
                    overlay_hooks.set_pointer_shape(POINTER_BOARD);
                } else {
                    // The vehicle's squared radius widens the reach, since its body extends beyond
                    // its centre: a reach of 1000 and a radius of 200 test against 1,040,000.
                    const int32_t r = t->radius;
                    overlay_hooks.set_pointer_shape(
                        agent && check_line_of_sight(agent, t, reach_squared + r * r, 3)
                            ? POINTER_IN_REACH
                            : POINTER_OUT_OF_REACH);
                }
                break;
            }
            default:
                break;
        }
    } else if (hit < 0) {
        // A negative pick is stored in an unsigned field and wraps, so -5 becomes 65531; a reader
        // has to turn it back into a signed 16-bit value.
        pointer_thing = static_cast<uint16_t>(hit);
        overlay_hooks.set_pointer_shape(kind == 3 ? POINTER_FACE : POINTER_ITEM);
    } else {
        overlay_hooks.set_pointer_shape(POINTER_NOTHING);
    }
}

// The weapon-5 lock: the agent holds weapon 5 and has a target.
Thing* locked_target(const Thing* agent) {
    if (!agent || agent->current_weapon != kLockOnWeapon || agent->PTARG == 0) return nullptr;
    return thing_or_null(static_cast<int32_t>(agent->PTARG));
}

// While the right button is held and the active agent's lock has built up, clicks keep acting
// on the target; otherwise the pass chooses afresh.
void keep_or_clear_pointer_thing() {
    // Has to run before choose_pointer, which may store a new target in the same slot; clearing
    // afterwards would throw that away.
    const Thing* active = thing_or_null(local_player_record().controlled_agents[current_agent & 3]);
    if (right_button && locked_target(active) && active->wti >= kLockHeld) return;
    local_player_record().pointer_target[4] = 0;
}

void draw_thing_under_pointer(const Thing* agent) {
    const int16_t hit = local_pick_thing();
    // A face under the pointer is no Thing, whatever Thing has its number.
    Thing* t = hit > 0 && local_pick_kind() != PICK_FACE ? thing_or_null(hit) : nullptr;
    // A destroyed thing gets neither brackets nor columns, even while it can still be picked.
    if (!t || (t->flags & THING_FLAG_DESTROYED)) return;
    if (agent && agent->current_weapon == kLockOnWeapon) {
        // With the lock-on weapon the brackets go round the target of the first controlled agent,
        // not round the thing under the pointer. A nonzero spread already proves that this agent
        // and its target exist, so neither is tested again. The columns below still belong to the
        // thing under the pointer.
        const Thing* first = thing_or_null(local_player_record().controlled_agents[0]);
        if (const int32_t spread = lock_on_spread())
            draw_target_brackets(*thing_at(static_cast<int32_t>(first->PTARG)), spread);
    } else if (t->type == THING_TYPE_VEHICLE) {
        draw_vehicle_brackets(*t);
    } else if (t->type == THING_TYPE_PERSON) {
        // Someone riding is bracketed through the vehicle, though the columns show the person's
        // own health and shield.
        Thing* ridden = (t->flags & THING_FLAG_IN_VEHICLE) ? thing_or_null(t->vehicle) : nullptr;
        draw_target_brackets(ridden ? *ridden : *t, 2);
    }
    // Anchored at the thing's place on the screen.
    const ScreenPoint2 at = thing_point(*t, 0);
    draw_health_column(at.x, at.y, *t);
    draw_shield_column(at.x, at.y, *t);
}

bool camera_follows_other_thing() {
    if (camera_follow_thing == 0) return false;
    // A followed number that yields no Thing also counts as another thing, so the overlays stay
    // off then too.
    const Thing* t = thing_or_null(camera_follow_thing);
    return !t || !(t->flags & THING_FLAG_PLAYER_AGENT);
}

// A column of the thing under the pointer: its place (scaled by the zoom from the anchor), its
// height and the value one row stands for.
struct GaugeColumn {
    int32_t left, top, rows, per_row;
};

GaugeColumn gauge_column(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t maximum) {
    // A zoom of 256 gives 10 rows, and a very small zoom gives none, which callers treat as
    // nothing to draw. per_row is at least 1, so callers can divide by it even when the maximum is
    // 0 or below the row count.
    const int32_t rows = (10 * zoom) >> 8;
    return {x + ((dx * zoom) >> 8), y + ((dy * zoom) >> 8), rows,
            rows > 0 ? std::max(1, maximum / rows) : 1};
}

// A ghosted column with a solid part of `filled` rows at its bottom.
void draw_column(const GaugeColumn& c, int32_t filled, uint8_t ghost, uint8_t solid) {
    // The ghosted box covers the full height first, then the solid part is drawn opaque from the
    // bottom up; hence draw_flags is cleared between the two.
    draw_flags = DRAW_GHOST;
    draw_box(c.left - draw_window.x, c.top - draw_window.y, 2, c.rows, ghost);
    draw_flags = 0;
    if (filled > 0)
        draw_box(c.left - draw_window.x, c.top + c.rows - filled - draw_window.y, 2, filled, solid);
}

// The height (<< 8) of a go-to goal: on the roof or floor the order named (a triangle face
// above 0, a quad below), else on the ground.
int32_t goal_height(int32_t gx, int32_t gz, int16_t face) {
    // The sign picks the face table and is removed before the lookup: -12 asks for quad 12. The
    // goal is in whole map units, so it is shifted up for the face functions but not for the
    // ground.
    if (face > 0) return height_on_face(gx << 8, gz << 8, face);
    if (face < 0) return height_on_face4(gx << 8, gz << 8, -face);
    return ground_height_at(gx, gz);
}

}  // namespace

// A nonzero restart arms the marker without drawing it; later calls with 0 advance it by one frame
// each. Six such calls pass the count test, and the seventh clears the marker.
void animate_order_marker(int32_t restart) {
    if (restart) {
        order_marker_frame = anim_start(kOrderMarkerAnimation);
        order_marker_count = 0;
        return;
    }
    if (order_marker_frame == 0) return;
    if (order_marker_count++ > kMarkerFrames) {
        order_marker_frame = 0;
        return;
    }
    // Advances before drawing, so the first frame shown is the one after the animation's start.
    // The frame and count move on even when the tests below suppress the drawing.
    order_marker_frame = next_frame(order_marker_frame);
    const Thing* a = thing_or_null(local_player_record().controlled_agents[current_agent & 3]);
    if (!a || order_marker_frame == 0) return;
    const bool rides = a->flags & THING_FLAG_IN_VEHICLE;
    // An agent on foot must still be walking to a point, otherwise its goal is stale; a rider is
    // exempt from the state test.
    if ((!rides && a->state != ST_GOTO_POINT) || (a->flags2 & kFlags2MarkerHidden)) return;
    // The count is 1 just on the first call after a restart, so the sound plays once per order,
    // and not at all if the tests above returned on that call.
    if (order_marker_count == 1) overlay_hooks.play_sample(kOrderSample, 127, 64, 100, 0, 3);
    const int32_t gx = a->goal_x, gz = a->goal_z;
    const int32_t height = goal_height(gx, gz, local_player_record().face_goal) >> 8;
    // Whole map units times 8 match the height scale of thing_point.
    const ScreenPoint2 p = project_world_point(gx, height * 8, gz);
    const uint8_t colour = (a->flags2 & kFlags2WideMarker) ? kWideOrderMarkerColour : 0;
    for_each_frame_element(order_marker_frame, [&](const AnimElement& e) {
        const Sprite* s = anim_element_sprite(e);
        if (!s || (e.flags >> 8) > 1) return true;
        draw_flags = e.flags & 7;
        const int32_t x = p.x + e.x / 2 - draw_window.x, y = p.y + e.y / 2 - draw_window.y;
        if (colour)
            draw_sprite_one_colour(x, y, s, colour);
        else
            draw_sprite(x, y, s);
        return true;
    });
    draw_flags = 0;
}

void draw_agent_marker(const Thing& a, int32_t k) {
    // Chooses among blocks of four animations: the scanner side adds 8, any mode but 320 x 200
    // adds 4, and the slot adds 0 to 3. Slot 2 with both additions is base + 14.
    const uint32_t anim = kAgentMarkerAnimations + 8 * (scanner_side == 1) +
                          4 * (screen_mode != MODE_320_200_8) + static_cast<uint32_t>(k & 3);
    uint16_t frame = anim_start(anim);
    if (local_player_record().controller_agents == 0) {
        const bool selected = local_player_record().controlled_agents[0] == a.index;
        // In an eight-turn cycle, turns 0 to 3 step the selected agent's marker 1 to 4 frames on
        // from the start, and turns 4 to 7 hold it at one step, as for unselected agents. The
        // frame is worked out afresh from game_turn, so no state is kept.
        if (selected && !(game_turn & 4)) {
            for (uint32_t step = 0; step < (game_turn & 3) + 1; ++step) frame = next_frame(frame);
        } else {
            frame = next_frame(frame);
        }
    }
    if (frame == 0 || (a.flags2 & kFlags2HideMarker)) return;
    const Thing* at = &a;
    // A carried agent's marker is placed at its carrier, except in a train carriage, where the
    // agent's own position is used. The distance test then applies to whichever was chosen.
    if ((a.flags & THING_FLAG_CARRIED) && is_thing_index(a.vehicle)) {
        const Thing* v = thing_at(a.vehicle);
        if (!(v->type == THING_TYPE_VEHICLE && v->subtype == VEHICLE_TRAIN_CARRIAGE)) at = v;
    }
    if (camera_distance(at->x >> 8, at->z >> 8) > kAgentMarkerReach) return;
    int32_t h;
    if (a.flags & THING_FLAG_IN_VEHICLE) {
        // Spreads riders' markers sideways by slot, at -14, -7, 0 and 7, so that agents sharing a
        // vehicle don't have them on top of each other.
        h = 7 * k - 14;
    } else {
        // On foot the sideways shift follows the facing relative to the view, in eight steps of
        // 256 with a quarter turn added. The mask by 7 keeps the difference in range when it is
        // negative.
        h = -(cosine_of(256 * ((a.facing - view_direction8 + 2) & 7)) >> 14);
        if (!(a.flags2 & kFlags2WideMarker)) h /= 2;
    }
    draw_frame_at(frame, thing_point(*at, 0), h);
}

// a is the distance in screen pixels from the centre to the corners' inner edges, so 2 leaves a
// gap of 4 and a larger lock-on spread opens the brackets.
void draw_target_brackets(const Thing& t, int32_t a) {
    if (t.flags & THING_FLAG_DESTROYED) return;
    const ScreenPoint2 p = thing_point(t, kBracketRaise);
    const int32_t w = sprite_width(84), v = sprite_height(84), w2 = sprite_width(87);
    draw_sprite_at(78, p.x - a - w, p.y - a - v);
    draw_sprite_at(79, p.x + a, p.y - a - v);
    draw_sprite_at(81, p.x + a, p.y + a);
    draw_sprite_at(80, p.x - a - w2, p.y + a);
}

void draw_vehicle_brackets(const Thing& v) {
    if (camera_distance(v.x >> 8, v.z >> 8) > kVehicleBracketReach) return;
    const ScreenPoint2 p = thing_point(v, 0);
    // The size comes from the radius alone and ignores the zoom: a radius of 256 puts the inner
    // edges 16 pixels from the centre.
    const int32_t t = v.radius >> 4;
    const int32_t w = sprite_width(84), h = sprite_height(84), w2 = sprite_width(87);
    draw_sprite_at(84, p.x - t - w, p.y - t - h);
    draw_sprite_at(85, p.x + t, p.y - t - h);
    draw_sprite_at(87, p.x + t, p.y + t);
    draw_sprite_at(86, p.x - t - w2, p.y + t);
}

int32_t lock_on_spread() {
    const Thing* first = thing_or_null(local_player_record().controlled_agents[0]);
    const Thing* target =
        first && first->PTARG ? thing_or_null(static_cast<int32_t>(first->PTARG)) : nullptr;
    if (!target || (target->flags & THING_FLAG_DESTROYED)) return 0;
    // The brackets close as wti rises: 0 gives 72, 14 gives 16, and from 17 on the minimum of 6
    // holds. Because of that minimum, a result of 0 can only mean that there is no live target.
    return std::max(kLockNarrowest, kLockStep * (kLockClosed - first->wti));
}

// Marks where a gun vehicle's turret is being aimed, for the first controlled agent when it rides
// one. A target Thing takes precedence over an aimed point; with neither, nothing is drawn.
void draw_vehicle_aim_marker() {
    const Thing* a = thing_or_null(local_player_record().controlled_agents[0]);
    if (!a || !(a->flags & THING_FLAG_IN_VEHICLE)) return;
    const Thing* v = thing_or_null(a->vehicle);
    if (!v || (v->subtype != kGunVehicleA && v->subtype != kGunVehicleB)) return;
    int32_t x, y, z;
    if (const Thing* target = a->PTARG ? thing_or_null(static_cast<int32_t>(a->PTARG)) : nullptr) {
        x = target->x >> 8;
        y = target->y >> 5;
        z = target->z >> 8;
    } else if (a->flags & THING_FLAG_SAP) {
        // The point is kept in map units; its height goes to the view's height units.
        if (a->flags & THING_FLAG_PLAYER_AGENT) {
            // A player agent's aim is held in its owner's record by slot, the owner and slot both
            // coming from comcur; other riders carry the point in their own vx, vy and vz.
            const Player& owner = players[comcur_player(a->comcur) % kMaxPlayers];
            const int32_t slot = a->comcur & 3;
            x = owner.agent_aim_x[slot];
            y = static_cast<int16_t>(owner.agent_aim_y[slot]) * 8;
            z = owner.agent_aim_z[slot];
        } else {
            x = a->vx;
            y = a->vy * 8;
            z = a->vz;
        }
    } else {
        return;
    }
    const int32_t e = turret_aim_error(*v);
    if (e >= kAimLimit) return;
    // The box shrinks as the turret comes round: an error of 200 gives a half size of 100, and 24
    // gives 12, the fixed size of the red box, so the change of colour brings no jump in size.
    if (e < kAimOn)
        draw_screen_brackets(x, y + kBracketRaise, z, kAimOnHalfSize, kAimOnHalfSize, colour_red);
    else
        draw_screen_brackets(x, y + kBracketRaise, z, e / 2, e / 2, colour_blue);
}

void draw_health_column(int32_t x, int32_t y, const Thing& t) {
    const GaugeColumn c = gauge_column(x, y, 9, -15, t.max_health);
    if (c.rows <= 0) return;
    // With a maximum of 100 and 10 rows, a health of 25 fills 2 rows and turns red, since fewer
    // than 3 are filled. The cap at c.rows matters because per_row is rounded down: a maximum of
    // 19 over 10 rows would otherwise fill 19.
    const int32_t f =
        t.health < 0 ? 0 : std::min(std::min<int32_t>(t.health, t.max_health) / c.per_row, c.rows);
    draw_column(c, f, colour_blue, f < 3 ? colour_red : colour_blue);
    // Health beyond the maximum is laid over the full column in yellow from the bottom: 130 of 100
    // shows 3 yellow rows.
    if (t.health > t.max_health)
        draw_column(c, std::min(c.rows, (t.health - t.max_health) / c.per_row), colour_yellow,
                    colour_yellow);
}

void draw_shield_column(int32_t x, int32_t y, const Thing& t) {
    const GaugeColumn c = gauge_column(x, y, 15, -20, t.shield_max);
    if (c.rows <= 0) return;
    // Same scale as the health column, but shield above its maximum shows just as a full column.
    const int32_t f =
        t.shield > 0 ? std::min(std::min<int32_t>(t.shield, t.shield_max) / c.per_row, c.rows) : 0;
    draw_column(c, f, colour_blue, f < 3 ? colour_red : colour_blue);
}

void draw_mission_overlays(int32_t agent) {
    if (debug_display) {
        // The developer display takes the overlays' place.
        draw_developer_views();
        return;
    }
    // Returning here also freezes the order marker, since its animation advances only when called.
    if (camera_follows_other_thing() || !(game_flags & GAME_FLAG_OVERLAYS)) return;
    animate_order_marker(0);
    keep_or_clear_pointer_thing();
    draw_vehicle_aim_marker();
    // The order marker and the vehicle aim marker come before this test, so they are drawn in
    // other display states too; everything below needs the mission display.
    if (display_state != DISPLAY_STATE_MISSION) return;
    Thing* selected = thing_or_null(agent);
    // The pointer shows whether the target lies within the weapon's table range, for a thrown
    // weapon too, whatever the arms would add to the throw.
    const int32_t reach = current_weapon_range(selected);
    for (int k = 0; k < agent_count && k < kAgentSlots; ++k) {
        const Thing* a = thing_or_null(local_player_record().agents[k]);
        if (!a) continue;
        draw_agent_marker(*a, k);
        // The target its weapon is on, which the keys' and pads' targeting keeps for it.
        const Thing* target = thing_or_null(static_cast<int32_t>(a->PTARG));
        // Agents on the mouse are left out, because their target is shown through the pointer's
        // brackets instead.
        if ((a->flags & THING_FLAG_SQUAD_MEMBER) && !mouse_device(k) && target)
            draw_target_brackets(*target, 2);
    }
    // In replay mode 2 the pointer's shape and stored target are not chosen here, though what lies
    // under it is still drawn.
    if (replay_mode != 2) choose_pointer(selected, reach);
    draw_thing_under_pointer(selected);
    draw_agent_panel();
}

void draw_player_name_label() {
    const Thing* a = thing_or_null(name_label_agent);
    // The request is used up before any test, so the label lasts for one call and must be set
    // again to stay visible.
    name_label_agent = 0;
    if (!a) return;
    const int player = comcur_player(a->comcur);
    // The extra zero byte ends the string even when the name fills all its bytes.
    char name[kPlayerNameBytes + 1] = {};
    std::memcpy(name, player_names[player], kPlayerNameBytes);
    int32_t width = 0;
    // Measures the name and changes it to capitals in place; the drawing loop relies on both.
    // Sprites are numbered from code 31, so a space (32) is record 1, and control codes add no
    // width.
    for (char* c = name; *c; ++c) {
        *c = static_cast<char>(upcase_font_char(static_cast<uint8_t>(*c)));
        const uint8_t code = static_cast<uint8_t>(*c);
        if (const Sprite* s =
                code > 31 ? bank_sprite(font_sprites, font_sprites_end, code - 31u) : nullptr)
            width += s->width;
    }
    // Half the measured width centres the label on name_label_x. The loop below skips the same
    // characters as the measuring loop, which keeps it centred.
    int32_t x = name_label_x - width / 2;
    for (const char* c = name; *c; ++c) {
        const uint8_t code = static_cast<uint8_t>(*c);
        const Sprite* s =
            code > 31 ? bank_sprite(font_sprites, font_sprites_end, code - 31u) : nullptr;
        if (!s) continue;
        draw_sprite_one_colour(x - draw_window.x, name_label_y - draw_window.y, s,
                               player_alliances[player]);
        x += s->width;
    }
}
