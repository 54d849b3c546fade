// Stand-in until the sound code is built: nothing plays.
#include "audio/samples.h"

void play_sample(int32_t, uint16_t, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t) {}
void stop_sample(int32_t, uint16_t) {}
void stop_all_samples() {}
