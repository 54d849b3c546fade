// The sound kit started on the test host, with the virtual clock and the host's digital
// driver installed; tests pull the mixer's frames themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_startup.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/test/test_host.h"
#include "tests/fixtures/sound_bank_builder.h"

class KitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_use_virtual(true);
        auto test_host = std::make_unique<TestHost>();
        host_ = test_host.get();
        install_host(std::move(test_host));
        AIL_startup();
        driver_ = AIL_install_DIG_driver_file("HOST.DIG", nullptr);
        ASSERT_NE(driver_, nullptr) << AIL_last_error();
    }

    void TearDown() override {
        AIL_shutdown();
        shutdown_host_backend();
        clock_use_virtual(false);
    }

    // The mixer's next frames, interleaved left and right.
    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> out(2 * frames);
        kit_render(out.data(), frames);
        return out;
    }

    // A sample handle playing the image from its start at full volume, centred. The kit reads
    // the image in place, so the fixture keeps it.
    KitSample* play(const std::vector<uint8_t>& sound_image, int32_t loops = 1) {
        const std::vector<uint8_t>& image = images_.emplace_back(sound_image);
        KitSample* sample = AIL_allocate_sample_handle(driver_);
        EXPECT_NE(sample, nullptr);
        AIL_init_sample(sample);
        EXPECT_EQ(AIL_set_sample_file(sample, image.data(), static_cast<uint32_t>(image.size()), 1),
                  1)
            << AIL_last_error();
        AIL_set_sample_loop_count(sample, loops);
        AIL_start_sample(sample);
        return sample;
    }

    static std::vector<uint8_t> mono16(const std::vector<int16_t>& sound, uint32_t rate = 22050) {
        return fixtures::wav_image({rate, 1, 16, fixtures::pcm16_bytes(sound)});
    }

    TestHost* host_ = nullptr;
    KitDigitalDriver* driver_ = nullptr;
    std::deque<std::vector<uint8_t>> images_;
};
