// A person's animation: its kind's first animation number for each animation kind, one
// animation per facing, the frame stepped on by the game speed.
#pragma once

#include <cstdint>

struct Thing;

// The first frame of the person's current animation in the facing.
uint16_t first_frame_facing(const Thing& person, uint8_t facing);
// Animation kind `kind` from its first frame in the person's facing.
void start_person_anim(Thing* person, uint8_t kind);
// Turns the person to the facing (0 to 7); the frame keeps its place in the walking cycle.
void turn_person(Thing* person, uint8_t facing);
// frame_timer falls by the game speed; when it goes below 0 it is reloaded from frame_period
// and the frame moves on to the next of its chain.
void advance_person_frame(Thing* person);
