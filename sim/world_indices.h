// Checked accessors for the indices that a level file or a command packet hands the world: a
// command of the script table, a Thing or SimpleThing, a group, a weapon number. Such an index
// may be anything, so every use of one goes through these: a bad index reads as "none" and
// the first bad index of each kind is reported on the console.
#pragma once

#include <cstdint>

struct Command;
struct Thing;
struct SimpleThing;

// kScriptCut counts the turns a script was cut short for running on without waiting.
enum class WorldIndexKind : uint8_t {
    kCommand,
    kThing,
    kSimpleThing,
    kGroup,
    kWeapon,
    kScriptCut,
    kCount
};

// The command at `index`, or null for 0 (none) and for an index past the command table.
Command* checked_command(int32_t index);
// Thing 1 to 999, or null for 0 (none) and anything else.
Thing* checked_thing(int32_t index);
// SimpleThing -1 to -1499, or null for 0 (none) and anything else.
SimpleThing* checked_simple_thing(int32_t index);
// Whether a group number names one of the 32 groups (0 to 31).
bool checked_group(int32_t group);
// Whether a weapon number names a row of the weapon tables (1 to 32); weapon 0 is none and
// gives false without a report.
bool checked_weapon(int32_t weapon);

// A person's script ran through more commands in one turn than any script that waits can:
// it loops (through `next`, LOOP or SKIP links) without a command that takes time.
void report_script_cut(int32_t person, int32_t command);

// How many bad indices of a kind have been met since the last reset (for tests and the log).
uint32_t bad_index_count(WorldIndexKind kind);
// Forgets the counts, so that the next bad index of each kind is reported again.
void reset_bad_index_reports();
// Whether the reports are printed (the default); fuzz targets turn them off.
void show_bad_index_reports(bool shown);
