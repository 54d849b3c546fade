// Stand-in until streamed sound is built: nothing is set up.
#include "audio/sound_stream.h"

void init_sound_stream() {}
void shutdown_sound_stream() {}
