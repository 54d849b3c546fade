// Developer aids of the mission screen: a display drawn over the mission view that labels the
// thing nearest the pointer, shows one person's state, flags, timers and route, lists its
// script in a scrolling panel and marks in the view what each listed command refers to. They
// only draw: nothing here changes the world or draws from its random numbers.
#pragma once

#include <cstdint>

// Things the nearest-thing search may find carry this bit in their flags word.
inline constexpr uint32_t kFlagFindable = 0x4000000;

// While set, the mission overlays and the panel give way to the developer display.
extern uint8_t debug_display;

extern int32_t debug_selected_thing;  // the thing picked with W; 0 = none
extern int16_t command_list_scroll;   // quarter lines
extern int16_t command_list_count;

// Every mission frame with the developer display on, after the scene and before the frame is
// shown: the collision cells around the camera and the person display.
void draw_developer_views();
void draw_person_debug_view();

// The nearest Thing or SimpleThing to the map point (map units) whose flags allow the search,
// by kind filter: 0 any, -1 people, vehicles and items, else that ThingType; 0 when none.
int16_t find_nearest_thing(int32_t x, int32_t z, int32_t filter);
// The same, with an arrow to the thing found and its index and ID written beside it.
int16_t label_nearest_thing(int32_t x, int32_t z, int32_t filter);

// The person's script as a panel of lines; the command under the pointer, -1 when none, 0 when
// the person has no commands.
int32_t draw_command_list_panel(int32_t thing, uint8_t frame_colour, uint8_t text_colour,
                                uint8_t box_colour);
// The marks in the view of what the command refers to, from the screen point (640 x 480
// positions); 1 when the opcode has marks.
int32_t draw_command_marks(int32_t screen_x, int32_t screen_y, uint16_t command, int32_t person);
// Lines from the screen point to each member of the group; the number of members.
int32_t draw_lines_to_group(int32_t screen_x, int32_t screen_y, int32_t group);
// A line from the screen point to the thing, in the interface colour of that number.
void draw_line_to_thing(int32_t screen_x, int32_t screen_y, int32_t thing, int32_t colour_number);

// Arms (flag non-zero) or tests (flag 0) the watch on one field of a fixed quad record: the
// test returns 1 when the field changed since it was armed or last tested.
int32_t watch_quad_field(const char* text, int32_t flag, int32_t value);
