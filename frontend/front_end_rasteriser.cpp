// The beams of the opening animations are triangles of the 3D view's rasteriser, drawn into
// the front end's back buffer through the shade and translucency tables.
#include "frontend/front_end_background.h"
#include "view/raster_target.h"

void aim_rasteriser_at_front_end() {
    aim_poly_target_at_back_buffer(nullptr);
    set_poly_colour_tables(front_end_colour_tables());
}
