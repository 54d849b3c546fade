// The mission view's overlays over the drawn city: a numbered marker over each agent, the
// marker at the goal of the last move order, brackets round what the pointer or an agent's
// weapon is on, the health and shield of the thing under the pointer, the owner's name in a
// network game; it also decides the pointer's shape and what a click acts on, and draws the
// agent panel last.
#pragma once

#include <cstdint>

struct Thing;

// Pointer shapes the overlays choose.
enum PointerShape : uint8_t {
    POINTER_OUT_OF_REACH = 2,
    POINTER_IN_REACH = 3,
    POINTER_ITEM = 5,
    POINTER_BOARD = 6,
    POINTER_FACE = 7,
    POINTER_NOTHING = 8,
};

// What the overlays need from the subsystems above them; each defaults to doing nothing.
struct OverlayHooks {
    void (*set_pointer_shape)(uint8_t shape);
    void (*play_sample)(uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate, uint8_t loops,
                        uint8_t mode);
};
extern OverlayHooks overlay_hooks;
void reset_overlay_hooks();

// The one colour the marker at the goal of a move order is drawn in for an agent whose marker
// is the wide one; others show the marker's own colours.
inline constexpr uint8_t kWideOrderMarkerColour = 48;

extern uint16_t order_marker_frame;  // 0: no marker
extern uint16_t order_marker_count;

// Every mission frame, with the selected agent.
void draw_mission_overlays(int32_t agent);
// Non-zero restarts the marker at the goal of a move order; 0 advances and draws it.
void animate_order_marker(int32_t restart);
void draw_player_name_label();
void draw_agent_marker(const Thing& agent, int32_t slot);
void draw_target_brackets(const Thing& target, int32_t spread);
void draw_vehicle_brackets(const Thing& vehicle);
// Brackets at the aim point of the gun vehicle the selected agent rides, closing in as its
// turret comes onto the aim.
void draw_vehicle_aim_marker();
// How far the weapon-5 lock's brackets stand out from the selected agent's target, closing in
// as the lock builds; 0 when it has no target to show.
int32_t lock_on_spread();
void draw_health_column(int32_t x, int32_t y, const Thing& thing);
void draw_shield_column(int32_t x, int32_t y, const Thing& thing);
