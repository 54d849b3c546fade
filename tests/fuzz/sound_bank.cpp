// Feeds damaged sound banks to the loaders: the sample cache's index and its reads, the
// samples played through the kit's mixer, and the whole-bank loaders of SOUND.DAT and
// MUSIC.DAT. Input: a mode byte, then either a whole file (mode bit 0) or edits of a good
// bank built here (two bytes of offset, one of value, each), so that even an empty corpus
// reaches deep. The game's console messages are dropped; the fuzzer's own reports stay.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_start_up.h"
#include "audio/audio_state.h"
#include "audio/kit/kit_mixer.h"
#include "audio/sample_cache.h"
#include "audio/sample_fades.h"
#include "audio/samples.h"
#include "audio/sound_banks.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/test/test_host.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/sound_bank_builder.h"

namespace {

using fixtures::BankFileSpec;
using fixtures::BankPartSpec;
using fixtures::Bytes;

constexpr int kMostSamplesPlayed = 40;
constexpr int32_t kCacheRoom = 64 * 1024;
constexpr uint32_t kFramesRendered = 300;

Bytes sample(int n, uint16_t channels, uint16_t bits) {
    Bytes sound(static_cast<size_t>(24 + n), static_cast<uint8_t>(n * 13));
    return fixtures::wav_image({static_cast<uint32_t>(8000 + 1000 * n), channels, bits, sound});
}

Bytes good_sound_bank() {
    BankFileSpec spec;
    spec.banks.assign(2, std::vector<std::optional<BankPartSpec>>(9));
    spec.banks[0][2] = BankPartSpec{{sample(1, 1, 16), sample(2, 2, 16), sample(3, 1, 8)}};
    spec.banks[0][6] = BankPartSpec{{sample(4, 1, 8)}};
    spec.banks[1][2] = BankPartSpec{{sample(5, 2, 8), sample(6, 1, 16)}, true, true};
    return fixtures::sound_dat_file(spec);
}

Bytes good_music_bank() {
    BankFileSpec spec;
    spec.banks.assign(1, std::vector<std::optional<BankPartSpec>>(4));
    spec.banks[0][0] = BankPartSpec{{fixtures::bytes_of("FORM one"), fixtures::bytes_of("two")}};
    spec.banks[0][3] = BankPartSpec{{fixtures::bytes_of("FORM w")}, true, false};
    return fixtures::music_dat_file(spec);
}

struct Machine {
    fixtures::FuzzFolder dir;
    Bytes sound = good_sound_bank();
    Bytes music = good_music_bank();
    Machine() {
        init_address_space(8u * 1024 * 1024);  // a size table asking for more is refused fast
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        dir.write("sound/DIG.INI", fixtures::sound_kit_ini("HOST.DIG"));
        dir.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.MDI"));
        dir.write("sound/sound.dat", sound);
        dir.write("sound/MUSIC.DAT", music);
        AudioOptions options{"Sound", "Sound", "Sound", 1622, 3, 10, 1, 1, 0, 0, 0, 1, 0, 0};
        init_audio(options);
        fixtures::require_set_up(digital_ready && SoundAble, "the sound kit did not start");
        // Every edited input starts from the good bank.
        for (uint16_t type : {1622, 822}) {
            fixtures::require_set_up(
                load_sample_bank_directory(reinterpret_cast<uint8_t*>(cache.data()), kCacheRoom,
                                           "sound/sound.dat", type) == 1,
                "the sound bank built here is refused");
            release_cached_samples();
        }
    }
    std::vector<uint32_t> cache = std::vector<uint32_t>(kCacheRoom / 4);
};

Bytes edited(const Bytes& good, const uint8_t* data, size_t size) {
    Bytes file = good;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = static_cast<size_t>(data[i] | data[i + 1] << 8);
        if (at < file.size()) file[at] = data[i + 2];
        if (at >= 0xFF00) file.resize(file.size() * (data[i + 2] + 1) / 256);
    }
    return file;
}

void play_every_sample(Machine& machine, uint8_t mode) {
    game_flags |= GAME_FLAG_SOUND;
    release_cached_samples();
    load_sample_bank_directory(reinterpret_cast<uint8_t*>(machine.cache.data()), kCacheRoom,
                               "sound/sound.dat", mode & 4 ? 822 : 1622);
    const int count = std::min(sample_entry_count, kMostSamplesPlayed);
    for (int16_t id = 1; id < count; ++id)
        play_sample(id, id, 127, id * 9 % 128, 100, static_cast<int8_t>(id % 3), SAMPLE_PLAY_NEW);
    std::vector<int16_t> frames(2 * kFramesRendered);
    kit_render(frames.data(), kFramesRendered);
    pin_playing_samples();
    stop_all_samples();
}

void load_whole_banks(uint8_t mode) {
    if (alloc_sound_bank_buffers(mode & 4 ? 822 : 1622) == 1) {
        SoundAble = 1;
        if (load_sound_bank(static_cast<uint8_t>(mode >> 4 & 1)) == 0) {
            start_sample_chain({1, 2, 3, 4, 5, 6, 7, 8});
            std::vector<int16_t> frames(2 * kFramesRendered);
            for (int i = 0; i < 4; ++i) {
                kit_render(frames.data(), kFramesRendered);
                host_pump();
            }
            stop_sample_chain();
        }
        SoundAble = 1;
    }
    free_sound_bank_buffers();
    music_bank_letter = mode & 8 ? 'w' : 'g';
    if (alloc_music_bank_buffers() == 1) {
        music_ready = MusicAble = 1;
        load_music_bank(static_cast<uint16_t>(mode >> 5 & 1));
    }
    free_music_bank_buffers();
}

}  // namespace

// Game messages would flood the run: the console's error stream is closed unless asked for.
QUIET_FUZZ_TARGET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine machine;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const bool music = (mode & 2) != 0;
    const Bytes& good = music ? machine.music : machine.sound;
    const Bytes file = mode & 1 ? Bytes(data + 1, data + size) : edited(good, data + 1, size - 1);
    machine.dir.write(music ? "sound/MUSIC.DAT" : "sound/sound.dat", file);
    if (!music) play_every_sample(machine, mode);
    load_whole_banks(mode);
    machine.dir.write(music ? "sound/MUSIC.DAT" : "sound/sound.dat", good);
    return 0;
}
