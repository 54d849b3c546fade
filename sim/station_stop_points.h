// Where a vehicle sent onto a stopping place of the road stops. Such a place is a chain of
// building pieces of kind 21, the bridge pieces, whose end pieces meet road nodes: a vehicle
// ordered onto one of its faces makes for the end of the chain nearer to it rather than for the
// point given, as a car cannot stop on the span.
#pragma once

#include <cstdint>

struct Thing;

// The building piece that owns the quad face (a negative face reference) when it is a station
// piece; null for a triangle, face 0 or any other owner.
const Thing* station_of_face(int32_t face);

// When the face is a quad of a station: the position (map units) of the first or the last piece
// of its chain, whichever lies nearer the vehicle, and true. Otherwise x and z are left alone.
bool train_stop_point(int32_t face, const Thing& vehicle, int32_t& x, int32_t& z);
