// The developer display's pieces: the text line of every kind of script command, the search
// for the thing nearest the pointer, and the panel of a person's script with its pointer,
// line and scroll rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/developer_command_lines.h"
#include "mission_ui/developer_views.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "tests/fixtures/world_things.h"
#include "tests/mission_ui/scratch_screen.h"
#include "tests/shell/world_fixture.h"

namespace {

class DeveloperViewsTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        command_count = 1;
        command_list_scroll = command_list_count = 0;
    }
    void TearDown() override {
        command_count = 0;
        command_list_scroll = command_list_count = 0;
        pointer_x = pointer_y = 0;
        WorldTest::TearDown();
    }

    // Appends a command and returns its index.
    static uint16_t add_command(uint8_t opcode, uint8_t flags = 0) {
        const uint16_t index = command_count++;
        commands[index] = Command{};
        commands[index].opcode = opcode;
        commands[index].flags = flags;
        return index;
    }
    // A list of commands of these opcodes, chained in order; its first.
    static uint16_t add_list(const std::vector<uint8_t>& opcodes) {
        uint16_t first = 0, last = 0;
        for (uint8_t op : opcodes) {
            const uint16_t c = add_command(op);
            if (last) commands[last].next = c;
            if (!first) first = c;
            last = c;
        }
        return first;
    }
    static std::string line_of(uint16_t command, int32_t* result = nullptr) {
        char buffer[160] = "junk";
        const int32_t r = print_command_line(buffer, sizeof buffer, command, 0);
        if (result) *result = r;
        return buffer;
    }
    static int16_t simple_thing(uint8_t type, int32_t x, int32_t z) {
        const int16_t i = allocate_simple_thing();
        SimpleThing& s = *simple_thing_at(i);
        s.type = type;
        s.x = x << 8;
        s.z = z << 8;
        s.flags = kFlagFindable;
        link_simple_thing_to_mapwho(i);
        return i;
    }
};

TEST_F(DeveloperViewsTest, CommandLinesNameTheOpcodeWithItsValues) {
    Thing& person = fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096, 4096);
    person.serial = 4321;
    const int16_t item = simple_thing(THING_TYPE_ITEM, 4096, 4096);
    simple_thing_at(item)->word_58 = 77;
    struct Case {
        uint8_t opcode;
        int16_t target;
        const char* line;
    };
    const Case cases[] = {
        {2, 0, "GO TO POINT X10 Y20 Z30"},
        {3, person.index, "GO TO PERSON 4321"},
        {5, 7, "KILL 3 MEM GROUP 7"},
        {15, 0, "HIDE"},
        {16, item, "GET ITEM 77"},
        {17, 3, "USE WEAPON  Laser"},
        {28, 14, "DROP WEAPON  ***Napalm Mine"},
        {17, 31, "USE WEAPON ?"},  // a weapon number the table does not have
        {17, -4, "USE WEAPON ?"},
        {3, 1200, "GO TO PERSON 0"},  // an index that names no record
        {32, 9, "GOTOPOINT FACE 9 X10 Z30"},
        {35, 0, "RUN TO POINT X10 Z30"},
        {57, person.index, "WAIT P/V/I ARRIVES 4321 X10 Y20 Z30"},
        {67, 0, "WAIT TIME 250"},
        {72, 5, "WAND 3 MEM G 5 DEAD "},
        {115, 6, "UNTIL 3 MEM G 6 NEAR "},
        {126, 2, "UNTIL OBJECT DESTROYED 2 X10 Y20 Z30"},
        {135, 1, "SELECT WEAPON  Uzi "},
        {143, 0, "IGNORE ENEMIES"},
    };
    for (const Case& c : cases) {
        const uint16_t i = add_command(c.opcode);
        commands[i].target = c.target;
        commands[i].x = 10, commands[i].y = 20, commands[i].z = 30;
        commands[i].count = 3;
        commands[i].time = 250;
        int32_t result = 0;
        EXPECT_EQ(line_of(i, &result), c.line) << int{c.opcode};
        EXPECT_EQ(result, 1) << int{c.opcode};
    }
}

