// The developer display's panel of a person's script and the marks of each listed command.
#include <algorithm>
#include <iterator>

#include "gfx/draw_primitives.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/developer_command_lines.h"
#include "mission_ui/developer_view_parts.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/screen_text.h"
#include "shell/colour_tables.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "sim/group_members.h"

namespace {

// Panel places are in 640 x 480 positions; box and line_box scale them just before drawing, so
// layout sums and pointer tests stay in these units.
constexpr int32_t kPanelX = 400, kPanelY = 100, kPanelHeightLimit = 150;
constexpr int32_t kCommandLineStep = 16, kLineBoxHeight = 15;
constexpr uint8_t kAreaColour = 2;  // a palette colour, not an interface colour

// The marks of an opcode.
enum Mark : uint8_t {
    // The values are single bits, so an opcode can ask for several marks at once.
    POINT_LINE = 1,
    POINT_CIRCLE = 2,
    AREA = 4,
    TARGET_LINE = 8,
    // Unlike the other marks, these lines are drawn only while Shift is held.
    GROUP_LINES = 16,
    PERSON_CIRCLE = 32,
};

// The colour counts only together with TARGET_LINE; the entries without that bit leave it 0.
struct OpcodeMarks {
    uint8_t marks;
    uint8_t target_colour;  // an interface colour number
};

// An opcode not listed gets no marks, and draw_command_marks then gives 0 for it.
OpcodeMarks marks_of(uint8_t opcode) {
    switch (opcode) {
        case 2:
        case 32:
        case 35:
            return {POINT_LINE | POINT_CIRCLE, 0};
        case 17:
            return {POINT_LINE, 0};
        case 29:
        case 30:
        case 36:
        case 131:
            return {POINT_LINE | AREA, 0};
        case 3:
        case 12:
        case 13:
        case 14:
        case 23:
        case 51:
        case 66:
        case 86:
        case 111:
        case 126:
        case 139:
            return {TARGET_LINE, 1};
        case 4:
        case 140:
            return {TARGET_LINE, 2};
        case 7:
        case 16:
            return {TARGET_LINE, 5};
        case 10:
        case 11:
            return {TARGET_LINE, 4};
        case 54:
        case 114:
            return {TARGET_LINE | PERSON_CIRCLE, 1};
        case 57:
        case 77:
        case 117:
            return {TARGET_LINE | POINT_LINE | AREA, 1};
        case 5:
        case 6:
        case 34:
        case 53:
        case 73:
        case 141:
            return {GROUP_LINES, 0};
        case 55:
        case 56:
        case 75:
        case 76:
        case 115:
        case 116:
            return {GROUP_LINES | PERSON_CIRCLE, 0};
        case 58:
        case 59:
        case 78:
        case 79:
        case 118:
        case 119:
            return {GROUP_LINES | POINT_LINE | AREA, 0};
        default:
            return {0, 0};
    }
}

// Index 0 names no command, so a next field of 0 ends a list. A missing store or an index past its
// end gives null as well, which lets the callers follow links without checks of their own.
const Command* command_at(int32_t index) {
    return commands && index > 0 && index < command_count ? &commands[index] : nullptr;
}

// The commands of a list from its first; a list that loops ends after the store's size.
template <typename Visit>
void for_each_command(int32_t first, Visit&& visit) {
    int32_t c = first;
    for (int32_t walked = 0; command_at(c) && walked < command_count; ++walked) {
        // A visitor ends the walk early by returning false.
        if (!visit(static_cast<uint16_t>(c))) return;
        c = commands[c].next;
    }
}

// The pointer in the 640 x 480 positions.
int32_t pointer_at(int32_t v) {
    // On the small screen the pointer counts in halved positions, so pointer 210 there stands for
    // 420 in the panel's units.
    return low_screen() ? 2 * v : v;
}

// The position is scaled first and the window's origin taken off afterwards, because that origin
// is not halved here.
void box(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    draw_box(developer_scaled(x) - draw_window.x, developer_scaled(y) - draw_window.y,
             developer_scaled(w), developer_scaled(h), colour);
}

// The line box of a panel line: 15 rows high, 7 on the small screen.
void line_box(int32_t y, int32_t width, uint8_t colour) {
    // The line box keeps 4 free at either side of the panel: a width of 100 gives a box of 92
    // starting at 404.
    const int32_t x = kPanelX + 4, w = width - 8;
    draw_box(developer_scaled(x) - draw_window.x, developer_scaled(y - 2) - draw_window.y,
             developer_scaled(w), low_screen() ? 7 : kLineBoxHeight, colour);
}

}  // namespace

uint8_t interface_colour(int32_t number) {
    // The table is filled anew on each call, so it holds the colours as they stand at that moment.
    const uint8_t colours[] = {colour_black,      colour_white,  colour_red,  colour_green,
                               colour_blue,       colour_yellow, colour_cyan, colour_magenta,
                               colour_light_grey, colour_grey};
    return number >= 0 && number < static_cast<int32_t>(std::size(colours)) ? colours[number]
                                                                            : colour_black;
}

int32_t developer_scaled(int32_t v) {
    return low_screen() ? v / 2 : v;
}

// Draws nothing when the index names no record. The height is cut to whole units before it is
// multiplied by 8, so a y of 1000 gives 3 * 8 = 24.
void draw_line_to_thing(int32_t screen_x, int32_t screen_y, int32_t thing, int32_t colour_number) {
    const WorldPoint t = thing_world_point(thing);
    if (!t.found) return;
    draw_line_to_world_point(developer_scaled(screen_x), developer_scaled(screen_y), t.x >> 8,
                             (t.y >> 8) * 8, t.z >> 8, interface_colour(colour_number));
}

