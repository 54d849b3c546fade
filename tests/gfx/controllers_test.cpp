#include "gfx/controllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/digital_pads.h"
#include "gfx/grip_pads.h"
#include "gfx/spaceball.h"
#include "gfx/vfx1.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/dpmi.h"
#include "platform/game_port.h"
#include "platform/grip_kit.h"
#include "platform/spaceball_kit.h"
#include "platform/vfx1_driver.h"
#include "shell/memory_manager.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/platform/input_machine.h"

namespace {

// Each test starts with nothing plugged in and no driver scripted.
class ControllersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_input_machine();
        start_memory();
        grip_kit_script(false);
        spaceball_kit_script(false);
        // The state starts as garbage, not zeros, so a field that the set-up forgets to fill
        // shows.
        std::memset(&state_, 0x55, sizeof state_);
    }
    void TearDown() override {
        // The controllers are shut down first, while the drivers and the DOS memory they use are
        // still there; the address space goes only after them.
        shutdown_controllers();
        grip_kit_script(false);
        spaceball_kit_script(false);
        vfx1_driver_remove();
        release_address_space();
        stop_input_machine();
    }
    void plug_stick(int32_t x, int32_t y) {
        game_port_set_axis_time(0, static_cast<uint32_t>(x));
        game_port_set_axis_time(1, static_cast<uint32_t>(y));
    }
    ControllerState state_;
};

