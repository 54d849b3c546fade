// Stand-in until the front end is built: an empty frame.
#include "frontend/front_end.h"

void run_front_end() {}
