// Stand-in until people's animations are built: a person keeps its frame.
#include "sim/person_frames.h"

void start_person_anim(Thing*, uint8_t) {}
