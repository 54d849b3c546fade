// Debris thrown by blasts and falling buildings.
#pragma once

// Empties the debris pool; once at start-up.
void init_debris_pool();
