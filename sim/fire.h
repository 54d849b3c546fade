// Fires and the flames they spread.
#pragma once

// Empties the pool of flames; once at start-up.
void init_fire_pool();
