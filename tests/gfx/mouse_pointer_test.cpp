/*
 * Drives the game's mouse code through an emulated driver and checks the pointer's position, the
 * button latches and the pixels left on the screen and in the back buffer. Motions and presses
 * reach a handler that turns mickeys into pixels and redraws the pointer; closing or suspending
 * the mouse puts the covered pixels back. Screen and buffer hold known patterns beforehand, so a
 * pixel that is not restored stands out. A mode and its memory must be set up before init_mouse,
 * and init_mouse before the motions.
 */
#include "gfx/mouse_pointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/screen_state.h"
#include "platform/mouse_driver.h"
#include "platform/sdl_input.h"
#include "tests/fixtures/sprite_bank_builder.h"
#include "tests/platform/input_machine.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xA5;

// Neighbours differ by 7 and the values repeat only after 256 offsets, so a pixel put back a few
// places off shows as wrong.
uint8_t screen_pattern(int32_t offset) {
    return static_cast<uint8_t>(offset * 7 + 1);
}

class MousePointerTest : public ::testing::Test {
  protected:
    // The address space comes first, because set_mode and make_sprite both write into it.
    void SetUp() override {
        start_input_machine();
        init_address_space(4 * 1024 * 1024);
        next_linear_ = kExtendedMemoryBase;
        set_mode(320, 200, false);
        pointer_ready = pointer_handler_installed = 0;
        pointer_draw_held = 0;
        left_pressed = right_pressed = middle_pressed = 0;
        left_released = right_released = middle_released = 0;
        left_button = right_button = middle_button = 0;
        last_mickey_x = last_mickey_y = 0;
        mickey_remainder_x = mickey_remainder_y = 0;
        motion_pending = 0;
        arrow_ = make_sprite(picture_from_art({"12.3", "4567", ".89."}));
    }
    // Closing puts back pixels on the screen, so the screen pointers are cleared after it. A
    // suspended mouse is not ready but keeps its handler flag, which is therefore cleared
    // separately.
    void TearDown() override {
        if (pointer_ready) close_mouse();
        pointer_handler_installed = 0;
        physical_screen = back_buffer = nullptr;
        banked_video = 0;
        current_bank = 0;
        release_address_space();
        stop_input_machine();
    }

    // The whole 64 KB video window is filled, so writes past the 64000 bytes of 320 x 200 can be
    // found too. The back buffer gets another pattern, guards on both sides and a copy to compare
    // with.
    void set_mode(int32_t width, int32_t height, bool banked) {
        screen_width = buffer_width = width;
        screen_height = buffer_height = height;
        banked_video = banked ? 1 : 0;
        current_bank = 0;
        physical_screen = linear_to_ptr(kVideoWindowBase);
        for (int32_t i = 0; i < static_cast<int32_t>(kVideoWindowSize); ++i)
            physical_screen[i] = screen_pattern(i);
        storage_.assign(kGuard * 2 + static_cast<size_t>(width * height), kGuardByte);
        back_buffer = storage_.data() + kGuard;
        for (int32_t i = 0; i < width * height; ++i) back_buffer[i] = static_cast<uint8_t>(i * 3);
        buffer_copy_.assign(back_buffer, back_buffer + width * height);
    }

    // The rows go into the emulated address space and the Sprite keeps their linear address. Width
    // and height are stored as bytes, so both must stay below 256.
    Sprite* make_sprite(const SpritePicture& picture) {
        std::vector<uint8_t> rows = encode_sprite_rows(picture);
        unpoison_linear(next_linear_, rows.size());
        std::memcpy(linear_to_ptr(next_linear_), rows.data(), rows.size());
        sprites_.push_back({next_linear_, static_cast<uint8_t>(picture.width),
                            static_cast<uint8_t>(picture.height)});
        next_linear_ += static_cast<uint32_t>(rows.size() + 16);
        return &sprites_.back();
    }

