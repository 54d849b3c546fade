// Two services over the sample channels. A fade moves a playing sample's volume towards a
// target, 20 steps a second on a kit timer, and may end the sample when it arrives. A chain
// plays up to eight samples of the whole SOUND.DAT bank one after another on a sample handle
// of its own, each started by the end of the one before.
#pragma once

#include <cstdint>

inline constexpr uint32_t kSampleFadeHz = 20;
inline constexpr int kChainLength = 8;

// Starts a fade on the first channel of that owner and id that is not done: target volume
// (capped at 127), speed 1..5 steps a tick (others give 3), end 1 = end the sample there.
void start_sample_fade(int32_t owner, int16_t id, int32_t target, uint8_t speed, uint8_t end);
// The fade timer's callback.
void step_sample_fades();
// Releases the fade timer and clears every channel's fade.
void stop_sample_fades();

// Queues the samples (numbers in the whole bank, 0 ends the chain) and starts the first.
void start_sample_chain(const int16_t (&samples)[kChainLength]);
// The chain handle's end-of-sample callback.
void play_next_chained_sample();
void stop_sample_chain();

// After the kit has shut down: the fade timer and the chain's handle are gone with it.
void forget_fade_timer_and_chain();
