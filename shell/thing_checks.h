// Questions about a Thing's kind that every subsystem asks.
#pragma once

#include "shell/thing_flags.h"
#include "shell/thing_records.h"

// People come in two Thing types; both walk, fight and die alike.
inline bool is_person(const Thing& t) {
    return t.type == THING_TYPE_PERSON || t.type == THING_TYPE_PERSON_ALT;
}

inline bool is_player_agent(const Thing& p) {
    return (p.flags & THING_FLAG_PLAYER_AGENT) != 0;
}
