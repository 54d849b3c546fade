// Feeds the settings reader arbitrary files of any length: what it takes must stay in range
// (volumes within their scale) and it must never read past what it was given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/player_options.h"
#include "shell/player_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t count = size < kSettingsFileSize ? size : kSettingsFileSize;
    auto bytes = std::make_unique<uint8_t[]>(count ? count : 1);
    std::memcpy(bytes.get(), data, count);
    take_settings_bytes(bytes.get(), static_cast<uint32_t>(count));
    if (sound_volume > kVolumeLargest || music_volume > kVolumeLargest ||
        cd_volume > kVolumeLargest)
        std::abort();
    uint8_t written[kSettingsFileSize];
    make_settings_bytes(written);
    return 0;
}
