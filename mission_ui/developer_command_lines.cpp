/*
 * Turns one level command into a readable line of text. print_command_line checks the command
 * number, finds the text for its opcode, writes prefixes for the command's flags and hands over to
 * format_text. That cuts the text into pieces of at most one conversion, and append formats each
 * piece with the value the table names for it, which number_of or developer_weapon_name reads from
 * the command. The level data is only read; the caller's buffer is the one thing written. The name
 * lookups for states, weapons and things also work on their own.
 */
#include "mission_ui/developer_command_lines.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/thing_pools.h"

namespace {

// What a %d or %s of a command's text shows.
enum Value : uint8_t { NONE, ID, ITEM_ID, WEAPON, TARGET, COUNT, X, Y, Z, TIME };

// One opcode's wording and the values that fill it. The order of the values must follow the order
// of the conversions in the text.
struct CommandText {
    uint8_t opcode;
    const char* text;
    // Entries left out of a row become NONE, because NONE is the enumerator with value 0.
    Value values[4];
};

// A %s may be paired only with WEAPON and a %d only with the other values, since append picks the
// argument's type from the value and the compiler cannot check it. A text can have at most four
// conversions, and %% cannot be used, because format_text takes each percent sign as the start of
// a new one.
constexpr CommandText kTexts[] = {
    {2, "GO TO POINT X%d Y%d Z%d", {X, Y, Z}},
    {3, "GO TO PERSON %d", {ID}},
    {4, "KILL PERSON %d", {ID}},
    {5, "KILL %d MEM GROUP %d", {COUNT, TARGET}},
    {6, "KILL ALL GROUP %d", {TARGET}},
    {7, "PERSUADE PERSON %d", {ID}},
    {8, "PERSUADE %d Mem G %d", {COUNT, TARGET}},
    {9, "PERSUADE All G %d", {TARGET}},
    {10, "BLOCK PERSON %d", {ID}},
    {11, "SCARE PERSON %d", {ID}},
    {12, "FOLLOW PERSON %d", {ID}},
    {13, "SUPPORT PERSON %d", {ID}},
    {14, "PROTECT PERSON %d idx %d", {ID, TARGET}},
    {15, "HIDE", {}},
    {16, "GET ITEM %d", {ITEM_ID}},
    {17, "USE WEAPON %s", {WEAPON}},
    {18, "DROP SPEC ITEM %d", {ITEM_ID}},
    {19, "AVOID PERSON %d", {ID}},
    {20, "WAND AVOID GROUP %d", {TARGET}},
    {21, "DESTROY BUILDING %d", {TARGET}},
    {22, "", {}},
    {23, "USE VEHICLE %d", {ID}},
    {24, "EXIT VEHICLE", {}},
    {25, "CATCH TRAIN %d", {TARGET}},
    {26, "OPEN DOME %d", {TARGET}},
    {27, "CLOSE DOME %d", {TARGET}},
    {28, "DROP WEAPON %s", {WEAPON}},
    {29, "CATCH FERRY %d", {TARGET}},
    {30, "EXIT FERRY %d", {TARGET}},
    {31, "PING EXIST", {}},
    {32, "GOTOPOINT FACE %d X%d Z%d", {TARGET, X, Z}},
    {33, "SELF_DESTRUCT", {}},
    {34, "PROTECT MEM G %d", {TARGET}},
    {35, "RUN TO POINT X%d Z%d", {X, Z}},
    {36, "KILL EVERYONE", {}},
    {37, "GUARD OFF", {}},
    {38, "Execute Coms (plyr)", {}},
    {51, "WAIT P/V DEAD %d", {ID}},
    {52, "WAIT %d MEM G DEAD %d", {COUNT, TARGET}},
    {53, "WAIT ALL G DEAD %d", {TARGET}},
    {54, "WAIT P/V/I NEAR %d", {ID}},
    {55, "WAIT %d MEM G %d NEAR ", {COUNT, TARGET}},
    {56, "WAIT ALL G %d NEAR ", {TARGET}},
    {57, "WAIT P/V/I ARRIVES %d X%d Y%d Z%d", {ID, X, Y, Z}},
    {58, "WAIT %d MEM G ARRIVE %d", {COUNT, TARGET}},
    {59, "WAIT ALL G ARRIVE %d", {TARGET}},
    {60, "WAIT P PERSUADED %d", {ID}},
    {61, "WAIT %d MEM G PERSUADED %d", {COUNT, TARGET}},
    {62, "WAIT ALL G PERSUADED %d", {TARGET}},
    {63, "WAIT MISSION SUCC %d", {TARGET}},
    {64, "WAIT MISSION FAIL %d", {TARGET}},
    {65, "WAIT MISSION START %d", {TARGET}},
    {66, "WAIT OBJECT DESTROYED %d X%d Y%d Z%d", {TARGET, X, Y, Z}},
    {67, "WAIT TIME %d", {TIME}},
    {71, "WAND P/V DEAD %d", {ID}},
    {72, "WAND %d MEM G %d DEAD ", {COUNT, TARGET}},
    {73, "WAND ALL G DEAD %d", {TARGET}},
    {74, "WAND P/V/I NEAR %d", {ID}},
    {75, "WAND %d MEM G %d NEAR ", {COUNT, TARGET}},
    {76, "WAND ALL G %d NEAR ", {TARGET}},
    {77, "WAND P/V/I ARRIVES %d X%d Y%d Z%d", {ID, X, Y, Z}},
    {78, "WAND %d MEM G ARRIVE %d", {COUNT, TARGET}},
    {79, "WAND ALL G ARRIVE %d", {TARGET}},
    {80, "WAND P PERSUADED %d", {ID}},
    {81, "WAND %d MEM G PERSUADED %d", {COUNT, TARGET}},
    {82, "WAND ALL G PERSUADED %d", {TARGET}},
    {83, "WAND MISSION SUCC %d", {TARGET}},
    {84, "WAND MISSION FAIL %d", {TARGET}},
    {85, "WAND MISSION START %d", {TARGET}},
    {86, "WAND OBJECT DESTROYED %d X%d Y%d Z%d", {TARGET, X, Y, Z}},
    {87, "WAND TIME %d", {TIME}},
    {110, "LOOP COM %d", {TARGET}},
    {111, "UNTIL P/V DEAD %d", {ID}},
    {112, "UNTIL %d MEM G DEAD %d", {COUNT, TARGET}},
    {113, "UNTIL ALL G DEAD %d", {TARGET}},
    {114, "UNTIL P/V/I NEAR %d", {ID}},
    {115, "UNTIL %d MEM G %d NEAR ", {COUNT, TARGET}},
    {116, "UNTIL ALL G %d NEAR ", {TARGET}},
    {117, "UNTIL P/V/I ARRIVES %d X%d Y%d Z%d", {ID, X, Y, Z}},
    {118, "UNTIL %d MEM G ARRIVE %d", {COUNT, TARGET}},
    {119, "UNTIL ALL G ARRIVE %d", {TARGET}},
    {120, "UNTIL P PERSUADED %d", {ID}},
    {121, "UNTIL %d MEM G PERSUADED %d", {COUNT, TARGET}},
    {122, "UNTIL ALL G PERSUADED %d", {TARGET}},
    {123, "UNTIL MISSION SUCC %d", {TARGET}},
    {124, "UNTIL MISSION FAIL %d", {TARGET}},
    {125, "UNTIL MISSION START %d", {TARGET}},
    {126, "UNTIL OBJECT DESTROYED %d X%d Y%d Z%d", {TARGET, X, Y, Z}},
    {127, "UNTIL TIME %d", {TIME}},
    {128, "WAIT OBJ:-", {}},
    {129, "WAND OBJ:-", {}},
    {130, "UNTIL OBJ:-", {}},
    {131, "WITHIN AREA X%d Y%d Z%d", {X, Y, Z}},
    {132, "WITHIN OFF", {}},
    {133, "LOCK BUILD %d", {TARGET}},
    {134, "UNLOCK BUILD %d", {TARGET}},
    {135, "SELECT WEAPON %s ", {WEAPON}},
    {136, "HARD AS AGENT", {}},
    {137, "UNTIL G %d NOT SEEN", {TARGET}},
    {138, "start danger music", {}},
    {139, "PING P/V %d", {ID}},
    {140, "CAMERA TRACK %d", {ID}},
    {141, "UNTRUCE GROUP %d", {TARGET}},
    {142, "PLAY SAMPLE %d", {TARGET}},
    {143, "IGNORE ENEMIES", {}},
};

// Indexed by weapon number, so the order is fixed. Entry 0 only fills the place of "no weapon",
// for which developer_weapon_name returns "?". Names carry their own leading space.
constexpr const char* kWeaponNames[] = {
    "",
    " Uzi",
    " Minigun",
    " Laser",
    " Electric Laser",
    " RAP",
    " Nuclear Grenade",
    " Persuadertron",
    " Flamer",
    " Hand2Hand Taser",
    " Crazy Gas",
    " Knockout Gas",
    " Electric Mine",
    " Explosive Mine",
    " ***Napalm Mine",
    " Long Range",
    " Air Strike",
    " Beam",
    " Razor Wire",
    " Sonic Blast",
    " Q DEVASTATOR",
    " PERSUADERTRON2",
    " Stasis Field",
    " Energy Shield",
    " Soul Gun",
    " Time Gun",
    " Cerebus IFF",
    " medi 1",
    " medi 2",
    " EXPLODE Wire",
    " Clone Shield",
};

// Indexed by state number, 0 to 57; a new name can only go at the end without shifting the others.
constexpr const char* kStateNames[] = {
    "",
    " GOTO POINT",
    " BOMB BUILDING",
    " WANDER",
    " EXPLODE EFFECT",
    " WAIT",
    " AGENT DEFENSIVE",
    " PICKUP ITEM",
    " DROP ITEM",
    " SHOOT PERSON WITH BGUN",
    " SHOOT BGUN AT",
    " DIE",
    " DIEING",
    " DEAD",
    " INIT SAVE VICTIM",
    " SAVE VICTIM",
    " GOTO PERSON",
    " WAIT P DEAD",
    " WAIT ALL G DEAD",
    " WAIT MEM G DEAD",
    " WAIT P NEAR",
    " WAIT MEM G NEAR",
    " WAIT P ARRIVES",
    " WAIT MEM G ARRIVES",
    " WAIT TIME",
    " DEFINE ROUTE",
    " UNUSED",
    " KILL PERSON",
    " BLOCK PERSON",
    " SCARE PERSON",
    " USE ITEM",
    " STATIONARY SHOT",
    " RECOIL HIT",
    " V PARKED",
    " V DRIVEN",
    " GOTO POINT REL",
    " PERSON BURNING",
    " IN VEHICLE",
    " DRIVING VEHICLE",
    " V GOTO POINT FLY",
    " PERSUADE PERSON",
    " FOLLOW PERSON",
    " SUPPORT PERSON",
    " PROTECT PERSON",
    " GET ITEM",
    " USE VEHICLE",
    " USE VEHICLE TO POINT",
    " WAIT VEHICLE",
    " GOTO VEHICLE",
    " CATCH TRAIN",
    " WAIT TRAIN",
    " DESTROY BUILDING",
    " WANDER DRIVE",
    " GO PLANT MINE",
    " WAIT TO EXIT VEHICLE",
    " CATCH FERRY",
    " EXIT FERRY",
    " AVOID GROUP",
};

// Searches by opcode because the numbers have gaps, such as 38 to 51 and 87 to 110, so a row's
// position is not its opcode. Null means the opcode has no text.
const CommandText* text_of(uint8_t opcode) {
    for (const CommandText& t : kTexts)
        if (t.opcode == opcode) return &t;
    return nullptr;
}

// Gives 0 for an index outside the simple things, so a bad target still prints a number.
uint16_t simple_thing_id(int32_t index) {
    return is_simple_thing_index(index) ? simple_thing_at(index)->word_58 : 0;
}

// ID and TARGET both start from c.target: ID looks up the number stored in the thing, TARGET shows
// the raw field. Opcode 14 prints the two side by side. WEAPON and NONE are dealt with in append
// and would give 0 here.
int32_t number_of(const Command& c, Value v) {
    switch (v) {
        case ID:
            return thing_id(c.target);
        case ITEM_ID:
            return simple_thing_id(c.target);
        case TARGET:
            return c.target;
        case COUNT:
            return c.count;
        case X:
            return c.x;
        case Y:
            return c.y;
        case Z:
            return c.z;
        case TIME:
            return c.time;
        default:
            return 0;
    }
}

// Appends one value's conversion of the text, up to the next conversion, to out.
void append(char* out, size_t size, const char* format, size_t length, const Command& c, Value v) {
    // snprintf needs a zero-terminated format, and the piece is a stretch in the middle of a
    // longer text, so it is copied out first. Anything beyond 159 characters is cut.
    char piece[160];
    const size_t n = length < sizeof piece - 1 ? length : sizeof piece - 1;
    std::memcpy(piece, format, n);
    piece[n] = 0;
    const size_t used = std::strlen(out);
    // Keeps size - used from wrapping round to a huge unsigned length.
    if (used >= size) return;
    // The value decides the argument's type: a string for WEAPON, an integer for the rest. Opcode
    // 17 with target 3 thus gives "USE WEAPON" followed by " Laser".
    if (v == WEAPON) {
        std::snprintf(out + used, size - used, piece, developer_weapon_name(c.target));
    } else if (v == NONE) {
        // Text without a value is passed as an argument and not as the format, so a percent sign
        // in it is printed as it stands and reads no missing argument.
        std::snprintf(out + used, size - used, "%s", piece);
    } else {
        std::snprintf(out + used, size - used, piece, number_of(c, v));
    }
}

// The text with its values: each piece of the text holds at most one conversion, so each is
// formatted with its own value and the types always match.
void format_text(char* out, size_t size, const CommandText& t, const Command& c) {
    const char* p = t.text;
    for (int k = 0; *p; ++k) {
        const char* conversion = std::strchr(p, '%');
        // A piece runs up to the next percent sign, so it takes the plain text on both sides of
        // its conversion. "KILL %d MEM GROUP %d" splits into the 18 characters "KILL %d MEM GROUP
        // " and then "%d"; with count 3 and target 12 the line reads "KILL 3 MEM GROUP 12".
        const char* next = conversion ? std::strchr(conversion + 1, '%') : nullptr;
        const size_t length = next ? static_cast<size_t>(next - p) : std::strlen(p);
        // k counts pieces and values in step. A piece without a conversion, or one past the
        // fourth, gets NONE and is copied as plain text.
        append(out, size, p, length, c, conversion && k < 4 ? t.values[k] : NONE);
        p += length;
    }
}

}  // namespace

