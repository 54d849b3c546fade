// A bare machine with the display devices, on the virtual clock and the test host.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"
#include "platform/video_devices.h"

// Base fixture of the display tests. The devices go in last, once the address space, ports, clock
// and host are there, and come out first, before any of these is taken down. A derived SetUp must
// call this one before it touches memory.
class VideoMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        init_address_space(2 * 1024 * 1024);
        reset_interrupts();
        reset_ports();
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        install_video_devices();
    }
    void TearDown() override {
        remove_video_devices();
        shutdown_host_backend();
        clock_use_virtual(false);
        reset_interrupts();
        reset_ports();
        release_address_space();
    }
};
