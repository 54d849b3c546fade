// The turn of one person: a fixed frame of chores (protect recalls, timers, panic, shoves,
// conditions that pre-empt the state, the script's re-evaluation, weapon use), then its
// state's handler, then its light.
#pragma once

struct Thing;

void update_person(Thing* person);
