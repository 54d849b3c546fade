// The screen-space pieces that weapon fire and energy effects are drawn from: a glowing disc
// of translucent wedges, a translucent beam quad that chains segment by segment, a jagged
// lightning line, a bowed spark arc and a glow square that re-shades the background. Each
// fills this frame's pools and queues draw-list entries; nothing here draws or changes the
// world.
#pragma once

#include <cstdint>

#include "shell/world_store_records.h"

struct SimpleThing;

// A point of the map: x and z in map units, y a height as each caller says.
struct MapPoint {
    int32_t x, y, z;
};

// A disc at a screen point, bright (centre level) in the middle and dim (rim level) at its
// rim, in the bucket given.
void draw_screen_disc(int32_t sx, int32_t sy, int32_t radius, uint8_t colour, uint16_t rim,
                      uint16_t centre, int32_t bucket);
// The same at a projected map point (y in map units), in the bucket of its depth.
void draw_disc_at(MapPoint at, int32_t radius, uint8_t colour, uint16_t rim, uint16_t centre);

// One translucent quad of a beam from (x1, y1) to (x2, y2), half-widths w1 and w2 at its ends;
// a continued quad starts at the last end edge made. The quad (in special_object_faces4), or
// null when none was made.
ObjectFace4* queue_beam_quad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w1, int32_t w2,
                             uint8_t colour, int32_t bucket, bool continued);

// A line of lightning between two screen points with their depths, of short lines that jitter
// every frame; an arc thing with bit 13 of its flags makes it steady. `code` chooses colour,
// shade and thickness.
void draw_jagged_line(int32_t x1, int32_t y1, int32_t d1, int32_t x2, int32_t y2, int32_t d2,
                      const SimpleThing* thing, int32_t code);

// A white arc of 3D lines bowed between two map points (heights in map units).
void draw_spark_arc(MapPoint from, MapPoint to);

// A square of half size r that re-shades the background through the glow texels; the height is
// in view height units.
void draw_glow(int32_t x, int32_t y8, int32_t z, int32_t r);

// A map point (height in map units) projected the overlays' way: its screen position, depth and
// clip flags.
struct OverlayPoint {
    int32_t x, y, depth;
    uint8_t clip;
};
OverlayPoint project_overlay_point(MapPoint at);
// The same for a height already in view height units.
OverlayPoint project_overlay_point8(int32_t x, int32_t y8, int32_t z);