    // The screen as characters over a rectangle: '.' where it shows its own pattern, the
    // colour digit where the pointer is.
    std::vector<std::string> screen_picture(int32_t x0, int32_t y0, int32_t w, int32_t h) {
        std::vector<std::string> rows;
        for (int32_t y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int32_t x = x0; x < x0 + w; ++x) {
                int32_t offset = y * screen_width + x;
                uint8_t p = physical_screen[offset];
                row += p == screen_pattern(offset) ? '.' : static_cast<char>('0' + p);
            }
            rows.push_back(row);
        }
        return rows;
    }

    bool screen_untouched() {
        for (int32_t i = 0; i < static_cast<int32_t>(kVideoWindowSize); ++i)
            if (physical_screen[i] != screen_pattern(i)) return false;
        return true;
    }

    bool buffer_untouched() {
        for (size_t i = 0; i < kGuard; ++i)
            if (storage_[i] != kGuardByte || storage_[storage_.size() - 1 - i] != kGuardByte)
                return false;
        return std::memcmp(back_buffer, buffer_copy_.data(), buffer_copy_.size()) == 0;
    }

    std::vector<uint8_t> storage_, buffer_copy_;
    std::vector<Sprite> sprites_ = std::vector<Sprite>();
    Sprite* arrow_ = nullptr;
    uint32_t next_linear_ = 0;

  public:
    // Keeps up to eight sprites from moving: arrow_ and the pointers from make_sprite would dangle
    // if a later push_back made the vector grow.
    MousePointerTest() { sprites_.reserve(8); }
};

// The ratio is mickeys per pixel, 2 across and 3 down, and the steps build on each other from the
// centre, 160,100. The remainder does not go negative, so division rounds down: -4 mickeys at
// ratio 3 are -2 pixels with 2 left over, and 1 more mickey then completes a pixel.
TEST_F(MousePointerTest, MickeysBecomePixelsWithTheRemainderKept) {
    ASSERT_EQ(init_mouse(nullptr, 2, 3), 1);
    ASSERT_EQ(pointer_x, 160);
    struct Step {
        int32_t dx, dy;
        int32_t x, remainder_x, y, remainder_y;
    };
    const Step steps[] = {
        {3, 0, 161, 1, 100, 0},   {1, 0, 162, 0, 100, 0}, {-1, 0, 161, 1, 100, 0},
        {0, -4, 161, 1, 98, 2},   {0, 1, 161, 1, 99, 0},  {-3, 5, 160, 0, 100, 2},
        {-1000, 0, 0, 0, 100, 2},  // clamped to the window
    };
    for (const Step& s : steps) {
        mouse_driver_move(s.dx, s.dy);
        EXPECT_EQ(pointer_x, s.x) << s.dx << "," << s.dy;
        EXPECT_EQ(mickey_remainder_x, s.remainder_x);
        EXPECT_EQ(pointer_y, s.y);
        EXPECT_EQ(mickey_remainder_y, s.remainder_y);
    }
}

// The counter reaches 32765, and 4 more make 32769, which as a signed 16-bit value is -32767.
// Taken modulo 65536 the difference is still 4. The pointer is moved away from the right edge
// first, where clamping would hide the motion.
TEST_F(MousePointerTest, CountersThatWrapStillGiveSmallMotions) {
    ASSERT_EQ(init_mouse(nullptr, 1, 1), 1);
    mouse_driver_move(32767 - 2, 0);  // the pointer ends at the right edge
    set_mouse_position(100, 100);
    mouse_driver_move(4, 0);  // the counter passes 32767 and wraps
    EXPECT_EQ(pointer_x, 104);
}

