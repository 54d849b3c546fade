// The stars of the sky map: the same field of points every frame, drifting with the turns.
#pragma once

void draw_sky_points();
