// The cache of sound samples loaded on demand.
#pragma once

// Once a frame: pins the cached samples still playing and compacts the cache a step.
void pin_playing_samples();
