// Which way a wandering road car leaves a node: a random link, with detour links taken only
// now and then (never three in a row), and never into a dead end of detours.
#pragma once

#include <cstdint>

struct Thing;

// The link slot the car takes at the node (a node ref).
int32_t choose_wander_exit(Thing* car, int32_t node_ref);
// 1 when the road goes on beyond the link: a bridge, a node with a plain link, or the node
// behind that node's last detour link having one.
int32_t has_onward_link(int32_t link);
