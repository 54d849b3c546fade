// A cue from outside the program: the signal SIGUSR1 (kill -USR1 with the program's number).
// A maintainer's input script can time its input on it (game/input_script.h), so that a run
// gives that input once something outside the game has happened, whenever that is: another
// program's station has joined this one's session, say.
#pragma once

// From now on the program takes SIGUSR1 for a cue; before, the signal ends it, as it ends any
// program that does not take it.
void listen_for_outside_cue();
// Whether a cue came since listening began; the listening stops with forget.
bool outside_cue_given();
void forget_outside_cue();
