// The navigation state that belongs to the shared world: the walking meshes (their table and
// arrays, whose edge flags and kinds change when triangles are blocked), the route store and
// the road network.
#pragma once

void register_nav_world_state();