// An unknown state gives an empty string, where an unknown weapon gives "?". Neither lookup
// returns null, so the results can go straight to a %s.
const char* thing_state_name(uint16_t state) {
    return state < std::size(kStateNames) ? kStateNames[state] : "";
}

const char* developer_weapon_name(int32_t weapon) {
    // The cast keeps the comparison signed; weapon numbers 1 to 30 have names.
    return weapon >= 1 && weapon < static_cast<int32_t>(std::size(kWeaponNames))
               ? kWeaponNames[weapon]
               : "?";
}

// Things are tried first, then simple things; an index in neither range gives 0.
uint16_t thing_id(int32_t index) {
    if (is_thing_index(index)) return thing_at(index)->serial;
    return simple_thing_id(index);
}

// Returns 1 when a line was written, even if it was cut to fit the buffer. As an example, command
// 12 with flag 0x01, kCommandUntil and kCommandInvert set, opcode 4 and a target whose id is 7
// gives "12 U !!!KILL PERSON 7".
int32_t print_command_line(char* buffer, size_t size, uint16_t command, int32_t mode) {
    // These two cases return before the buffer is touched, so its old contents remain. The later
    // failures leave an empty string.
    if (mode == 1 || size == 0) return 0;
    buffer[0] = 0;
    // Command number 0 counts as no command, so entry 0 of the array is never printed.
    if (!commands || command == 0 || command >= command_count) return 0;
    const Command& c = commands[command];
    const CommandText* t = text_of(c.opcode);
    // Checked before the prefixes are written, so that an opcode without text does not leave a
    // lone prefix behind.
    if (!t) return 0;
    // This one writes from the start of the buffer while the other prefixes append, so it has to
    // come first.
    if (c.flags & 0x01) std::snprintf(buffer, size, "%d ", command);
    // The bound is the room left less one, because strncat adds its terminating zero on top of the
    // count it is given.
    if (c.flags & kCommandUntil) std::strncat(buffer, "U ", size - std::strlen(buffer) - 1);
    if (c.flags & kCommandCondition) std::strncat(buffer, "IU ", size - std::strlen(buffer) - 1);
    if (c.flags & kCommandInvert) std::strncat(buffer, "!!!", size - std::strlen(buffer) - 1);
    format_text(buffer, size, *t, c);
    return 1;
}
