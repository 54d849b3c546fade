// The host's audio output: one stream of interleaved stereo signed 16-bit frames that the host
// pulls from a render function on its own audio thread. The render function is the sound
// kit's mixer, the only game code that ever runs on that thread; it guards its state with its
// own lock.
#pragma once

#include <cstdint>
#include <string>

// The highest sample rate a sound file, sample or film may ask for.
inline constexpr uint32_t kHighestSampleRate = 192000;

using AudioRender = void (*)(int16_t* frames, uint32_t frame_count);

// Opens the output at the rate in Hz; false, with the reason, when the host has no audio
// device. An output already open is closed first.
bool open_audio_output(uint32_t rate, AudioRender render, std::string* why);
void close_audio_output();
