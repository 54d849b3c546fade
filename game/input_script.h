// The input script a maintainer gives with GAME_INPUT_SCRIPT=FILE: input timed by game turn,
// fed through the emulated keyboard and mouse so that it takes the same way into the game as
// a player's. One entry a line, the turns in order; a '#' starts a comment:
//
//   <turn> key down <name>        <turn> key up <name>      (names as A, F1, ENTER, LEFT_SHIFT)
//   <turn> mouse move <x> <y>     the pointer to that point of the screen
//   <turn> mouse down left|right|middle, <turn> mouse up left|right|middle
//   <turn> shot                   the game's own screenshot of that turn, into c:\tmp
//   <turn> quit                   ends the game as closing its window does
//   wait <frame> <entry>          any entry above, timed on the frames the links' waits show
//   back <frame> <entry>          any entry above, timed on the front end's frames since the
//                                 last mission ended
//   cue <frame> <entry>           any entry above, timed on the frames since the program was
//                                 cued from outside (platform/outside_cue.h: SIGUSR1)
//
// An entry is played in the first pass of the frame loop whose game turn has reached it. While
// a loop holds the frame loop up (the pause panel, a film, the end sequence), each frame it
// shows counts as a turn of the script's clock, so that a script can close the panel it opened,
// skip a film or leave the end sequence; a loop that counts game turns itself (the credits)
// is not counted twice. Screenshots due in such a frame show that frame. The waits of the
// network links (the search for a session, the wait for the others to begin) hold the script's
// clock still: their frames count on a clock of their own, from the first wait of the run, on
// which the entries that start with "wait" are timed (their frames in order among themselves).
// A script can so give up a wait whose length it cannot know. A mission's end (the front
// end shown again, after a mission or a network game) starts a third clock, on which the
// entries that start with "back" are timed (in order among themselves): it counts the front
// end's passes from 0 at each such end, so that a script can read the debrief of a mission
// whose last turn it cannot know (a network game its host left) and leave it. A cue from
// outside starts a fourth clock, on which the entries that start with "cue" are timed: it
// counts the frames from the first after the cue on, as the turns' clock does (the frame loop's
// passes and the frames of the loops that hold it up; the links' waits hold it still), but no
// mission's start sets it back, so that a script can wait for something only the world
// outside the program sees (another station in its session) and go on from there, into the
// mission that follows. A script with such entries takes the cue from its loading on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum InputScriptAction : uint8_t {
    SCRIPT_KEY_DOWN,
    SCRIPT_KEY_UP,
    SCRIPT_MOUSE_MOVE,
    SCRIPT_MOUSE_DOWN,
    SCRIPT_MOUSE_UP,
    SCRIPT_SHOT,
    SCRIPT_QUIT,
};

// The clock an entry is timed on.
enum InputScriptClock : uint8_t {
    SCRIPT_CLOCK_TURNS,      // the game's turns
    SCRIPT_CLOCK_WAITS,      // the frames of the links' waits
    SCRIPT_CLOCK_FRONT_END,  // the front end's frames since the last mission ended
    SCRIPT_CLOCK_CUE,        // the frames since the cue from outside
    SCRIPT_CLOCKS
};

struct InputScriptEntry {
    uint32_t turn;  // or the frame of the entry's clock
    InputScriptAction action;
    int32_t a, b;  // the key code or the button; the point of a move
    InputScriptClock clock;
};

// The entries of a script's text, or an empty list with `error` saying which line is wrong
// and why.
std::vector<InputScriptEntry> parse_input_script(const std::string& text, std::string& error);

// Reads the script file; false with `error` set when it cannot be read or is not a script.
// A loaded script holds the host's held-frame hook (platform/host.h) until it is cleared.
bool load_input_script(const char* path, std::string& error);
void clear_input_script();
// Feeds the keys, buttons and moves that have come due, and a due quit; once a pass, after the
// host's events.
void feed_scripted_input();
// Takes the screenshots that have come due; once a pass, when the frame has been drawn.
void take_scripted_shots();
// A frame of a loop that holds the frame loop up has been shown: its due screenshots are taken
// (in the colours on the screen), the clock counts it unless the game turn moved since the
// last feed, and the input now due is fed.
void script_held_frame();
// A frame of a wait of the links has been shown: its due screenshots are taken, the waits'
// clock counts it and the input due on that clock is fed.
void script_wait_frame();