TEST(NormaliseAxis, DeadZoneAndFullDeflection) {
    struct Case {
        int32_t value, centre, min, max, expected;
    };
    // Each side of the centre has its own span, and an eighth of it is taken off at both ends.
    // Below, -50 loses -7 twice and leaves -36; above, 30 loses 3 twice and leaves 24. So 40 gives
    // -13 x 32767 / 36 = -11832.
    const Case cases[] = {
        {40, 60, 10, 90, -11832},  // d -20, less an eighth of -50 (-7): -13 of -36
        {52, 60, 10, 90, -910},    // just past the dead zone below
        {53, 60, 10, 90, 0},       // inside it
        {63, 60, 10, 90, 0},       // centre + half / 8
        {86, 60, 10, 90, 31401},   // (26 - 3) x 32767 / 24
        {90, 60, 10, 90, 32767},   // the outermost eighth reads full deflection
        {10, 60, 10, 90, -32767}, {50, 50, 50, 50, 0},  // no range at all: the span becomes 1
        {51, 50, 50, 50, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalise_axis(c.value, c.centre, c.min, c.max), c.expected) << c.value;
}

TEST_F(ControllersTest, StickIsCalibratedAtSetUpAndWidensWhenPolled) {
    plug_stick(60, 60);
    ASSERT_EQ(init_controller_device(&state_, 2), 1);
    EXPECT_EQ(state_.last_kind, 2);
    EXPECT_EQ(state_.slot_count, 1);
    // The range is first guessed from the resting position: 60 gives a minimum of 10 and a maximum
    // of 90, a sixth of it and one and a half times it.
    EXPECT_EQ(state_.axis_min[AXIS_X][0], 10);
    EXPECT_EQ(state_.axis_max[AXIS_X][0], 90);
    EXPECT_EQ(state_.axis_centre[AXIS_X][0], 60);
    // The neutral band is not even about the centre: 40, twenty below it, is still neutral, while
    // 61, one above, already counts.
    EXPECT_EQ(axis_direction_of(39, 60, 10, 90), -1);
    EXPECT_EQ(axis_direction_of(40, 60, 10, 90), 0);
    EXPECT_EQ(axis_direction_of(61, 60, 10, 90), 1);
    EXPECT_EQ(state_.capabilities[0], 0x70);
    EXPECT_EQ(state_.button_count[0], 4);
    // A start value this high lets the first smaller reading become the minimum.
    EXPECT_EQ(state_.axis_min[AXIS_Z][0], 65536);  // not calibrated

    plug_stick(20, 140);
    game_port_set_buttons(0x3);
    ASSERT_EQ(poll_controllers(&state_), 1);
    // x: inside 10..90, recentred at 50; y: past 90, so 140 becomes the maximum.
    EXPECT_EQ(state_.axis_centre[AXIS_X][0], 50);
    EXPECT_EQ(state_.axis_direction[AXIS_X][0], -1);
    // About the new centre 50 the lower span is -40 and its eighth -5, so -30 becomes -25 of -30:
    // 25 x 32767 / 30 = 27305.
    EXPECT_EQ(state_.axis_value[AXIS_X][0], -27305);
    EXPECT_EQ(state_.axis_max[AXIS_Y][0], 140);
    // Halfway between the minimum 10 and the new maximum 140.
    EXPECT_EQ(state_.axis_centre[AXIS_Y][0], 75);
    EXPECT_EQ(state_.axis_direction[AXIS_Y][0], 1);
    EXPECT_EQ(state_.axis_value[AXIS_Y][0], 32767);
    EXPECT_EQ(state_.buttons[0], 3);
}

TEST_F(ControllersTest, SetUpFallsBackWhenLinesDoNotAnswer) {
    struct Case {
        int32_t kind;
        bool stick;  // lines 0 and 1 connected; never lines 2 and 3
        int32_t result, last_kind, slot_kind;
    };
    const Case cases[] = {
        {3, true, 1, 2, 2},    {4, true, 1, 2, 2},    {7, true, 1, 2, 2},    {8, true, 1, 2, 2},
        {9, true, 1, 13, 13},  {14, true, 1, 13, 13}, {15, true, 1, 13, 13}, {9, false, -1, -1, 0},
        {1, false, -1, -1, 0}, {21, true, -1, -1, 0}, {23, true, -1, 0, 0},  {6, false, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Lines plugged in for the case before must not help this one.
        game_port_disconnect_axis(0);
        game_port_disconnect_axis(1);
        if (c.stick) plug_stick(60, 60);
        EXPECT_EQ(init_controller_device(&state_, c.kind), c.result);
        EXPECT_EQ(state_.last_kind, c.last_kind);
        EXPECT_EQ(state_.slot_kind[0], c.slot_kind);
    }
}

TEST_F(ControllersTest, FailedSetUpStopsPollingWithoutTouchingThePort) {
    ASSERT_EQ(init_controller_device(&state_, 2), -1);
    // The counts are taken after the set-up, which may use the port itself; only the poll has to
    // leave it alone.
    uint32_t reads = game_port_read_count(), writes = game_port_write_count();
    EXPECT_EQ(poll_controllers(&state_), -1);
    EXPECT_EQ(game_port_read_count(), reads);
    EXPECT_EQ(game_port_write_count(), writes);
}

TEST_F(ControllersTest, KindsWithoutADeviceSetUpAndPollNothing) {
    // These kinds succeed with nothing connected, so success does not mean that there is a stick
    // to read.
    for (int32_t kind : {10, 16, 0, 25}) {
        EXPECT_EQ(init_controller_device(&state_, kind), 1);
        EXPECT_EQ(state_.last_kind, kind);
        uint32_t reads = game_port_read_count();
        EXPECT_EQ(poll_controllers(&state_), 1);
        EXPECT_EQ(game_port_read_count(), reads);
    }
}

// Position 0 is up, 1 and 2 right, 3 and 4 down, 5 and 6 left, 7 and 8 let go: a count of 50 gives
// 50 x 8 / 80 = 5, which is left.
TEST_F(ControllersTest, HatOnTheFourthLineStepsThroughItsPositions) {
    plug_stick(60, 60);
    game_port_set_axis_time(3, 80);
    ASSERT_EQ(init_controller_device(&state_, 3), 1);
    // Without an answer on the fourth line the set-up would have fallen back to kind 2, which
    // would make the polls below meaningless.
    ASSERT_EQ(state_.last_kind, 3);
    struct Case {
        uint32_t fourth;
        int32_t hat_x, hat_y;
    };
    // The range becomes 80 on the first poll; position = count x 8 / 80.
    const Case cases[] = {{80, 0, 0}, {0, 0, -1},  {10, 1, 0},  {20, 1, 0}, {30, 0, 1},
                          {40, 0, 1}, {50, -1, 0}, {60, -1, 0}, {70, 0, 0}};
    // The let-go count of 80 goes first, because the later and smaller counts are measured against
    // the range it sets.
    for (const Case& c : cases) {
        game_port_set_axis_time(3, c.fourth);
        ASSERT_EQ(poll_controllers(&state_), 1);
        EXPECT_EQ(state_.hat_range[0], 80);
        EXPECT_EQ(state_.hat_x[0], c.hat_x) << c.fourth;
        EXPECT_EQ(state_.hat_y[0], c.hat_y) << c.fourth;
    }
}

TEST_F(ControllersTest, ButtonRulesOfTheKinds) {
    struct Case {
        int32_t kind;
        uint8_t held;
        int32_t buttons, hat_x, hat_y;
    };
    // Kind 20 sends its hat as button chords: 0xF is up, 0xB right, 0x7 down and 0x3 left, and
    // such a chord gives no buttons. Another mix, such as 0x5, passes through as buttons. Kind 1
    // keeps only the lowest two.
    const Case cases[] = {
        {1, 0xF, 0x3, 0, 0},  {2, 0xF, 0xF, 0, 0},  {20, 0xF, 0, 0, -1},
        {20, 0xB, 0, 1, 0},   {20, 0x7, 0, 0, 1},   {20, 0x3, 0, -1, 0},
        {20, 0x5, 0x5, 0, 0}, {21, 0x9, 0x9, 0, 0}, {14, 0xF, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " held " << int(c.held));
        plug_stick(60, 60);
        // Both extra lines answer, so no kind falls back to another one.
        game_port_set_axis_time(2, 100);
        game_port_set_axis_time(3, 100);
        // The buttons are let go during the set-up, so that what is held counts only from the poll
        // on.
        game_port_set_buttons(0);
        ASSERT_EQ(init_controller_device(&state_, c.kind), 1);
        game_port_set_buttons(c.held);
        ASSERT_EQ(poll_controllers(&state_), 1);
        EXPECT_EQ(state_.buttons[0], c.buttons);
        EXPECT_EQ(state_.hat_x[0], c.hat_x);
        EXPECT_EQ(state_.hat_y[0], c.hat_y);
    }
}

TEST_F(ControllersTest, KindNineAddsButtonsForShortLines) {
    plug_stick(60, 60);
    game_port_set_axis_time(2, 100);
    game_port_set_axis_time(3, 100);
    ASSERT_EQ(init_controller_device(&state_, 9), 1);
    ASSERT_EQ(state_.last_kind, 9);
    game_port_set_axis_time(2, 20);
    game_port_set_axis_time(3, 200);
    game_port_set_buttons(0x1);
    ASSERT_EQ(poll_controllers(&state_), 1);
    // The range is taken anew from the current readings. Against 55, the 20 on the third line is
    // short and adds button 0x10, while the 200 on the fourth adds none.
    EXPECT_EQ(state_.hat_range[0], 55);  // (20 + 200) / 4
    EXPECT_EQ(state_.buttons[0], 0x1 | 0x10);
}

// Kind 20 has its throttle on the fourth line and nothing on the third; kind 21 the other way.
TEST_F(ControllersTest, ThrottleIsReadFromItsOwnLineAsTheThirdAxis) {
    struct Case {
        int32_t kind;
        int throttle_line, open_line;
    };
    for (const Case& c : {Case{20, 3, 2}, Case{21, 2, 3}}) {
        SCOPED_TRACE(c.kind);
        plug_stick(60, 60);
        // The line this kind does not use is left open, so a set-up that asked for it would fail.
        game_port_disconnect_axis(c.open_line);
        game_port_set_axis_time(c.throttle_line, 100);
        ASSERT_EQ(init_controller_device(&state_, c.kind), 1);
        EXPECT_EQ(state_.last_kind, c.kind);
        ASSERT_EQ(poll_controllers(&state_), 1);
        // The third axis starts uncalibrated: the first reading becomes its minimum.
        EXPECT_EQ(state_.axis_min[AXIS_Z][0], 100);
        // A reading that lowers the minimum does not also raise the maximum, so after one poll the
        // range is still upside down: 100 to 0.
        EXPECT_EQ(state_.axis_max[AXIS_Z][0], 0);
        game_port_set_axis_time(c.throttle_line, 300);
        ASSERT_EQ(poll_controllers(&state_), 1);
        EXPECT_EQ(state_.axis_max[AXIS_Z][0], 300);
        // The second reading completes the range, and the centre becomes (100 + 300) / 2.
        EXPECT_EQ(state_.axis_centre[AXIS_Z][0], 200);
        EXPECT_EQ(state_.axis_direction[AXIS_Z][0], 1);
        game_port_set_axis_time(c.throttle_line, 100);
        ASSERT_EQ(poll_controllers(&state_), 1);
        EXPECT_EQ(state_.axis_direction[AXIS_Z][0], -1);
        // At the minimum the stick is past the outermost eighth, so it reads full deflection.
        EXPECT_EQ(state_.axis_value[AXIS_Z][0], -32767);
    }
}

TEST_F(ControllersTest, TwoSticksAreReadIntoTwoSlots) {
    plug_stick(60, 60);
    game_port_set_axis_time(2, 120);
    game_port_set_axis_time(3, 30);
    ASSERT_EQ(init_controller_device(&state_, 23), 1);
    EXPECT_EQ(state_.slot_count, 2);
    EXPECT_EQ(state_.axis_centre[AXIS_X][1], 120);
    // The second stick is calibrated by the same rule as the first: a sixth of its resting 30 is
    // 5.
    EXPECT_EQ(state_.axis_min[AXIS_Y][1], 5);
    // 200 lies past the 180 guessed from the resting 120, so the maximum has to widen.
    game_port_set_axis_time(2, 200);
    ASSERT_EQ(poll_controllers(&state_), 1);
    EXPECT_EQ(state_.axis_max[AXIS_X][1], 200);
    EXPECT_EQ(state_.axis_direction[AXIS_X][1], 1);
    EXPECT_EQ(state_.axis_direction[AXIS_X][0], 0);
}

// Port values for a script of line changes of pad 1 ('c' clock, 'd' data), the first
// value being the lines before the first change.
std::vector<uint8_t> pad_one_reads(const std::string& changes) {
    uint8_t lines = 0;
    std::vector<uint8_t> reads{0xCF};
    for (char c : changes) {
        // A letter flips its line and does not set it, so "dd" raises the data line and drops it
        // again: 0xEF, then 0xCF.
        lines ^= c == 'd' ? 0x20 : 0x10;
        reads.push_back(static_cast<uint8_t>(0xCF | lines));
    }
    return reads;
}

// Spells out one 14-bit frame as line changes: a lead-in, then 'd' for a 1 and 'c' for a 0, with
// separators after bits 4 and 9. That makes 24 changes in all.
std::string frame(const std::string& bits, char second_separator = 'd') {
    std::string s =
        "cccccc"
        "d"
        "c";
    for (size_t i = 0; i < bits.size(); ++i) {
        // A 'c' in this place, where a 'd' is due, is what makes a frame broken.
        if (i == 4) s += second_separator;
        if (i == 9) s += 'd';
        s += bits[i] == '1' ? 'd' : 'c';
    }
    return s;
}

TEST_F(ControllersTest, DigitalPadFrames) {
    DigitalPadFrame f{};
    EXPECT_EQ(read_digital_pad(&f, 1), kPadTimeOut);  // nothing connected

    // Up and left with buttons 1 and 8.
    game_port_script_reads(pad_one_reads(frame("10100010000001")));
    ASSERT_EQ(decode_digital_pad(&f, 1), 0);
    // The bits are four directions (up, down, left, right), two extra buttons and eight buttons.
    // These groups do not fall where the separators do: 1010, 00, 10000001.
    EXPECT_EQ(f.directions, 0b1010);
    EXPECT_EQ(f.extra_buttons, 0);
    EXPECT_EQ(f.buttons, 0x81);

    const std::string broken = frame("00001111100000", 'c');
    const std::string good = frame("01011100000011");
    game_port_script_reads(pad_one_reads(broken + good));
    // The single read stops at the broken frame and reports it, although a good one follows.
    EXPECT_EQ(read_digital_pad(&f, 1), kPadFrameBroken);
    // The first read has used up part of the script, so it is laid down again.
    game_port_script_reads(pad_one_reads(broken + good));
    // This reader gets past the broken frame to the good one, and returns its 14 bits moved up one
    // place, with bit 0 clear.
    EXPECT_EQ(read_digital_pad_bits(1), 0b01011100000011 << 1);
}

TEST_F(ControllersTest, OnlyPadTwoAnswering) {
    // Down and right, both extra buttons, buttons 0x12.
    game_port_connect_digital_pad(2, 0b01011100010010);
    ASSERT_EQ(init_controller_device(&state_, 6), 1);
    EXPECT_EQ(state_.last_kind, 6);
    EXPECT_FALSE(state_.slot_active[0]);
    EXPECT_TRUE(state_.slot_active[1]);
    // The count is 2 though only the second slot is in use, so slot_active has to be asked before
    // a slot is read.
    EXPECT_EQ(state_.slot_count, 2);
    EXPECT_EQ(state_.button_count[1], 10);
    ASSERT_EQ(poll_controllers(&state_), 1);
    EXPECT_EQ(state_.axis_direction[AXIS_Y][1], 1);
    EXPECT_EQ(state_.axis_value[AXIS_Y][1], 32767);
    EXPECT_EQ(state_.axis_direction[AXIS_X][1], 1);
    // The two extra buttons come after the eight ordinary ones, as 0x100 and 0x200.
    EXPECT_EQ(state_.buttons[1], 0x12 | 0x200 | 0x100);
    EXPECT_EQ(state_.slot_extra[1], 0x10 | 0x02);
}

TEST_F(ControllersTest, PadsInBothSlotsReadTheirOwnPad) {
    game_port_connect_digital_pad(1, 0b10000000000001);  // up, button 1
    game_port_connect_digital_pad(2, 0b00010000000010);  // right, button 2
    ASSERT_EQ(init_controller_device(&state_, 6), 1);
    EXPECT_EQ(state_.slot_count, 2);
    ASSERT_EQ(poll_controllers(&state_), 1);
    EXPECT_EQ(state_.axis_value[AXIS_Y][0], -32767);
    EXPECT_EQ(state_.buttons[0], 1);
    EXPECT_EQ(state_.axis_value[AXIS_X][1], 32767);
    EXPECT_EQ(state_.buttons[1], 2);
}

// A library image: header paragraphs, code paragraphs with a call table whose entry is at
// offset 0x40, and the check byte of the code.
std::vector<uint8_t> grip_image(uint32_t header_paragraphs, uint32_t code_paragraphs) {
    std::vector<uint8_t> image((header_paragraphs + code_paragraphs) * 16, 0);
    image[0] = 'D';
    image[1] = 'B';
    // Each length is written as four digits, highest first, each 0x30 plus four bits. Digits above
    // 9 do not become letters: 2047 is 0x07FF and ends in two 0x3F bytes.
    for (int i = 0; i < 4; ++i) {
        image[2 + i] = static_cast<uint8_t>(0x30 | (header_paragraphs >> (12 - 4 * i) & 0xF));
        image[6 + i] = static_cast<uint8_t>(0x30 | (code_paragraphs >> (12 - 4 * i) & 0xF));
    }
    uint32_t start = header_paragraphs * 16;
    uint8_t check = 0;
    for (uint32_t i = 0; i < code_paragraphs * 16; ++i) {
        image[start + i] = static_cast<uint8_t>(i * 7 + 3);
        // The call table's entry offset goes in before the byte is added to the check, so the
        // check covers the code as it is stored.
        if (i >= 8 && i < 14) image[start + i] = i == 8 ? 0x40 : 0;
        check ^= image[start + i];
    }
    // The check byte, an exclusive-or over the code alone, is stored as two digits in the same way
    // as the lengths.
    image[10] = static_cast<uint8_t>(0x30 | check >> 4);
    image[11] = static_cast<uint8_t>(0x30 | (check & 0xF));
    return image;
}

TEST_F(ControllersTest, GripLibraryIsCheckedCopiedAndPatched) {
    grip_kit_script(true);
    std::vector<uint8_t> image = grip_image(1, 16);
    // One header paragraph reads as 0001 and sixteen code paragraphs as 0010, which puts a 1 digit
    // at bytes 5 and 8.
    ASSERT_EQ(image[2], 0x30);
    ASSERT_EQ(image[5], 0x31);
    ASSERT_EQ(image[8], 0x31);
    ASSERT_EQ(load_grip_library(image.data(), static_cast<uint32_t>(image.size())), 1);
    EXPECT_EQ(grip_kit_call_count(GRIP_START), 1u);
    uint32_t base = 0, limit = 0;
    ASSERT_TRUE(dpmi_descriptor(grip_code_selector, base, limit));
    // A limit is the last valid offset, one less than the 16 x 16 bytes of code.
    EXPECT_EQ(limit, 255u);
    const uint8_t* code = linear_to_ptr(base);
    for (uint32_t i = 0; i < 256; ++i) {
        // These eight bytes are filled in by the loader and are compared on their own below.
        if (i >= 16 && i < 24) continue;
        ASSERT_EQ(code[i], image[16 + i]) << i;  // the code is bytes 16 to 271
    }
    const uint8_t patched[8] = {0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(grip_memory_selector),
                                static_cast<uint8_t>(grip_memory_selector >> 8),
                                0,
                                0};
    EXPECT_EQ(std::memcmp(code + 16, patched, 8), 0);
    EXPECT_EQ(grip_call_table[2] | grip_call_table[3], 0);
    // The far addresses in the table need the selector the code was loaded under, stored low byte
    // first.
    EXPECT_EQ(grip_call_table[6] | grip_call_table[7] << 8, grip_code_selector);
    EXPECT_EQ(grip_call_table[12] | grip_call_table[13] << 8, grip_code_selector);
    // A second load while the library is in place is refused and must leave the first as it is.
    EXPECT_EQ(load_grip_library(image.data(), static_cast<uint32_t>(image.size())), 0);
    EXPECT_EQ(unload_grip_library(), 1);
    EXPECT_EQ(grip_kit_call_count(GRIP_STOP), 1u);
    EXPECT_TRUE(dos_memory_all_free());
    EXPECT_EQ(dpmi_descriptors_in_use(), 0);
}

TEST_F(ControllersTest, DamagedGripImagesAreRefused) {
    grip_kit_script(true);
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> good = grip_image(1, 16);
    cases.push_back({"one code byte changed", good});
    // Byte 100 lies in the code, so the stored check no longer fits.
    cases.back().image[100] ^= 1;
    cases.push_back({"not DB", good});
    cases.back().image[1] = 'C';
    cases.push_back({"shorter than its lengths", good});
    cases.back().image.resize(good.size() - 1);
    cases.push_back(
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
    // The header and check are right here; only the entry offset 0x40 points outside the 16 bytes
    // of code.
    cases.push_back({"code too short for its table", grip_image(1, 1)});
    for (const Case& c : cases) {
        EXPECT_EQ(load_grip_library(c.image.data(), static_cast<uint32_t>(c.image.size())), 0)
            << c.name;
    }
    EXPECT_EQ(load_grip_library(nullptr, 100), 0);
    // This image is good, so it gets as far as the start call. The refusal there must also give
    // back the memory and descriptor already taken.
    grip_kit_set_start_result(0);  // a library that does not start
    EXPECT_EQ(load_grip_library(good.data(), static_cast<uint32_t>(good.size())), 0);
    EXPECT_TRUE(dos_memory_all_free());
    EXPECT_EQ(dpmi_descriptors_in_use(), 0);
    // Just the last attempt may reach the driver; the damaged images are turned away before any of
    // their code is called.
    EXPECT_EQ(grip_kit_call_count(GRIP_START), 1u);
}

TEST_F(ControllersTest, GripLibraryIsFoundAlongGripThenPathThenItsOwnFolder) {
    ScratchDir dir;
    set_dos_root(dir.path().c_str());
    grip_kit_script(true);
    init_memory_manager();  // which takes its share of conventional memory first
    const uint32_t free_before = dos_memory_largest_free();
    // 1 header and 2047 code paragraphs: exactly 32768 bytes.
    std::vector<uint8_t> largest = grip_image(1, 2047);
    ASSERT_EQ(largest.size(), 32768u);
    // One byte more than the largest file the loader takes.
    std::vector<uint8_t> too_large = largest;
    too_large.push_back(0);
    struct Case {
        const char* grip;
        const char* path;
        const char* file;
        const std::vector<uint8_t>* image;
        bool loaded;
    };
    // The rows follow the search order: GRIP, with or without a closing backslash, then PATH, then
    // the \GRIP folder. The last row shows that a GRIP naming a folder without the library does
    // not end the search.
    const Case cases[] = {
        {"C:\\NONE;C:\\DRIVERS\\", "C:\\DOS", "DRIVERS/GRIP.GLL", &largest, true},
        {nullptr, "C:\\DOS;C:\\BIN", "BIN/grip.gll", &largest, true},
        {nullptr, nullptr, "GRIP/GRIP.GLL", &largest, true},
        {nullptr, nullptr, "GRIP/GRIP.GLL", &too_large, false},
        {"C:\\ELSEWHERE", nullptr, "GRIP/GRIP.GLL", &largest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        set_machine_environment("GRIP", c.grip);
        set_machine_environment("PATH", c.path);
        dir.write(c.file, *c.image);
        init_controllers();
        EXPECT_EQ(grip_library_loaded, c.loaded ? 1 : 0);
        EXPECT_EQ(grip_loaded, c.loaded ? 1 : 0);
        shutdown_controllers();
        // The file is removed after each case, or a later one could find it in an earlier place.
        std::filesystem::remove(dir.host(c.file));
    }
    // Neither a load nor the refused file may keep conventional memory.
    EXPECT_EQ(dos_memory_largest_free(), free_before);
    dos_close_all_files();
}

TEST_F(ControllersTest, GripStatusIsAskedAtMostEveryThreeSeconds) {
    grip_kit_script(true);
    grip_kit_set_pad(1, {.connected = true});
    std::vector<uint8_t> image = grip_image(1, 16);
    for (auto [apart, calls] : {std::pair{2'000'000u, 1u}, std::pair{4'000'000u, 2u}}) {
        // Everything is started afresh for each gap, the call count included; left over, the first
        // round's call would make the second round count 3.
        shutdown_controllers();
        grip_kit_script(true);
        grip_kit_set_pad(1, {.connected = true});
        ASSERT_EQ(load_grip_library(image.data(), static_cast<uint32_t>(image.size())), 1);
        EXPECT_EQ(refresh_grip_status(), 1);
        clock_advance_microseconds(apart);
        EXPECT_EQ(refresh_grip_status(), 1);
        EXPECT_EQ(grip_kit_call_count(GRIP_INITIALISE), calls) << apart;
    }
}

TEST_F(ControllersTest, GripPadsFillTheirSlotsAndHoldTheGamePort) {
    grip_kit_script(true);
    grip_kit_set_pad(1, {.connected = true, .button_count = 6, .x = 2, .y = 0, .buttons = 0xF});
    grip_kit_set_pad(3, {.connected = true, .button_count = 10, .x = 0, .y = 1, .buttons = 0x4});
    std::vector<uint8_t> image = grip_image(1, 16);
    ASSERT_EQ(load_grip_library(image.data(), static_cast<uint32_t>(image.size())), 1);
    plug_stick(60, 60);
    // The stick is plugged in, yet the set-up fails without a single write to the port while the
    // GrIP library is loaded.
    EXPECT_EQ(init_controller_device(&state_, 2), -1);  // the port is the adapter's
    EXPECT_EQ(game_port_write_count(), 0u);

    ASSERT_EQ(init_controller_device(&state_, 18), 1);
    // Pads 1 and 3 fill slots 0 and 2, so the count is the number of pads and not a bound for the
    // slot index.
    EXPECT_EQ(state_.slot_count, 2);
    EXPECT_TRUE(state_.slot_active[0]);
    EXPECT_FALSE(state_.slot_active[1]);
    EXPECT_TRUE(state_.slot_active[2]);
    EXPECT_EQ(state_.button_count[0], 6);
    EXPECT_EQ(state_.button_count[2], 10);
    ASSERT_EQ(poll_controllers(&state_), 1);
    EXPECT_EQ(grip_kit_call_count(GRIP_REFRESH), 1u);
    EXPECT_EQ(state_.axis_direction[AXIS_X][0], 1);
    EXPECT_EQ(state_.axis_value[AXIS_X][0], 32767);
    EXPECT_EQ(state_.axis_direction[AXIS_Y][0], 1);  // y low reads as 1
    // The kit's button bits are rearranged for the state: pad 1's lowest four become 0xC3, and bit
    // 2 alone, on pad 3, becomes bit 0.
    EXPECT_EQ(state_.buttons[0], 0x03 | 0x80 | 0x40);
    EXPECT_EQ(state_.axis_direction[AXIS_X][2], -1);
    // The kit counts 0, 1, 2 along an axis, with 1 as the middle.
    EXPECT_EQ(state_.axis_direction[AXIS_Y][2], 0);
    EXPECT_EQ(state_.buttons[2], 0x1);
}

TEST_F(ControllersTest, WithoutGripPadsTheSetUpFails) {
    EXPECT_EQ(init_controller_device(&state_, 18), -1);
    EXPECT_EQ(state_.last_kind, -1);
    grip_kit_script(true);  // library there, no pad plugged in
    std::vector<uint8_t> image = grip_image(1, 16);
    ASSERT_EQ(load_grip_library(image.data(), static_cast<uint32_t>(image.size())), 1);
    // A loaded library is not enough; at least one pad has to be connected.
    EXPECT_EQ(init_controller_device(&state_, 18), -1);
}

TEST_F(ControllersTest, SpaceballSixAxes) {
    EXPECT_EQ(init_controller_device(&state_, 19), -1);
    EXPECT_EQ(state_.last_kind, -1);
    spaceball_kit_script(true);
    init_controllers();
    ASSERT_EQ(init_controller_device(&state_, 19), 1);
    EXPECT_EQ(state_.slot_kind[0], 19);
    EXPECT_EQ(state_.capabilities[0], 0x7F0);
    EXPECT_EQ(state_.button_count[0], 6);
    // Each reading has 512 added and is scaled like a stick axis: 300 less the dead zone of 64
    // leaves 236, and 236 x 32767 / 384 is 20138.
    spaceball_kit_set_reading({{-400, 0, 300, 100, -300, 500}, 0x21});
    ASSERT_EQ(poll_controllers(&state_), 1);
    // Values 112, 512, 812, 612, 212, 1012 go to axes 0, 1, 2, 5, 3, 4.
    const int32_t values[6] = {-28671, 0, 20138, -20138, 32767, 3071};
    // A direction needs more deflection than a value does: the last axis reads 3071 and still has
    // direction 0.
    const int32_t directions[6] = {-1, 0, 1, -1, 1, 0};
    for (int axis = 0; axis < 6; ++axis) {
        EXPECT_EQ(state_.axis_value[axis][0], values[axis]) << axis;
        EXPECT_EQ(state_.axis_direction[axis][0], directions[axis]) << axis;
    }
    EXPECT_EQ(state_.buttons[0], 0x21);
    shutdown_controllers();
    EXPECT_EQ(spaceball_kit_close_count(), 1u);
}

// A device table: the puck's descriptor, a puck input entry and a tracker input entry.
std::vector<uint8_t> puck_table() {
    // The entries form a chain in which the first byte is the length and the second the type: 50
    // bytes at 0, 32 at 50 and 34 at 82. The zero after them, at 116, ends it.
    std::vector<uint8_t> table(256, 0);
    table[0] = 50;
    table[1] = 2;
    std::memcpy(&table[34], "VFX1 CyberPuck", 15);
    table[50] = 32;
    table[51] = 6;
    table[82] = 34;
    table[83] = 7;
    return table;
}

TEST_F(ControllersTest, PuckNeedsItsPortVariable) {
    set_machine_environment("VIPPORT", nullptr);
    vfx1_driver_script(0x63, puck_table(), {});
    EXPECT_EQ(init_controller_device(&state_, 11), -1);
    EXPECT_EQ(state_.last_kind, -1);
    // The index port stands at 0x300 without the variable, but the set-up still fails, and it must
    // not keep any DOS memory.
    EXPECT_EQ(vip_index_port, 0x300);
    EXPECT_TRUE(dos_memory_all_free());
}

TEST_F(ControllersTest, PuckIsFoundMarkedAndRead) {
    set_machine_environment("VIPPORT", "2E0");
    // Puck x 20000, y -6000, z 0, then the tracker's record.
    std::vector<uint8_t> data = {0x20, 0x4E, 0x90, 0xE8, 0, 0, 1, 0, 2, 0, 3, 0, 9};
    vfx1_driver_script(0x63, puck_table(), data);
    ASSERT_EQ(init_controller_device(&state_, 11), 1);
    EXPECT_EQ(vip_index_port, 0x2E0);
    // The data port is the one after the index port, which is read from the variable as
    // hexadecimal.
    EXPECT_EQ(vip_data_port, 0x2E1);
    EXPECT_EQ(vfx1_function_group, 0x63);
    EXPECT_TRUE(vfx1_puck_present);
    EXPECT_TRUE(vfx1_tracker_present);
    const std::vector<uint8_t>& sent = vfx1_driver_table_received();
    ASSERT_EQ(sent.size(), 256u);
    // The driver gets the table back with these bytes set to 0x80 in both input entries, and one
    // more, at offset 33, in the tracker's.
    for (int b : {50 + 14, 50 + 22, 50 + 30, 82 + 14, 82 + 22, 82 + 30, 82 + 33})
        EXPECT_EQ(sent[b], 0x80) << b;
    // A neighbouring byte checks that the marking does not spill over.
    EXPECT_EQ(sent[50 + 13], 0);
    EXPECT_EQ(state_.capabilities[0], 0x8F0);
    ASSERT_EQ(poll_controllers(&state_), 1);
    EXPECT_EQ(vfx1_tracker.values[2], 3);
    EXPECT_EQ(vfx1_tracker.extra, 9);
    EXPECT_EQ(state_.axis_value[AXIS_X][0], 21205);
    EXPECT_EQ(state_.axis_value[AXIS_Y][0], -15109);
    EXPECT_EQ(state_.axis_value[AXIS_Z][0], 0);
}

TEST_F(ControllersTest, DamagedDeviceTablesEndTheWalk) {
    set_machine_environment("VIPPORT", "300");
    std::vector<uint8_t> zero_length = puck_table();
    // The walk moves on by the entry's length, so it has to stop at a zero or it would stay at 50.
    zero_length[50] = 0;  // would loop for ever
    std::vector<uint8_t> too_long = puck_table();
    // 82 + 200 is 282, beyond the 256 bytes of the table.
    too_long[82] = 200;  // reaches past the table
    for (const auto& table : {zero_length, too_long}) {
        vfx1_driver_script(0x60, table, {});
        ASSERT_EQ(open_vfx1(), 1);
        const std::vector<uint8_t>& sent = vfx1_driver_table_received();
        ASSERT_EQ(sent.size(), 256u);
        // The driver still opens, but the tracker's entry was never accepted, so its mark is
        // missing from the table sent.
        EXPECT_EQ(sent[82 + 33], 0);
    }
    EXPECT_FALSE(vfx1_tracker_present);
}

TEST_F(ControllersTest, OutsideDriverWritesTheWholeState) {
    EXPECT_EQ(set_external_controller_driver(0), -1);
    CpuRegisters regs;
    // DPMI function 0x0100 allocates DOS memory. It takes the size in paragraphs, rounded up here,
    // and returns the real-mode segment in AX, which times 16 is the linear address.
    regs.eax = 0x0100;
    regs.ebx = (kExternalDriverBlockSize + 15) / 16;
    call_interrupt(kDpmiInterrupt, regs);
    ASSERT_FALSE(regs.carry);
    uint32_t block = (regs.eax & 0xFFFF) * 16;
    // The block's first byte tells the controller code which interrupt the driver answers.
    linear_to_ptr(block)[0] = 0x65;
    // A lambda used as a plain function cannot capture a local, so the list is static, and it is
    // emptied in case the test runs again.
    static std::vector<uint16_t> commands;
    commands.clear();
    set_interrupt_service(0x65, [](CpuRegisters& r) {
        // The block's address comes in real-mode form: ES times 16 plus DX.
        uint8_t* b = linear_to_ptr(uint32_t{r.es} * 16 + (r.edx & 0xFFFF));
        commands.push_back(static_cast<uint16_t>(b[2] | b[3] << 8));
        ControllerState image{};
        image.buttons[0] = 0x5;
        image.last_kind = 3;
        std::memcpy(b + kExternalDriverImage, &image, sizeof image);
    });
    ASSERT_EQ(set_external_controller_driver(block), 1);
    ASSERT_EQ(init_controller_device(&state_, 17), 1);
    ASSERT_EQ(poll_controllers(&state_), 1);
    // The set-up sends command 1 and the poll command 2, each through the word at offset 2.
    EXPECT_EQ(commands, (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(state_.buttons[0], 0x5);
    // The driver's image said 3, but the kind asked for is put back, or the next poll would treat
    // the device as a stick.
    EXPECT_EQ(state_.last_kind, 17);

    ASSERT_EQ(set_external_controller_driver(0xFFFFF000u), 1);  // outside memory
    // The address is accepted when it is set and refused only when the block has to be used.
    EXPECT_EQ(init_controller_device(&state_, 17), -1);
    EXPECT_EQ(state_.last_kind, -1);
}

}  // namespace
