#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi.h"
#include "platform/dpmi_descriptors.h"
#include "platform/far_calls.h"
#include "platform/game_port.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"
#include "platform/ports.h"
#include "platform/sdl_host.h"
#include "platform/sdl_input.h"
#include "platform/test/test_host.h"
#include "tests/platform/input_machine.h"

namespace {

class InputDevicesTest : public ::testing::Test {
  protected:
    void SetUp() override { start_input_machine(); }
    void TearDown() override { stop_input_machine(); }
};

struct HandlerCall {
    uint16_t bits, buttons;
    int16_t counter_x, counter_y;
};

std::vector<HandlerCall> mouse_calls;

void recording_handler(CpuRegisters& r) {
    mouse_calls.push_back({static_cast<uint16_t>(r.eax), static_cast<uint16_t>(r.ebx),
                           static_cast<int16_t>(r.esi), static_cast<int16_t>(r.edi)});
}

uint16_t reset_mouse() {
    CpuRegisters regs;
    regs.eax = 0;
    call_interrupt(0x33, regs);
    return static_cast<uint16_t>(regs.eax);
}

void install_mouse_handler(uint16_t mask) {
    static const uint32_t address = register_game_procedure(recording_handler);
    mouse_calls.clear();
    CpuRegisters regs;
    regs.eax = 0x0C;
    regs.ecx = mask;
    regs.edx = address;
    call_interrupt(0x33, regs);
}

TEST_F(InputDevicesTest, MouseDriverCallsTheHandlerWithRunningCounters) {
    EXPECT_EQ(reset_mouse(), 0xFFFF);
    install_mouse_handler(0x7F);
    mouse_driver_move(3, -2);
    mouse_driver_press(MOUSE_RIGHT);
    mouse_driver_move(-5, 0);
    mouse_driver_release(MOUSE_RIGHT);
    ASSERT_EQ(mouse_calls.size(), 4u);
    EXPECT_EQ(mouse_calls[0].bits, 0x01);
    EXPECT_EQ(mouse_calls[0].counter_x, 3);
    EXPECT_EQ(mouse_calls[0].counter_y, -2);
    EXPECT_EQ(mouse_calls[1].bits, 0x08);
    EXPECT_EQ(mouse_calls[1].buttons, 2);
    EXPECT_EQ(mouse_calls[2].counter_x, -2);
    EXPECT_EQ(mouse_calls[2].buttons, 2);
    EXPECT_EQ(mouse_calls[3].bits, 0x10);
    EXPECT_EQ(mouse_calls[3].buttons, 0);
}

TEST_F(InputDevicesTest, MouseCountersWrapAndTheMaskFiltersEvents) {
    install_mouse_handler(0x01);
    mouse_driver_move(32767, 0);
    mouse_driver_press(MOUSE_LEFT);  // masked out
    mouse_driver_move(2, 0);
    ASSERT_EQ(mouse_calls.size(), 2u);
    EXPECT_EQ(mouse_calls[1].counter_x, -32767);
    EXPECT_EQ(reset_mouse(), 0xFFFF);  // reset drops the handler
    mouse_driver_move(1, 1);
    EXPECT_EQ(mouse_calls.size(), 2u);
}

TEST_F(InputDevicesTest, MissingMouseDriverAnswersZero) {
    mouse_driver_attach(false);
    EXPECT_EQ(reset_mouse(), 0);
}

TEST_F(InputDevicesTest, MouseEventsWaitWhileInterruptsAreDisabled) {
    install_mouse_handler(0x7F);
    disable_interrupts();
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_TRUE(mouse_calls.empty());
    enable_interrupts();
    host_pump();
    EXPECT_EQ(mouse_calls.size(), 1u);
}

// Times the four lines as a game does: fire, then count reads while each bit is 1.
std::vector<uint32_t> time_lines(uint8_t& last) {
    std::vector<uint32_t> counts(4, 0);
    port_out8(kGamePort, 0);
    for (int i = 0; i < 10000; ++i) {
        last = port_in8(kGamePort);
        if (!(last & 0x0F)) return counts;
        for (int line = 0; line < 4; ++line)
            if (last & (1 << line)) ++counts[line];
    }
    return {};  // timed out
}

TEST_F(InputDevicesTest, GamePortCountsFollowTheLineTimes) {
    uint8_t last = 0;
    EXPECT_EQ(port_in8(kGamePort), 0xFF);  // nothing connected
    EXPECT_TRUE(time_lines(last).empty());
    game_port_set_axis_time(0, 60);
    game_port_set_axis_time(1, 140);
    game_port_set_axis_time(2, 20);
    game_port_set_axis_time(3, 300);
    game_port_set_buttons(0x5);
    EXPECT_EQ(time_lines(last), (std::vector<uint32_t>{60, 140, 20, 300}));
    EXPECT_EQ(last >> 4, 0xA);  // held buttons read 0
    EXPECT_EQ(game_port_axis_time_for(-32768), 20u);
    EXPECT_EQ(game_port_axis_time_for(32767), 300u);
    EXPECT_EQ(game_port_axis_time_for(0), 160u);
}

TEST_F(InputDevicesTest, DigitalPadClocksItsFrameOutChangeByChange) {
    // Groups of 4, 5 and 5 bits: 1010, 01100, 00001.
    const uint16_t bits = 0b10100110000001;
    game_port_connect_digital_pad(1, bits);
    uint8_t previous = port_in8(kGamePort) & 0x30;
    std::vector<char> changes;  // 'c' clock, 'd' data
    for (int i = 0; i < 6 + 1 + 1 + 14 + 2 - 1; ++i) {
        uint8_t now = port_in8(kGamePort) & 0x30;
        uint8_t diff = now ^ previous;
        ASSERT_TRUE(diff == 0x10 || diff == 0x20) << i;
        changes.push_back(diff == 0x20 ? 'd' : 'c');
        previous = now;
    }
    // The first read made the first change; the rest follow.
    const std::string expected =
        "ccccc"
        "dc"
        "dcdc"
        "d"
        "cdd"
        "cc"
        "d"
        "ccccd";
    EXPECT_EQ(std::string(changes.begin(), changes.end()), expected);
}

TEST_F(InputDevicesTest, DpmiHandsOutConventionalMemoryAndDescriptors) {
    init_address_space(2 * 1024 * 1024);
    install_dos_memory();
    install_dpmi_descriptors();
    CpuRegisters regs;
    regs.eax = 0x0100;
    regs.ebx = 16;  // paragraphs
    call_interrupt(kDpmiInterrupt, regs);
    ASSERT_FALSE(regs.carry);
    uint32_t linear = (regs.eax & 0xFFFF) * 16;
    uint16_t block_selector = static_cast<uint16_t>(regs.edx);
    ASSERT_NE(linear_range_to_ptr(linear, 256), nullptr);
    std::memset(linear_to_ptr(linear), 0x5A, 256);  // usable under AddressSanitizer

    regs = {};
    regs.eax = 0x0000;
    regs.ecx = 1;
    call_interrupt(kDpmiInterrupt, regs);
    uint16_t selector = static_cast<uint16_t>(regs.eax);
    for (auto [function, high, low] :
         {std::tuple{0x0007u, linear >> 16, linear & 0xFFFF}, std::tuple{0x0008u, 0u, 255u}}) {
        regs = {};
        regs.eax = function;
        regs.ebx = selector;
        regs.ecx = high;
        regs.edx = low;
        call_interrupt(kDpmiInterrupt, regs);
        ASSERT_FALSE(regs.carry);
    }
    uint32_t base = 0, limit = 0;
    ASSERT_TRUE(dpmi_descriptor(selector, base, limit));
    EXPECT_EQ(base, linear);
    EXPECT_EQ(limit, 255u);

    // A far call into the block reaches the loaded-code stand-in at base + offset.
    uint32_t called = 0;
    set_loaded_code_handler([&](uint32_t address, CpuRegisters&) {
        called = address;
        return true;
    });
    regs = {};
    far_call(selector, 0x20, regs);
    EXPECT_EQ(called, linear + 0x20);
    regs = {};
    far_call(selector, 0x100, regs);  // past the limit
    EXPECT_TRUE(regs.carry);
    set_loaded_code_handler(nullptr);

    regs = {};
    regs.eax = 0x0001;
    regs.ebx = selector;
    call_interrupt(kDpmiInterrupt, regs);
    EXPECT_FALSE(regs.carry);
    EXPECT_EQ(dpmi_descriptors_in_use(), 0);
    regs = {};
    regs.eax = 0x0007;
    regs.ebx = selector;  // freed: no longer a descriptor
    call_interrupt(kDpmiInterrupt, regs);
    EXPECT_TRUE(regs.carry);
    regs = {};
    far_call(selector, 0, regs);
    EXPECT_TRUE(regs.carry);

    regs = {};
    regs.eax = 0x0101;
    regs.edx = block_selector;
    call_interrupt(kDpmiInterrupt, regs);
    EXPECT_FALSE(regs.carry);
    release_address_space();
}

TEST_F(InputDevicesTest, DpmiRefusesWhatItCannotGive) {
    init_address_space(2 * 1024 * 1024);
    install_dos_memory();
    install_dpmi_descriptors();
    CpuRegisters regs;
    regs.eax = 0x0100;
    regs.ebx = 0xFFFF;  // a megabyte: more than conventional memory holds
    call_interrupt(kDpmiInterrupt, regs);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.eax & 0xFFFF, 0x0008u);
    EXPECT_GT(regs.ebx & 0xFFFF, 0u);  // the largest block there is
    regs = {};
    regs.eax = 0x0101;
    regs.edx = 0x1234;
    call_interrupt(kDpmiInterrupt, regs);
    EXPECT_TRUE(regs.carry);
    release_address_space();
}

