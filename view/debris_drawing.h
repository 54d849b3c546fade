// Debris, rain and snow in the mission view.
#pragma once

#include <cstdint>

// Queues the flying debris of the frame.
void draw_debris();
void render_debris(uint16_t piece);  // DRAW_DEBRIS, a debris pool record
// The weather that falls between the depth buckets; called before every eighth bucket.
void draw_rain(int32_t bucket);
void draw_snow(int32_t bucket);