TEST_F(DeveloperViewsTest, CommandLinePrefixesAndOpcodesWithoutALine) {
    while (command_count < 12) add_command(0);
    const uint16_t twelve = add_command(15, 0x01 | 0x08);
    ASSERT_EQ(twelve, 12);
    EXPECT_EQ(line_of(twelve), "12 !!!HIDE");
    EXPECT_EQ(line_of(add_command(15, 0x02 | 0x04)), "U IU HIDE");
    int32_t result = 0;
    EXPECT_EQ(line_of(add_command(22), &result), "");
    EXPECT_EQ(result, 1);  // a line of its prefixes alone
    EXPECT_EQ(line_of(add_command(22, 0x02), &result), "U ");
    for (uint8_t op : {0, 1, 39, 40, 50, 68, 70, 88, 109, 144, 255}) {
        EXPECT_EQ(line_of(add_command(op, 0x01), &result), "") << int{op};
        EXPECT_EQ(result, 0) << int{op};
    }
    char buffer[8] = "keep";
    EXPECT_EQ(print_command_line(buffer, sizeof buffer, twelve, 1), 0);
    EXPECT_STREQ(buffer, "keep");  // mode 1 writes nothing
    // Past the store, or a line longer than the buffer: cut, never overrun.
    EXPECT_EQ(print_command_line(buffer, sizeof buffer, command_count, 0), 0);
    const uint16_t long_line = add_command(57, 0x0F);
    EXPECT_EQ(print_command_line(buffer, sizeof buffer, long_line, 0), 1);
    EXPECT_EQ(std::string(buffer), (std::to_string(long_line) + " U IU !!!").substr(0, 7));
}

TEST_F(DeveloperViewsTest, TheNearestSearchTakesTheFirstOfEqualDistancesAndItsFilters) {
    // Two people as far from the point on either side: the column visited first wins.
    Thing& left = fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096 - 300, 4096);
    Thing& right = fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096 + 300, 4096);
    left.flags |= kFlagFindable;
    right.flags |= kFlagFindable;
    EXPECT_EQ(find_nearest_thing(4096, 4096, -1), left.index);
    // Without the search bit a thing is never found, however near.
    Thing& hidden = fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096, 4096);
    EXPECT_EQ(find_nearest_thing(4096, 4096, 0), left.index);
    hidden.flags |= kFlagFindable;
    EXPECT_EQ(find_nearest_thing(4096, 4096, 0), hidden.index);

    // Filter -1 takes items among SimpleThings, no other kind of them.
    const int16_t flame = simple_thing(THING_TYPE_FLAME, 4100, 4100);
    EXPECT_EQ(find_nearest_thing(4100, 4100, 0), flame);
    EXPECT_EQ(find_nearest_thing(4100, 4100, -1), hidden.index);
    const int16_t item = simple_thing(THING_TYPE_ITEM, 4100, 4100);
    EXPECT_EQ(find_nearest_thing(4100, 4100, -1), item);
    // A filter of a type takes only that type.
    Thing& car = fixtures::place_new_thing(THING_TYPE_VEHICLE, 40, 4096 + 2000, 4096);
    car.flags |= kFlagFindable;
    EXPECT_EQ(find_nearest_thing(4096, 4096, THING_TYPE_VEHICLE), car.index);
    // The search reaches 8 cells before the point's cell and 10 after it.
    EXPECT_EQ(find_nearest_thing(4096 - 11 * 256, 4096, THING_TYPE_VEHICLE), 0);
    EXPECT_EQ(find_nearest_thing(4096 + 2000 - 10 * 256, 4096, THING_TYPE_VEHICLE), car.index);
    EXPECT_EQ(find_nearest_thing(4096 + 2000 + 9 * 256, 4096, THING_TYPE_VEHICLE), 0);
}

class CommandPanelTest : public DeveloperViewsTest {
  protected:
    void SetUp() override {
        DeveloperViewsTest::SetUp();
        screen_.use(MODE_640_480_8, 640, 480);
        person_ = &fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096, 4096);
    }
    int32_t panel_with_pointer_at(int32_t y) {
        pointer_x = 450;
        pointer_y = y;
        return draw_command_list_panel(person_->index, 1, 2, 3);
    }
    ScratchScreen screen_;
    std::vector<uint8_t>& pixels_ = screen_.pixels();
    Thing* person_ = nullptr;
};

