// The world's turn: every Thing and SimpleThing of the level updated once.
#pragma once

void update_world();
