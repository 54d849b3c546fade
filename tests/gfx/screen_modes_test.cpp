/*
 * Checks which screen modes are offered, how they are set and restored, and how banks are
 * selected. The tests run against the emulated video BIOS; some replace the interrupt 10h service
 * to take VESA away, to supply a mode list without an end, or to record bank calls before
 * forwarding them. Results are read from the global screen state and from the adapter's own
 * picture, so the two must agree.
 */
#include "gfx/screen_modes.h"

#include <cstring>
#include <vector>

#include "gfx/vesa_bios.h"
#include "platform/video_bios.h"
#include "tests/gfx/screen_machine.h"

namespace {

using ScreenModes = ScreenMachine;

uint16_t low_word(uint32_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}

TEST_F(ScreenModes, OnlyListedModesAndTheBiosModeAreAvailable) {
    // The adapter lists 100h and 101h only.
    struct Case {
        int32_t mode, available;
    };
    // The rows run from 0 to kScreenModeRows - 1; the values just outside, -1 and kScreenModeRows,
    // must give 0 rather than index the table.
    const Case cases[] = {{MODE_INVALID, 0},
                          {MODE_320_200_8, 1},
                          {MODE_320_200_16, 0},
                          {MODE_640_400_8, 1},
                          {MODE_640_480_8, 1},
                          {MODE_800_600_8, 0},
                          {MODE_1024_768_8, 0},
                          {MODE_1280_1024_8, 0},
                          {MODE_1600_1200_8, 0},
                          {kScreenModeRows - 1, 0},
                          {-1, 0},
                          {kScreenModeRows, 0}};
    for (const Case& c : cases) EXPECT_EQ(is_screen_mode_available(c.mode), c.available) << c.mode;
    EXPECT_EQ(screen_modes_probed, 1);
}

TEST_F(ScreenModes, WithoutTheVesaSignatureOnlyTheBiosModeIsAvailable) {
    // VESA calls return with the registers and the buffer untouched, so no signature appears;
    // other calls still reach the BIOS.
    set_interrupt_service(0x10, [](CpuRegisters& r) {
        if ((r.eax & 0xFF00) == 0x4F00) return;  // a plain VGA BIOS leaves the buffer alone
        video_bios_service(r);
    });
    for (int32_t mode = 0; mode < kScreenModeRows; ++mode)
        EXPECT_EQ(is_screen_mode_available(mode), mode == MODE_320_200_8 ? 1 : 0) << mode;
    EXPECT_EQ(set_video_mode(MODE_640_480_8, 640, 480, nullptr), -1);
}

TEST_F(ScreenModes, AModeListWithoutItsEndIsWalkedOnlySoFar) {
    // 1024 entries of 0001h and no FFFFh: the walk gives up there, reading nothing after them
    // (the memory after them stays out of bounds).
    constexpr uint32_t list = 0x70000;
    unpoison_linear(list, 2048);
    // Only the low byte of each two-byte entry is written; the high byte stays 0, which gives
    // 0001h.
    for (uint32_t i = 0; i < 2048; i += 2) linear_to_ptr(list)[i] = 0x01;
    set_interrupt_service(0x10, [](CpuRegisters& r) {
        if ((r.eax & 0xFFFF) != 0x4F00) return video_bios_service(r);
        // The caller passes the block's address as ES:DI, so the linear address is segment * 16 +
        // offset.
        uint8_t* block = linear_to_ptr(r.es * 16u + (r.edi & 0xFFFF));
        std::memcpy(block, "VESA", 4);
        // The mode list pointer at offset 14 of the block is a far pointer, offset word first:
        // 70000h becomes 7000h:0000h. AX = 004Fh then reports success.
        uint16_t offset = 0, segment = static_cast<uint16_t>(list >> 4);
        std::memcpy(block + 14, &offset, 2);
        std::memcpy(block + 16, &segment, 2);
        r.eax = 0x004F;
    });
    // 101h is absent, so this search goes through the whole list and has to stop by its own limit;
    // 0001h matches at the first entry.
    EXPECT_EQ(is_vesa_mode_listed(0x101), 0);
    EXPECT_EQ(is_vesa_mode_listed(0x0001), 1);
}

TEST_F(ScreenModes, Sets320x200WithItsPaletteAndState) {
    std::vector<uint8_t> colours(768);
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<uint8_t>(i % 64);
    // Both start at values other than their defaults, so the zeros expected below prove that
    // setting the mode resets them.
    draw_flags = DRAW_GHOST;
    draw_colour = 9;
    ASSERT_EQ(set_video_mode(MODE_320_200_8, 320, 200, colours.data()), 1);
    EXPECT_EQ(video_picture().mode, 0x13);
    EXPECT_EQ(saved_bios_mode, 3);  // the text mode the machine started in
    EXPECT_EQ(banked_video, 0);
    EXPECT_EQ(screen_mode_set, 1);
    EXPECT_EQ(screen_mode, MODE_320_200_8);
    EXPECT_EQ(physical_screen, linear_to_ptr(0xA0000));
    EXPECT_EQ(screen_width, 320);
    EXPECT_EQ(screen_height, 200);
    EXPECT_EQ(buffer_width, 320);
    EXPECT_EQ(buffer_height, 200);
    EXPECT_EQ(draw_flags, 0);
    EXPECT_EQ(draw_colour, 0);
    EXPECT_EQ(draw_window.width, 320);
    EXPECT_EQ(draw_window.height, 200);
    EXPECT_EQ(draw_window.origin, back_buffer);
    EXPECT_EQ(dac_colours(), colours);

    EXPECT_EQ(restore_video_mode(), 1);
    EXPECT_EQ(video_picture().mode, 0x03);
    EXPECT_EQ(screen_mode_set, 0);
    // With no mode set there is nothing to restore, so a second call is refused.
    EXPECT_EQ(restore_video_mode(), -1);
}

TEST_F(ScreenModes, Sets640x480ThroughTheVesaBios) {
    ASSERT_EQ(set_screen_mode(MODE_640_480_8, 640, 480, nullptr), 1);
    EXPECT_EQ(video_picture().mode, 0x101);
    EXPECT_EQ(banked_video, 1);
    EXPECT_EQ(bank_granularity, 64);
    EXPECT_EQ(mode_bytes_per_line, 640);
    EXPECT_EQ(mode_x_resolution, 640);
    EXPECT_EQ(mode_y_resolution, 480);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
}

TEST_F(ScreenModes, RefusesModesAndBuffersItCannotShowAndChangesNothing) {
    struct Case {
        int32_t mode, width, height;
    };
    // The back buffer holds 640 * 481 = 307840 bytes; 482 rows would need 308480. A width of 0 and
    // a negative height are refused as well.
    const Case cases[] = {
        {MODE_800_600_8, 800, 600},   // not offered by the adapter
        {MODE_320_200_16, 320, 200},  // no mode number
        {MODE_320_200_8, 640, 480},   // more than the 64 KB window of a mode without banks
        {MODE_640_480_8, 640, 482},   // more than the back buffer
        {MODE_640_480_8, 0, 480},    {MODE_640_480_8, 640, -480},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_video_mode(c.mode, c.width, c.height, nullptr), -1) << c.mode;
        EXPECT_EQ(screen_mode_set, 0);
        // Still 0, so a refusal comes before the current BIOS mode is saved.
        EXPECT_EQ(saved_bios_mode, 0);
        EXPECT_EQ(video_picture().mode, 0x03);
    }
    EXPECT_EQ(set_video_mode(MODE_640_480_8, 640, 481, nullptr), 1);  // the whole back buffer
}