TEST_F(CommandPanelTest, APersonWithoutCommandsGetsNoPanel) {
    EXPECT_EQ(panel_with_pointer_at(110), 0);
    EXPECT_TRUE(std::all_of(pixels_.begin(), pixels_.end(), [](uint8_t p) { return p == 0; }));
}

TEST_F(CommandPanelTest, TheLineUnderThePointerAndTheLastLineOfATallPanel) {
    person_->first_command = add_list(std::vector<uint8_t>(20, 15));
    // Lines from y 104, 16 apart; the panel is 150 high, so the ninth line, at 232, is the
    // last drawn.
    struct Case {
        int32_t pointer_y;
        int32_t command;
    };
    for (const Case c :
         {Case{104, 1}, Case{119, 1}, Case{120, 2}, Case{237, 9}, Case{253, -1}, Case{100, -1}}) {
        command_list_scroll = 0;
        EXPECT_EQ(panel_with_pointer_at(c.pointer_y), c.command) << c.pointer_y;
    }
    EXPECT_EQ(command_list_count, 20);
    // Nothing drawn below the panel's bottom edge.
    for (int32_t y = 251; y < 480; ++y)
        for (int32_t x = 400; x < 520; ++x) ASSERT_EQ(pixels_[y * 640 + x], 0) << x << "," << y;
}

// The frame lies on the panel's edges in its colour, laid out for the large screen and halved
// on the small one (the panel is twice as wide there in large-screen units).
TEST_F(CommandPanelTest, TheFrameLiesOnThePanelsEdgesOnEitherScreen) {
    struct Case {
        uint16_t mode;
        int32_t width, height;
        int32_t left, top, right, bottom;
    };
    for (const Case c : {Case{MODE_640_480_8, 640, 480, 400, 100, 500, 156},
                         Case{MODE_320_200_8, 320, 200, 200, 50, 300, 78}}) {
        SCOPED_TRACE(c.mode);
        screen_.use(c.mode, c.width, c.height);
        std::fill(pixels_.begin(), pixels_.end(), 0);
        person_->first_command = add_list({15, 15, 15});
        command_list_scroll = 0;
        panel_with_pointer_at(c.mode == MODE_640_480_8 ? 400 : 190);
        const auto at = [&](int32_t x, int32_t y) { return pixels_[y * c.width + x]; };
        for (const auto& [x, y] : {std::pair{c.left, c.top},
                                   {c.right, c.top},
                                   {c.left, c.bottom},
                                   {c.right, c.bottom},
                                   {c.left + 10, c.top},
                                   {c.left, c.top + 10},
                                   {c.left + 10, c.bottom}})
            EXPECT_EQ(at(x, y), 1) << x << "," << y;
        EXPECT_EQ(at(c.left - 1, c.top), 0);
        EXPECT_EQ(at(c.left, c.top - 1), 0);
        EXPECT_EQ(at(c.left, c.bottom + 1), 0);
    }
}

TEST_F(CommandPanelTest, ACommandWithoutALineGivesItsPlaceToTheNext) {
    person_->first_command = add_list({15, 40, 15});
    EXPECT_EQ(panel_with_pointer_at(125), 3);
}

TEST_F(CommandPanelTest, ThePanelScrollsAQuarterLineAFrameWhileThePointerIsAboveOrBelow) {
    person_->first_command = add_list(std::vector<uint8_t>(20, 15));
    panel_with_pointer_at(150);  // the count of the list is known from the first frame on
    // Below the panel the list scrolls on until its last lines show.
    for (int frame = 0; frame < 60; ++frame) panel_with_pointer_at(300);
    EXPECT_EQ(command_list_scroll >> 2, 20 - (150 >> 4));
    const int16_t lowest = command_list_scroll;
    // Above it, back by one quarter line a frame down to 0.
    panel_with_pointer_at(70);
    EXPECT_EQ(command_list_scroll, lowest - 1);
    for (int frame = 0; frame < 60; ++frame) panel_with_pointer_at(70);
    EXPECT_EQ(command_list_scroll, 0);
    // Over the panel it stays.
    command_list_scroll = 5;
    panel_with_pointer_at(150);
    EXPECT_EQ(command_list_scroll, 5);
}

}  // namespace