// left_button follows the button, while left_pressed stays set until it is cleared by its reader.
// As long as it is set, a further press keeps the old position: the press at 150 still reports
// 170. The buttons share one press position, so the right press overwrites the left one's.
TEST_F(MousePointerTest, PressesAndReleasesAreLatched) {
    ASSERT_EQ(init_mouse(nullptr, 1, 1), 1);
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_EQ(left_button, 1);
    EXPECT_EQ(left_pressed, 1);
    EXPECT_EQ(pointer_press_x, 160);
    mouse_driver_move(10, 5);
    mouse_driver_press(MOUSE_RIGHT);
    EXPECT_EQ(left_button, 1);
    EXPECT_EQ(right_button, 1);
    EXPECT_EQ(right_pressed, 1);
    EXPECT_EQ(pointer_press_x, 170);  // the right press's own position
    EXPECT_EQ(pointer_press_y, 105);

    // A second left press before the first was consumed changes neither latch nor position.
    mouse_driver_release(MOUSE_LEFT);
    EXPECT_EQ(left_button, 0);
    EXPECT_EQ(left_released, 1);
    EXPECT_EQ(pointer_release_x, 170);
    mouse_driver_move(-20, 0);
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_EQ(left_button, 1);
    EXPECT_EQ(left_pressed, 1);
    EXPECT_EQ(pointer_press_x, 170);
    EXPECT_EQ(left_released, 1);  // not cleared: the press was not a new latch

    // Once consumed, a new press latches again and clears the release latch.
    left_pressed = 0;
    mouse_driver_release(MOUSE_LEFT);
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_EQ(pointer_press_x, 150);
    EXPECT_EQ(left_released, 0);
    mouse_driver_move(5, 0);
    mouse_driver_release(MOUSE_LEFT);
    EXPECT_EQ(pointer_release_x, 155);
}

// The pictures reach one pixel past the 4 x 3 arrow on every side, to catch drawing outside it.
// Moving by -150, -99 takes the pointer from 160,100 to 10,1, and the old place must show the
// screen's pattern again.
TEST_F(MousePointerTest, PointerIsDrawnOverTheScreenAndTakenAway) {
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    EXPECT_EQ(screen_picture(159, 99, 6, 5),
              (std::vector<std::string>{"......", ".12.3.", ".4567.", "..89..", "......"}));
    mouse_driver_move(-150, -99);
    EXPECT_EQ(pointer_x, 10);
    EXPECT_EQ(pointer_y, 1);
    EXPECT_EQ(screen_picture(9, 0, 6, 5),
              (std::vector<std::string>{"......", ".12.3.", ".4567.", "..89..", "......"}));
    EXPECT_EQ(screen_picture(159, 99, 6, 5),
              (std::vector<std::string>{"......", "......", "......", "......", "......"}));
    close_mouse();
    EXPECT_TRUE(screen_untouched());
}

TEST_F(MousePointerTest, OversizedPointerIsRefusedAndTheOldOneStays) {
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    Sprite* wide = make_sprite(solid_picture(65, 2, 5));
    Sprite* tall = make_sprite(solid_picture(2, 65, 5));
    Sprite* largest = make_sprite(solid_picture(64, 64, 5));
    EXPECT_EQ(set_pointer_sprite(wide), -1);
    EXPECT_EQ(set_pointer_sprite(tall), -1);
    EXPECT_EQ(pointer_sprite, arrow_);
    EXPECT_EQ(screen_picture(160, 100, 2, 1), (std::vector<std::string>{"12"}));
    EXPECT_EQ(set_pointer_sprite(largest), 1);
    EXPECT_EQ(set_pointer_sprite(largest), 1);
}

