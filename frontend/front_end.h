// The menu screens between missions, one frame at a time.
#pragma once

void run_front_end();
