// The row of agent pods the equipment and cybernetics screens share: each selects its agent
// by a click or its digit key, and on the equipment screen takes a dragged weapon.
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"

// The kPodHovered and kPodPressed bits of each pod; both drop as soon as the pointer leaves it.
uint8_t pod_input[4] = {};
// Entry 0 belongs to the screen that takes dropped weapons, entry 1 to the other.
bool pods_opened[2] = {};

namespace {

constexpr uint8_t kPodHovered = 2, kPodPressed = 4;
constexpr uint32_t kFrameSprite = 139, kPortraitSprite = 140, kHoverSprite = 144;

void draw_icon(int32_t x, int32_t y, uint32_t sprite, bool solid) {
    draw_flags = solid ? 0 : DRAW_GHOST;
    add_menu_draw_sprite(x, y, front_end_sprite(ICON_BANK, sprite));
    draw_flags = 0;
}

void select_agent(int i) {
    selected_agent = static_cast<uint8_t>(i);
    update_price();
}

// A press only arms the pod; the first later call with the button up and the pointer still inside
// acts on it. Leaving the pod in between cancels the click.
void handle_pod(int i, bool take_drops) {
    uint8_t& input = pod_input[i];
    // The pod's slanted outline is tested as two parallelograms, each shifted by 110 a pod: for
    // pod 2 they start at x 404 and 421.
    const bool inside = is_pointer_in_parallelogram(184 + 110 * i, 89, 30, 15, 0) ||
                        is_pointer_in_parallelogram(201 + 110 * i, 72, 98, 18, 0);
    if (!inside) {
        input = 0;
        return;
    }
    if (!(input & kPodHovered)) play_front_end_sample(kHoverSample, kSamplePlayNew);
    input |= kPodHovered;
    if (left_button || controller_button_held()) {
        left_pressed = 0;
        input |= kPodPressed;
    } else if (take_drops && picked_weapon != kNothing && i < roster_count) {
        drop_weapon(picked_weapon, i);
        picked_weapon = kNothing;
        input &= static_cast<uint8_t>(~kPodPressed);
    } else if (input & kPodPressed) {
        if (i < roster_count) {
            play_front_end_sample(kClickSample, kSamplePlayOnce);
            select_agent(i);
        } else {
            play_front_end_sample(kRefusedSample, kSamplePlayOnce);
        }
        input &= static_cast<uint8_t>(~kPodPressed);
    }
}

void draw_pod(int i) {
    const AgentPod& pod = widgets.agent_pods[i];
    const int32_t x = pod.x[1], y = pod.y[1];
    const uint8_t input = pod_input[i];
    if (input & kPodPressed) {
        draw_icon(x, y, kFrameSprite, true);
    } else {
        draw_icon(x, y, kFrameSprite, false);
        if (input & kPodHovered) draw_icon(x, y, kHoverSprite, true);
    }
    // kAgentSlots as the selection stands for the whole squad, so it lights all four portraits.
    const bool lit = input || selected_agent == i || selected_agent == kAgentSlots;
    draw_icon(x, y, kPortraitSprite + i, lit);
}

// For name index 5, side 1 shows text 232 when the slot's bit in roster_name_set is set and 182
// when it is clear; the other sides show 82.
const char* agent_name(uint8_t slot) {
    const int32_t name = roster_name_index[slot];
    if (player_side != 1) return game_text(77 + name);
    return game_text(((roster_name_set >> slot) & 1u) ? 227 + name : 177 + name);
}

void draw_squad_frame() {
    AgentPod& frame = widgets.squad_frame;
    if (draw_agent_pod(frame) != WIDGET_OPEN) return;
    draw_flags = DRAW_GHOST;
    add_menu_draw_box(7, 72, 168, 24, kShadeColour);
    draw_flags = DRAW_OUTLINE;
    add_menu_draw_box(7, 72, 168, 24, kFrameColour);
    draw_flags = 0;
    // With the whole squad selected, or a slot beyond the roster, there is no single name to show
    // and the strip stays empty.
    if (selected_agent >= kAgentSlots || selected_agent >= roster_count) return;
    use_font(FONT_1);
    set_menu_text_window(11, 76, 163, 18);
    add_menu_draw_text(0, 0, agent_name(selected_agent), 0);
}

}  // namespace

void draw_agent_pods(bool take_drops) {
    bool& opened = pods_opened[take_drops ? 0 : 1];
    if (widgets.squad_frame.state & kWidgetRestart) opened = false;
    for (int i = 3; i >= 0; --i) {
        if (key_table[KEY_1 + i] && i < roster_count) {
            // Clearing the key makes one key press select once.
            key_table[KEY_1 + i] = 0;
            select_agent(i);
        }
        handle_pod(i, take_drops);
    }
    draw_squad_frame();
    if (!opened) {
        bool all_open = true;
        // The &= does not short-circuit, so every pod's opening advances on each call, even after
        // one that is still opening. The icons wait for the call after the one that finds all of
        // them open.
        for (AgentPod& pod : widgets.agent_pods) all_open &= draw_agent_pod(pod) == WIDGET_OPEN;
        opened = all_open;
        return;
    }
    for (int i = 3; i >= 0; --i) draw_pod(i);
}