TEST_F(MousePointerTest, PointerAtTheEdgesIsClipped) {
    Sprite* block = make_sprite(solid_picture(16, 16, 5));
    ASSERT_EQ(init_mouse(block, 1, 1), 1);
    set_mouse_position(1000, 1000);
    EXPECT_EQ(pointer_x, 319);
    EXPECT_EQ(pointer_y, 199);
    EXPECT_EQ(pointer_save_width, 1);
    EXPECT_EQ(pointer_save_height, 1);
    EXPECT_EQ(screen_picture(318, 198, 2, 2), (std::vector<std::string>{"..", ".5"}));
    // Nothing past the screen's 64000 bytes.
    for (int32_t i = 64000; i < static_cast<int32_t>(kVideoWindowSize); ++i)
        ASSERT_EQ(physical_screen[i], screen_pattern(i)) << i;

    // A hot spot inside the image at the top-left corner cuts the left and top.
    set_pointer_hotspot(-8, -4);
    // The hot spot offset is added to the position, so the 16 x 16 block starts at -8,-4: 8
    // columns and 4 rows are skipped, and 8 x 12 pixels remain.
    set_mouse_position(0, 0);
    EXPECT_EQ(pointer_skip_x, 8);
    EXPECT_EQ(pointer_skip_y, 4);
    EXPECT_EQ(pointer_save_width, 8);
    EXPECT_EQ(pointer_save_height, 12);
    EXPECT_EQ(screen_picture(0, 0, 9, 1), (std::vector<std::string>{"55555555."}));
    close_mouse();
    EXPECT_TRUE(screen_untouched());

    // The same corner in the back buffer, as the presenting copies draw it.
    ASSERT_EQ(init_mouse(block, 1, 1), 1);
    // The hot spot of -8,-4 is gone after the new set-up. With it the block would start at column
    // 311 and cover 318 as well.
    set_mouse_position(1000, 1000);
    hide_pointer_in_buffer();
    EXPECT_EQ(back_buffer[319 + 199 * 320], 5);
    EXPECT_EQ(back_buffer[318 + 199 * 320], buffer_copy_[318 + 199 * 320]);
    restore_pointer_in_buffer();
    EXPECT_TRUE(buffer_untouched());
}

// Follows the order of a presenting copy: hide_pointer_in_buffer draws the pointer into the buffer
// and marks it busy, the copy runs, and restore_pointer_in_buffer takes the pointer out again and
// applies the motion recorded meanwhile.
TEST_F(MousePointerTest, PresentingDrawsIntoTheBufferAndCatchesUpOnMotion) {
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    hide_pointer_in_buffer();
    EXPECT_EQ(pointer_busy, 1);
    EXPECT_EQ(back_buffer[160 + 100 * 320], 1);
    EXPECT_EQ(back_buffer[162 + 100 * 320], buffer_copy_[162 + 100 * 320]);  // clear pixel
    // What the copy does: the screen becomes the buffer with the pointer.
    std::memcpy(physical_screen, back_buffer, 64000);
    std::vector<uint8_t> presented(physical_screen, physical_screen + 64000);
    mouse_driver_move(5, 0);  // while busy: recorded, not drawn
    EXPECT_EQ(pointer_x, 160);
    EXPECT_EQ(motion_pending, 1);
    restore_pointer_in_buffer();
    EXPECT_EQ(pointer_busy, 0);
    EXPECT_EQ(pointer_x, 165);
    EXPECT_TRUE(buffer_untouched());
    // On the screen the pointer moved: the old place shows the buffer again.
    EXPECT_EQ(physical_screen[160 + 100 * 320], buffer_copy_[160 + 100 * 320]);
    EXPECT_EQ(physical_screen[165 + 100 * 320], 1);
    EXPECT_EQ(physical_screen[167 + 100 * 320], presented[167 + 100 * 320]);
}