TEST(SdlInputTranslation, ScancodesBecomeSetOneKeyCodes) {
    // SDL scancodes are the USB keyboard usage codes.
    const std::vector<std::pair<int, uint16_t>> cases = {
        {4, 30},   // A
        {29, 44},  // Z
        {30, 2},   // 1
        {39, 11},  // 0
        {40, 28},  // Enter
        {41, 1},   // Esc
        {44, 57},  // Space
        {50, 43},  // the "#" key
        {58, 59},  // F1
        {69, 88},  // F12
        {72, kPauseKeyCode},
        {73, 210},   // Insert
        {76, 211},   // Delete
        {79, 205},   // Right
        {82, 200},   // Up
        {88, 156},   // keypad Enter
        {84, 181},   // keypad /
        {96, 72},    // keypad 8
        {100, 86},   // the "\" key beside left Shift
        {224, 29},   // left Ctrl
        {228, 157},  // right Ctrl
        {226, 56},   // left Alt
        {230, 184},  // right Alt
        {229, 54},   // right Shift
        {0, 0},
        {500, 0},
    };
    for (auto [scancode, code] : cases)
        EXPECT_EQ(key_code_for_scancode(scancode), code) << scancode;
}

// The game's pointer goes to the picture pixel under the desktop's pointer, whatever the
// picture's scale and the bars beside it: a point on a bar counts as the nearest edge pixel,
// and the middle of a pixel, where the desktop's pointer is put, is that pixel again.
TEST(SdlInputTranslation, AWindowPointIsThePicturePixelUnderIt) {
    struct Case {
        PictureAxis axis;
        std::vector<std::pair<int32_t, int32_t>> points;  // window point, picture pixel
    };
    const Case cases[] = {
        {{0, 640, 640}, {{0, 0}, {320, 320}, {639, 639}}},      // one to one
        {{0, 640, 320}, {{0, 0}, {1, 0}, {2, 1}, {639, 319}}},  // the small screen doubled
        {{0, 480, 200}, {{0, 0}, {2, 0}, {3, 1}, {479, 199}}},  // its rows drawn 2.4 high
        {{80, 640, 640}, {{0, 0}, {79, 0}, {80, 0}, {81, 1}, {719, 639}, {720, 639}, {799, 639}}},
        {{0, 0, 0}, {{100, 0}}},  // no picture
    };
    for (const Case& c : cases) {
        for (const auto& [point, pixel] : c.points)
            EXPECT_EQ(picture_pixel_at(point, c.axis), pixel)
                << c.axis.pixels << " shown " << c.axis.shown << " from " << c.axis.first
                << ", point " << point;
    }
    const PictureAxis round_trips[] = {{0, 640, 640},  {0, 640, 320},   {0, 480, 200},
                                       {80, 640, 640}, {13, 1037, 640}, {0, 1080, 480}};
    for (const PictureAxis& axis : round_trips)
        for (int32_t pixel = 0; pixel < axis.pixels; ++pixel)
            ASSERT_EQ(picture_pixel_at(window_point_of(pixel, axis), axis), pixel)
                << axis.pixels << " shown " << axis.shown;
}

