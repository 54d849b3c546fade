// Audio started as the game starts it, on the test host with the virtual clock, from a sound
// folder that each test fills: a bank of numbered test samples unless told otherwise. Every
// test sample n is a 16-bit mono sound at 22050 Hz whose frames all hold n x 100, so that the
// mixer's output says which samples sound. The machine's synthesiser is a recording one
// (recording_synth.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_log.h"
#include "audio/audio_start_up.h"
#include "audio/audio_state.h"
#include "audio/game_sounds.h"
#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_startup.h"
#include "audio/sample_cache.h"
#include "audio/sample_fades.h"
#include "audio/samples.h"
#include "game/host_services.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/test/test_host.h"
#include "shell/memory_manager.h"
#include "shell/start_up_settings.h"
#include "tests/audio/recording_synth.h"
#include "tests/fixtures/scratch_dir.h"
#include "tests/fixtures/sound_bank_builder.h"

inline constexpr int kTestSamples = 60;
inline constexpr uint32_t kTestSampleFrames = 64;

// The test sample n: kTestSampleFrames frames of n x 100 (or `frames` of them).
inline fixtures::Bytes test_sample(int n, uint32_t frames = kTestSampleFrames) {
    return fixtures::wav_image(
        {22050, 1, 16,
         fixtures::pcm16_bytes(std::vector<int16_t>(frames, static_cast<int16_t>(n * 100)))});
}

inline std::vector<fixtures::Bytes> test_samples(int count = kTestSamples) {
    std::vector<fixtures::Bytes> images;
    for (int n = 1; n <= count; ++n) images.push_back(test_sample(n));
    return images;
}

class AudioMachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_root_ = dos_root();
        set_dos_root(dir_.path().c_str());
        init_address_space(32u * 1024 * 1024);
        clock_use_virtual(true);
        auto test_host = std::make_unique<TestHost>();
        host_ = test_host.get();
        install_host(std::move(test_host));
        record_synthesiser();
        reset_audio_state();
        game_flags = 0;
        capture_audio_log(&log_);
    }

    void TearDown() override {
        set_game_sound_bank(SOUND_BANK_RELEASE);
        shutdown_audio();
        AIL_shutdown();
        forget_fade_timer_and_chain();
        reset_audio_state();
        game_flags = 0;
        capture_audio_log(nullptr);
        audio_log_on = false;
        clear_machine_environment();
        release_all_memory();
        shutdown_host_backend();
        restore_synthesiser();
        clock_use_virtual(false);
        release_address_space();
        set_dos_root(previous_root_.c_str());
    }

    void write_sound_folder(const fixtures::Bytes& sound_dat) {
        dir_.write("sound/sound.dat", sound_dat);
        dir_.write("sound/DIG.INI", fixtures::sound_kit_ini("HOST.DIG"));
    }

    // The game's sound set-up: start-up, the sound bit, the bank.
    void start_game_sound(const AudioOptions& options = game_audio_options()) {
        start_sound(options);
    }

    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> out(2 * frames);
        kit_render(out.data(), frames);
        return out;
    }

    ScratchDir dir_;
    std::string previous_root_;
    TestHost* host_ = nullptr;
    std::string log_;
};

// Game sound up on the test samples.
class AudioTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        write_sound_folder(fixtures::single_bank_sound_dat(test_samples(), {1622, 822}));
        start_game_sound();
        ASSERT_TRUE(game_flags & GAME_FLAG_SOUND);
        ASSERT_EQ(sample_channel_count, 10);
    }

    int channel_index(const SampleChannel* c) const {
        return static_cast<int>(c - sample_channels);
    }
};