// A host keeps the desktop's pointer where the game's is: the game tells it where it puts its
// pointer itself (clamped into the pointer's window), and the mickeys of a motion from there
// take the game's pointer to the pixel under the desktop's. Motion the game drops while it
// draws leaves its pointer short; the desktop's pointer at an edge brings it to the edge too.
TEST_F(MousePointerTest, TheHostTakesThePointerWhereTheDesktopsIs) {
    int32_t x = 0, y = 0;
    ASSERT_EQ(init_mouse(arrow_, 2, 2), 1);
    ASSERT_TRUE(mouse_driver_take_placement(x, y));
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
    EXPECT_FALSE(mouse_driver_take_placement(x, y));  // taken once
    set_mouse_position(400, -3);
    ASSERT_TRUE(mouse_driver_take_placement(x, y));
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 0);
    set_mouse_position(160, 100);
    ASSERT_TRUE(mouse_driver_take_placement(x, y));
    // The small screen shown doubled in a window of 640 x 480.
    constexpr PictureAxis kAcross{0, 640, 320}, kDown{0, 480, 200};
    // Where the host believes the pointer to be. It follows each motion sent, even one the game
    // drops, so it can differ from pointer_x.
    int32_t held_x = x, held_y = y;
    const auto desktop_at = [&](int32_t window_x, int32_t window_y) {
        const int32_t to_x = picture_pixel_at(window_x, kAcross);
        const int32_t to_y = picture_pixel_at(window_y, kDown);
        mouse_driver_move(mickeys_between(held_x, to_x, kAcross, mickey_ratio_x),
                          mickeys_between(held_y, to_y, kDown, mickey_ratio_y));
        held_x = to_x;
        held_y = to_y;
    };
    // Window positions are scaled and rounded down: 21 * 320 / 640 gives 10, and 50 * 200 / 480
    // gives 20.
    desktop_at(21, 50);
    EXPECT_EQ(pointer_x, 10);
    EXPECT_EQ(pointer_y, 20);
    desktop_at(600, 360);
    EXPECT_EQ(pointer_x, 300);
    EXPECT_EQ(pointer_y, 150);
    // Two motions while the frame is presented: the game keeps the second alone.
    hide_pointer_in_buffer();
    // These ask for 300 to 250, then 250 to 240. The game applies just the last 10 pixels and
    // stands at 290, while held_x is 240.
    desktop_at(500, 360);
    desktop_at(480, 360);
    restore_pointer_in_buffer();
    EXPECT_EQ(pointer_x, 290);
    EXPECT_EQ(held_x, 240);
    desktop_at(639, 479);
    EXPECT_EQ(pointer_x, 319);
    EXPECT_EQ(pointer_y, 199);
    desktop_at(0, 0);
    EXPECT_EQ(pointer_x, 0);
    EXPECT_EQ(pointer_y, 0);
}

TEST_F(MousePointerTest, HeldScreenIsNotDrawnOn) {
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    std::vector<uint8_t> before(physical_screen, physical_screen + 64000);
    pointer_draw_held = 1;
    mouse_driver_move(7, 0);
    EXPECT_EQ(std::memcmp(before.data(), physical_screen, 64000), 0);
    EXPECT_EQ(motion_pending, 1);
    pointer_draw_held = 0;
}

// Being ready and having a handler are separate: suspending ends the first and keeps the second.
// That is why the last set-up succeeds with the driver detached, while the first, with no handler
// yet, returns -1. Ratios run from 1 to 63.
TEST_F(MousePointerTest, SetUpNeedsTheDriverOnceAndSuspendKeepsTheHandler) {
    mouse_driver_attach(false);
    EXPECT_EQ(init_mouse(arrow_, 1, 1), -1);
    EXPECT_EQ(pointer_ready, 0);
    mouse_driver_attach(true);
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    EXPECT_EQ(init_mouse(arrow_, 1, 1), -1);
    EXPECT_TRUE(mouse_driver_handler_installed());
    ASSERT_EQ(suspend_mouse(), 1);
    EXPECT_TRUE(screen_untouched());
    EXPECT_TRUE(mouse_driver_handler_installed());
    mouse_driver_press(MOUSE_LEFT);
    EXPECT_EQ(left_pressed, 0);  // ignored while suspended
    EXPECT_EQ(suspend_mouse(), -1);
    mouse_driver_attach(false);  // a later set-up finds the handler and needs no reset
    ASSERT_EQ(init_mouse(arrow_, 1, 1), 1);
    EXPECT_EQ(set_mouse_ratio(0, 1), -1);
    EXPECT_EQ(set_mouse_ratio(1, 64), -1);
    EXPECT_EQ(set_mouse_ratio(63, 1), 1);
    ASSERT_EQ(close_mouse(), 1);
    EXPECT_EQ(pointer_handler_installed, 0);
    EXPECT_EQ(close_mouse(), -1);
}

