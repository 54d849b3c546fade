// Stand-in until the sample cache is built.
#include "audio/sample_cache.h"

void pin_playing_samples() {}
