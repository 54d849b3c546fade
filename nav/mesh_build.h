// Building whole meshes: the framed empty mesh, rectangles of a kind, a mesh from a map of
// kinds, legalising, and preparing the stored meshes' edge flags. Map units throughout.
//
// To build a map's meshes (as the demo-data maker does):
//   start_mesh(1, capacity);  then insert_rectangle / build_mesh_from_kind_map /
//   insert_wall_segment; legalise_triangulation();
//   start_mesh(2, capacity);  ... the vehicles' mesh likewise;
//   triangulation_select(1); prepare_mesh_edges();
// and write the table with write_mesh_section (nav/mesh_section.h).
#pragma once

#include <cstdint>

inline constexpr int32_t kFrameLow = -3840;
inline constexpr int32_t kFrameHigh = 37120;
inline constexpr int32_t kKindMapColumns = 256;
inline constexpr int32_t kKindMapRows = 256;
inline constexpr int32_t kKindMapScale = 128;  // map units per byte of the kind map

// Gives slot id arrays for capacity triangles, makes it current and resets it to the framed
// empty mesh. False when the arrays cannot be had.
bool start_mesh(int32_t id, int32_t capacity);
bool init_framed_triangulation();
bool insert_frame_square();
// Inserts the rectangle's corners and sides and gives the triangles inside it the kind;
// false when a corner or side could not be inserted, or for the kind 255 of free triangles.
bool insert_rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind);
void set_kind_in_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t kind);
// Covers columns x0 to x1 - 1 and rows y0 to y1 - 1 of a 256 x 256 map of kind bytes (one a
// half cell) with rectangles of uniform kind; false when an insertion failed.
bool build_mesh_from_kind_map(const uint8_t* map, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Flips, pass after pass, every open edge between triangles of one kind to the shorter
// diagonal.
void legalise_triangulation();
int32_t is_flip_shorter(int32_t t, int32_t e);
// Closes the sides of half a cell or less.
void close_short_edges();
// Closes the edges of blocked and border triangles of the people's mesh (slot 1) and makes
// the border triangles of the vehicles' mesh (slot 2) barriers.
void prepare_mesh_edges();