int32_t draw_lines_to_group(int32_t screen_x, int32_t screen_y, int32_t group) {
    int32_t members = 0;
    for_each_group_member(group, [&](const Thing& t) {
        // Shifting y by 5 gives eight times the map height with the finer steps kept: 1000 gives
        // 31.
        draw_line_to_world_point(developer_scaled(screen_x), developer_scaled(screen_y), t.x >> 8,
                                 t.y >> 5, t.z >> 8, colour_white);
        ++members;
        return true;
    });
    return members;
}

// Each mark is tested by itself, so one command can draw a line, an area and a circle in the same
// call.
int32_t draw_command_marks(int32_t screen_x, int32_t screen_y, uint16_t command, int32_t person) {
    const Command* c = command_at(command);
    if (!c) return 0;
    const OpcodeMarks m = marks_of(c->opcode);
    if (m.marks == 0) return 0;
    // The product is kept in 16 bits: a radius of 10 gives 640, and 1023 is the largest that fits.
    const auto radius = static_cast<uint16_t>(64 * c->radius);
    if (m.marks & TARGET_LINE) draw_line_to_thing(screen_x, screen_y, c->target, m.target_colour);
    if ((m.marks & GROUP_LINES) && (shift_state & SHIFT_STATE_SHIFT))
        draw_lines_to_group(screen_x, screen_y, c->target);
    if (m.marks & POINT_LINE)
        draw_line_to_world_point(developer_scaled(screen_x), developer_scaled(screen_y), c->x, c->y,
                                 c->z, colour_red);
    if (m.marks & POINT_CIRCLE) draw_world_circle(c->x, c->y, c->z, radius, kAreaColour);
    if (m.marks & AREA) {
        // For a rectangle the radius and time fields hold the x and z of the opposite corner, and
        // the box is drawn from differences: x 100 with radius 140 gives an extent of 40.
        if (c->flags & kCommandRectangle)
            draw_world_box(c->x, c->y, c->z, c->radius - c->x, c->time - c->z, kAreaColour);
        else
            draw_world_circle(c->x, c->y, c->z, radius, kAreaColour);
    }
    // This circle lies around the person whose script is listed, not around the command's own
    // point, and is left out when that person has no record.
    if (m.marks & PERSON_CIRCLE) {
        if (const WorldPoint p = thing_world_point(person); p.found)
            draw_world_circle(p.x >> 8, p.y >> 8, p.z >> 8, radius, kAreaColour);
    }
    // The result tells that the opcode has marks, not that something was drawn: group lines
    // without Shift still give 1.
    return 1;
}

// Walks the list twice: once to count the commands, which sets the height, and once to draw the
// rows that the scroll leaves visible.
int32_t draw_command_list_panel(int32_t thing, uint8_t frame_colour, uint8_t text_colour,
                                uint8_t box_colour) {
    if (!is_thing_index(thing)) return 0;
    const Thing& person = *thing_at(thing);
    int32_t count = 0;
    // The comma expression counts the command and then returns true, so the walk goes on to the
    // end.
    for_each_command(person.first_command, [&](uint16_t) { return ++count, true; });
    if (count == 0) return 0;
    // The width is halved on the small screen, so 200 there and 100 elsewhere both come out as 100
    // pixels.
    const int32_t width = low_screen() ? 200 : 100;
    // Three commands give 56; nine would give 152 and are held to 150, from where the list
    // scrolls.
    const int32_t height = std::min(kPanelHeightLimit, kCommandLineStep * count + 8);
    if ((command_list_scroll >> 2) > command_list_count - 4) command_list_scroll = 0;
    command_list_count = static_cast<int16_t>(count);

    // The flag is set for the background box alone; it must be cleared before the outline and the
    // text are drawn.
    draw_flags = DRAW_GHOST;
    box(kPanelX, kPanelY, width, height, box_colour);
    draw_flags = 0;
    draw_rectangle_outline(kPanelX, kPanelY, width, height, frame_colour);

    const int32_t px = pointer_at(pointer_x), py = pointer_at(pointer_y);
    int32_t result = -1;
    // Whole lines of the scroll are skipped and the rest moves the rows up by 4 per quarter: a
    // scroll of 6 skips one command and starts at y 96.
    int32_t skip = command_list_scroll >> 2;
    int32_t y = kPanelY + 4 - 4 * (command_list_scroll & 3);
    for_each_command(person.first_command, [&](uint16_t c) {
        if (skip > 0) return --skip, true;
        // A row at or above the panel's top edge is not drawn but still takes its step, so the
        // rows below keep their places.
        if (y > kPanelY) {
            if (px >= kPanelX + 8 && px <= kPanelX + 8 + width && py >= y && py <= y + 15) {
                line_box(y, width, frame_colour);
                // The last hit is kept: a command without text gives its row to the next one,
                // which then passes the same pointer test.
                result = c;
            }
            // Drawn after the pointer's box, so green wins when both fall on the same row.
            if (c == person.comcur) line_box(y, width, colour_green);
            draw_command_marks(kPanelX - 12, y + 5, c, thing);
            char line[160];
            if (print_command_line(line, sizeof line, c, 0))
                draw_screen_text(kPanelX + 8, y, line, text_colour);
            else
                y -= kCommandLineStep;
            // Tested after the row is drawn. In a full, unscrolled panel the bottom is 250, so
            // rows run from 104 to 232 and the walk stops there.
            if (y + 28 > kPanelY + height) return false;
        }
        y += kCommandLineStep;
        return true;
    });

    if (py < kPanelY - 20 && command_list_scroll > 0) --command_list_scroll;
    if (py > kPanelY + height + 10 && (command_list_scroll >> 2) < count - (height >> 4))
        ++command_list_scroll;
    return result;
}