// The mickeys move the game's pointer by the pixels between the two places, at the game's
// ratio; a pointer sent to an edge gets a whole picture more towards it.
TEST(SdlInputTranslation, TheMickeysTakeThePointerThereAndPastAnEdge) {
    constexpr PictureAxis kAxis{0, 640, 320};
    struct Case {
        int32_t from, to, ratio, mickeys;
    };
    const Case cases[] = {
        {100, 103, 2, 6},  {100, 90, 2, -20},  {100, 90, 1, -10},  {5, 5, 2, 0},
        {7, 0, 2, -654},   {300, 319, 2, 678}, {319, 319, 1, 320}, {0, 0, 2, -640},
        {0, 319, 2, 1278}, {319, 1, 2, -636},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mickeys_between(c.from, c.to, kAxis, c.ratio), c.mickeys)
            << c.from << " to " << c.to << " at " << c.ratio;
}

// The game may count any of 1 to 63 mickeys as a pixel, and reads a motion as the change of the
// driver's 16-bit counters. At every ratio each motion, read so, goes the way the pointer is
// sent (a whole picture's overshoot past an edge would wrap round from ratio 26, a plain way
// across from ratio 52), and the motions one after another take the pointer all the way there.
TEST(SdlInputTranslation, AtEveryRatioTheMotionsGoTheRightWayAndAllTheWay) {
    constexpr PictureAxis kAxis{0, 640, 640};
    struct Way {
        int32_t from, to;
    };
    const Way ways[] = {{0, 639}, {639, 0}, {320, 639}, {320, 0}, {1, 638}, {638, 1}, {300, 310}};
    for (int32_t ratio = 1; ratio <= 63; ++ratio) {
        for (const Way& way : ways) {
            int32_t at = way.from;
            for (int motion = 0; motion < 3 && at != way.to; ++motion) {
                const int32_t mickeys = mickeys_between(at, way.to, kAxis, ratio);
                const auto read = static_cast<int16_t>(static_cast<uint16_t>(mickeys));
                ASSERT_EQ(read, mickeys) << way.from << " to " << way.to << " at " << ratio;
                ASSERT_EQ(read > 0, way.to > at) << way.from << " to " << way.to << " at " << ratio;
                at = pixel_after_mickeys(at, mickeys, kAxis, ratio);
            }
            EXPECT_EQ(at, way.to) << way.from << " to " << way.to << " at " << ratio;
        }
    }
}

