#include <cstring>
#include <string>

#include "platform/sdl/sdl_internal.h"

namespace {

// Frames per pull of the device: about 23 ms at the kit's rate of 22050 Hz.
constexpr Uint16 kDeviceFrames = 512;

bool subsystem_up = false;
SDL_AudioDeviceID device = 0;
AudioRender device_render = nullptr;

void SDLCALL pull_frames(void*, Uint8* stream, int length) {
    device_render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

// SDL's dummy driver takes the sound and plays it nowhere: that is no device.
bool start_subsystem(std::string& why) {
    if (!subsystem_up) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no audio device (") + SDL_GetError() + ")";
            return false;
        }
        subsystem_up = true;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        why = "no audio device (SDL's audio driver is \"dummy\")";
        return false;
    }
    return true;
}

}  // namespace

bool sdl_audio_open(uint32_t rate, AudioRender render, std::string& why) {
    sdl_audio_close();
    if (!start_subsystem(why)) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = pull_frames;
    device_render = render;
    // No changes allowed: SDL converts our format to the device's.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        why = std::string("the audio device could not be opened (") + SDL_GetError() + ")";
        device_render = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sdl_audio_close() {
    if (device != 0) SDL_CloseAudioDevice(device);  // waits for a pull under way
    device = 0;
    device_render = nullptr;
}

void sdl_audio_attach() {}

void sdl_audio_detach() {
    sdl_audio_close();
    if (subsystem_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_up = false;
}
