// The five kinds of front-end widget: boxes, text boxes with a scroll bar, buttons, info
// boxes with a left and a right text, and the outline pods of the equipment screens. Each
// opens with the same animation (lines converging from a focal point, then its outline traced
// by two beams), freezes its finished frame into the saved background, and from then on draws
// only what changes. All drawing is queued on the draw list.
#pragma once

#include <cstdint>

#include "frontend/fe_text.h"

// State bits common to all widgets.
inline constexpr uint16_t kWidgetRestart = 0x0001;
inline constexpr uint16_t kWidgetFinish = 0x0002;
inline constexpr uint16_t kWidgetFrameSaved = 0x0004;
inline constexpr uint16_t kWidgetNeverSave = 0x0008;
inline constexpr uint16_t kWidgetJustOpened = 0x0080;
// The opening of a widget: its beams converge until this frame, and are this long.
inline constexpr int32_t kConvergeEnd = 24;
inline constexpr int32_t kBeamLength = 15;
// Text boxes.
inline constexpr uint16_t kTextBoxScrollBar = 0x0100;
inline constexpr uint16_t kTextBoxKeepScrollBar = 0x0200;
inline constexpr uint16_t kTextBoxDragging = 0x0400;
inline constexpr uint16_t kTextBoxArrowHeld = 0x0800;
inline constexpr uint16_t kTextBoxTextFrozen = 0x1000;
inline constexpr uint16_t kTextBoxRightAligned = 0x2000;
inline constexpr uint16_t kTextBoxCentred = 0x4000;
// Buttons: the low byte is their style, the high byte their input.
inline constexpr uint16_t kButtonCutCorner = 0x0010;
inline constexpr uint16_t kButtonFillTranslucent = 0x0020;
inline constexpr uint16_t kButtonOutlineTranslucent = 0x0040;
inline constexpr uint16_t kButtonRightEdge = 0x0080;  // at creation: x is the right edge
inline constexpr uint16_t kButtonRadio = 0x0100;
inline constexpr uint16_t kButtonHovered = 0x0200;
inline constexpr uint16_t kButtonLeftLatched = 0x0400;
inline constexpr uint16_t kButtonRightLatched = 0x0800;
inline constexpr uint16_t kButtonLabelRight = 0x2000;
inline constexpr uint16_t kButtonLabelCentred = 0x4000;

// What a draw function reports.
enum WidgetResult : uint8_t {
    WIDGET_OPENING = 0,
    WIDGET_TRACING = 2,  // the last phase of the opening
    WIDGET_OPEN = 3,
    WIDGET_LEFT_HELD = 4,
    WIDGET_RIGHT_HELD = 5,
};

// Above this the animation counter says open; 255 is shown at once.
inline constexpr uint8_t kWidgetOpenAfter = 72;
inline constexpr uint8_t kWidgetShownAtOnce = 255;
inline constexpr uint8_t kWidgetSpeed = 6;

inline constexpr uint8_t kFrameColour = 247;
inline constexpr uint8_t kShadeColour = 56;
inline constexpr uint8_t kButtonFrameColour = 174;
inline constexpr uint8_t kButtonFillColour = 243;

struct MenuButton;
struct MenuInfoBox;

struct MenuBox {
    int16_t x, y, w, h;
    uint8_t speed;
    uint8_t counter;
    uint16_t state;
    uint8_t (*content)(MenuBox& box);
    int16_t step;  // 0 after a restart, -1 after a finish; else the content function's
    uint8_t frame_colour, shade_colour;
};

struct MenuTextBox {
    int16_t x, y, w, h;
    uint8_t speed;
    uint8_t counter;
    uint8_t typing_step;
    uint8_t line_gap;
    int16_t thumb_position;
    uint16_t thumb_length;
    int16_t track_length;
    int16_t top_offset;
    uint16_t drag_anchor;
    uint16_t line_count;  // 0: count at the next draw
    const char* text;
    FontId font;
    uint8_t (*content)(MenuTextBox& box);  // called instead of printing the text
    MenuButton* buttons[2];
    MenuInfoBox* info_boxes[2];
    uint16_t first_line;
    int16_t typing_position;
    uint16_t state;
    uint8_t frame_colour, shade_colour;
    uint8_t line_height;  // 0: compute at the next draw
    // The text area ends just below the track, as for a box with children.
    bool short_text_area;
};

struct MenuButton {
    int16_t x, y, w, h;
    const char* text;
    FontId font;
    uint8_t (*label)(MenuButton& button);
    uint8_t (*click)(uint8_t right);  // 0 left click, 1 right click
    uint8_t* bound;                   // radio buttons: the byte they set
    uint16_t label_first_line;
    int16_t typing_position;
    uint16_t state;
    uint8_t speed;
    uint8_t counter;
    uint8_t typing_step;
    uint8_t inset;
    uint8_t frame_colour, fill_colour;
    uint8_t hot_key;
    uint8_t value;
};

struct MenuInfoBox {
    int16_t x, y, w, h;
    const char* left_text;
    const char* right_text;
    FontId left_font, right_font;
    uint8_t (*label)(MenuInfoBox& box);
    int16_t left_typing, right_typing;
    uint16_t state;
    uint8_t speed;
    uint8_t counter;
    uint8_t typing_step;
    uint8_t frame_colour, shade_colour;
};

inline constexpr int kPodPoints = 9;
struct AgentPod {
    int16_t x[kPodPoints], y[kPodPoints];
    uint8_t speed;
    uint8_t counter;
    uint16_t state;  // restart and finish only
    uint8_t colour;
    uint8_t edge_count;  // even; edge i runs from point i to point i + 1
};

// Constructors; the records are zero before.
void init_menu_box(MenuBox& box, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t speed);
void init_menu_text_box(MenuTextBox& box, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t speed,
                        FontId font, uint8_t typing_step);
void init_menu_button(MenuButton& button, int32_t x, int32_t y, const char* text, uint8_t speed,
                      FontId font, uint8_t typing_step, uint16_t style);
void init_menu_info_box(MenuInfoBox& box, int32_t x, int32_t y, int32_t w, const char* left_text,
                        const char* right_text, uint8_t speed, FontId left_font, FontId right_font,
                        uint8_t typing_step);

// Draw functions, each called once a frame by the screen that shows the widget.
uint8_t draw_menu_box(MenuBox& box);
uint8_t draw_menu_text_box(MenuTextBox& box);
uint8_t draw_menu_button(MenuButton& button);
uint8_t draw_menu_info_box(MenuInfoBox& box);
uint8_t draw_agent_pod(AgentPod& pod);
// The default label functions.
uint8_t draw_button_label(MenuButton& button);
uint8_t draw_info_box_labels(MenuInfoBox& box);

// The key that types the first character of a text on a United Kingdom keyboard, 0 none.
uint8_t hot_key_for(const char* text);

// The opening animation of a rectangle whose counter is e; returns WIDGET_OPENING or
// WIDGET_TRACING. Shared by every kind but the pods.
uint8_t draw_opening_frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t e, uint8_t colour);
// The flare at a growing end of the opening, by the first colour of the widget.
void add_flare(int32_t x, int32_t y, uint8_t colour);
// The sound of the outlines being traced, started once while it is not already playing.
void play_tracing_sound();
// The message pop-up's button: the only button that clicks while the pop-up is asked for.
extern const MenuButton* popup_button;