// Video memory of a banked mode behind the 64 KB window, switched by function 4F05h.
class BankedVideo {
  public:
    // The megabyte holds sixteen banks of 64 KB, so a bank number must stay below 16. The
    // interrupt service captures nothing and finds the object through instance_, which allows one
    // BankedVideo at a time.
    BankedVideo() : memory_(1 << 20) {
        for (size_t i = 0; i < memory_.size(); ++i)
            memory_[i] = screen_pattern(static_cast<int32_t>(i));
        instance_ = this;
        std::memcpy(window(), memory_.data(), kVideoWindowSize);
        set_interrupt_service(0x10, [](CpuRegisters& r) { instance_->service(r); });
    }
    uint8_t* window() { return linear_to_ptr(kVideoWindowBase); }
    // The current bank's latest pixels are only in the window until they are copied back, so the
    // memory is brought up to date before it is handed out.
    const std::vector<uint8_t>& flushed() {
        std::memcpy(memory_.data() + bank_ * kVideoWindowSize, window(), kVideoWindowSize);
        return memory_;
    }
    int switches = 0;

  private:
    void service(CpuRegisters& r) {
        if ((r.eax & 0xFFFF) != 0x4F05 || (r.ebx & 0xFF) != 0) return;
        uint32_t bank = r.edx & 0xFFFF;
        // The old bank has to be saved under its own number before bank_ changes, or its pixels
        // would be lost when the window is reloaded.
        std::memcpy(memory_.data() + bank_ * kVideoWindowSize, window(), kVideoWindowSize);
        bank_ = bank;
        std::memcpy(window(), memory_.data() + bank_ * kVideoWindowSize, kVideoWindowSize);
        ++switches;
    }
    static BankedVideo* instance_;
    std::vector<uint8_t> memory_;
    uint32_t bank_ = 0;
};
BankedVideo* BankedVideo::instance_ = nullptr;

TEST_F(MousePointerTest, BankedPointerAcrossABankBoundary) {
    set_mode(640, 480, true);
    BankedVideo video;
    Sprite* block = make_sprite(solid_picture(16, 16, 5));
    ASSERT_EQ(init_mouse(block, 1, 1), 1);
    // Row 102 starts at 65280: from x 250 the pointer's rows cross offset 65536.
    set_mouse_position(250, 95);
    // Row 102 has its first 256 bytes in bank 0, so columns 250 to 255 lie there and 256 to 265 in
    // bank 1. The pointer's rows above it are wholly in bank 0, those below in bank 1.
    const std::vector<uint8_t>& vram = video.flushed();
    for (int32_t y = 95; y < 111; ++y)
        for (int32_t x = 250; x < 266; ++x) ASSERT_EQ(vram[y * 640 + x], 5) << x << "," << y;
    EXPECT_EQ(vram[249 + 102 * 640], screen_pattern(249 + 102 * 640));
    EXPECT_GT(video.switches, 0);
    uint16_t bank_before = current_bank;
    // The pointer lands at 50,295, offset 188850, which is in bank 2, so redrawing it has to
    // switch banks.
    mouse_driver_move(-200, 200);  // the handler gives the frame code its bank back
    EXPECT_EQ(current_bank, bank_before);
    close_mouse();
    const std::vector<uint8_t>& after = video.flushed();
    for (size_t i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(after[i], screen_pattern(static_cast<int32_t>(i))) << i;
}

}  // namespace
