// The opcodes of the mission scripts, one handler each, and the small pieces of a person's
// set-up that several of them share. Only the command interpreter calls these.
#pragma once

#include <cstdint>

struct Command;
struct Thing;

enum class CommandStep : uint8_t {
    kDone,      // the command has set the person up (or done nothing); the turn's script ends
    kContinue,  // `comcur` moved on: the next command runs in the same turn
};

// Runs the command `index` (the person's current one) on the person.
CommandStep run_command_opcode(Thing* person, Command& command, uint16_t index);

// The person fights the Thing: ST_KILL_PERSON with the reach of its weapon.
void start_kill(Thing* person, int16_t target);
