// The emulated machine with its display devices, a back buffer and the VESA buffer in
// conventional memory, and the 2D screen state as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"
#include "platform/video_devices.h"
#include "tests/fixtures/screen_modes_reset.h"

// The screen state is global, so SetUp puts it back to a known start for each test, after the
// address space it points into exists. A derived fixture with its own SetUp has to call this one
// first.
class ScreenMachine : public ::testing::Test {
  protected:
    static constexpr uint32_t kVesaBufferLinear = 0x80000;

    void SetUp() override {
        init_address_space(2 * 1024 * 1024);
        unpoison_linear(kVesaBufferLinear, 256);
        reset_interrupts();
        reset_ports();
        // Virtual time makes retrace times exact, so tests can compare them for equality.
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        install_video_devices();
        buffer_.assign(kBackBufferBytes, 0);
        back_buffer = buffer_.data();
        vbe_info_buffer = linear_to_ptr(kVesaBufferLinear);
        // Tests replace the BIOS service, so mode availability found by an earlier test must not
        // carry over.
        fixtures::forget_screen_modes();
        fade_active = 0;
    }
    void TearDown() override {
        // These globals point into buffer_, which dies with the fixture, or into the address space
        // released below, so they are cleared first.
        back_buffer = nullptr;
        vbe_info_buffer = nullptr;
        physical_screen = nullptr;
        remove_video_devices();
        shutdown_host_backend();
        clock_use_virtual(false);
        reset_interrupts();
        reset_ports();
        release_address_space();
    }

    static std::vector<uint8_t> dac_colours() {
        std::vector<uint8_t> colours(768);
        video_dac_colours(colours.data());
        return colours;
    }

    std::vector<uint8_t> buffer_;
};