TEST_F(ScreenModes, BankStepsFollowTheGranularity) {
    std::vector<uint16_t> positions;
    set_interrupt_service(0x10, [&positions](CpuRegisters& r) {
        if ((r.eax & 0xFFFF) == 0x4F05 && (r.ebx & 0xFFFF) == 0)
            positions.push_back(low_word(r.edx));
        video_bios_service(r);
    });
    struct Case {
        uint16_t granularity, bank, position;
    };
    // The position counts granularity units in KB: bank * 64 / granularity. Bank 3 at 4 KB is 3 *
    // 64 / 4 = 48, and bank 1 at 16 KB is 4.
    const Case cases[] = {{64, 3, 3}, {4, 3, 48}, {16, 1, 4}, {0, 2, 2}};  // 0: whole banks
    for (const Case& c : cases) {
        bank_granularity = c.granularity;
        // set_vesa_bank skips the call when the bank is already current. The first two cases both
        // use bank 3, so without this reset the second would record nothing.
        current_bank = 0;
        positions.clear();
        EXPECT_EQ(set_vesa_bank(c.bank), 1);
        EXPECT_EQ(positions, std::vector<uint16_t>{c.position}) << c.granularity;
        EXPECT_EQ(current_bank, c.bank);
        set_vesa_bank(c.bank);  // already there: no call
        EXPECT_EQ(positions.size(), 1u);
    }
}

}  // namespace