TEST(SdlInputTranslation, MouseButtonsAndPadBits) {
    EXPECT_EQ(mouse_button_for_sdl_button(1), MOUSE_LEFT);
    EXPECT_EQ(mouse_button_for_sdl_button(2), MOUSE_MIDDLE);
    EXPECT_EQ(mouse_button_for_sdl_button(3), MOUSE_RIGHT);
    EXPECT_EQ(mouse_button_for_sdl_button(4), -1);
    EXPECT_EQ(digital_pad_bits(true, false, true, false, 0, 0x81), 0b10100010000001);
    EXPECT_EQ(digital_pad_bits(false, true, false, true, 3, 0), 0b01011100000000);
}

TEST_F(InputDevicesTest, AttachingAgainKeepsTheGamesHandler) {
    install_mouse_handler(0x7F);
    attach_input_devices();
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_EQ(mouse_calls.size(), 1u);
}

// A key held while the window loses the keyboard's focus is let go: its release goes to the
// other program, and the game would otherwise see it held for good.
TEST_F(InputDevicesTest, TheSdlHostLetsTheHeldKeysGoWhenTheWindowLosesTheFocus) {
    std::vector<uint8_t> bytes;
    set_interrupt_vector(irq_vector(kKeyboardIrq),
                         [&bytes] { bytes.push_back(port_in8(kKeyboardDataPort)); });
    install_host(make_sdl_host());
    const auto pump_event = [](const SDL_Event& event) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
        clock_advance_microseconds(2000);  // a host without a display polls once a millisecond
        host_pump();
    };
    constexpr uint8_t kA = 0x1E, kS = 0x1F;
    for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_S}) {
        SDL_Event press{};
        press.type = SDL_KEYDOWN;
        press.key.keysym.scancode = key;
        pump_event(press);
    }
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_S;
    pump_event(up);
    ASSERT_EQ(bytes, (std::vector<uint8_t>{kA, kS, kS | kScanBreakBit}));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump_event(focus);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{kA, kS, kS | kScanBreakBit, kA | kScanBreakBit}));
    shutdown_host_backend();
}

// A click on the window while another program has the focus is the player's click as well as
// the one that brings the focus: SDL passes such a press on only when asked to.
TEST_F(InputDevicesTest, TheSdlHostLetsTheClickThatBringsTheFocusThrough) {
    install_host(make_sdl_host());
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
    shutdown_host_backend();
}

TEST_F(InputDevicesTest, SdlHostRunsWithoutADisplay) {
    install_host(make_sdl_host());  // the dummy video driver in tests
    EXPECT_STREQ(host().name(), "sdl2");
    install_mouse_handler(0x7F);
    host_pump();
    mouse_driver_move(1, 0);
    EXPECT_EQ(mouse_calls.size(), 1u);  // the host kept the devices the game set up
    shutdown_host_backend();
}

}  // namespace
