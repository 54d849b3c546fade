// The opcodes of the mission scripts' Commands. The WAIT (51 to 67), WAND (71 to 87) and
// UNTIL (111 to 127) opcodes of one condition family test the same thing: WAND is WAIT + 20,
// UNTIL is WAIT + 60.
#pragma once

#include <cstdint>

// A time of this many turns or more, in the time conditions and COM_PAUSE, never comes.
inline constexpr int16_t kCommandTimeNever = 9999;

inline constexpr uint8_t COM_NONE = 0;
// The condition check compares with this value: anything up to it answers 0, whatever the invert
// flag says.
inline constexpr uint8_t COM_GO_TO_POINT = 2;
inline constexpr uint8_t COM_GO_TO_PERSON = 3;
inline constexpr uint8_t COM_KILL_PERSON = 4;
inline constexpr uint8_t COM_KILL_MEM_GROUP = 5;
inline constexpr uint8_t COM_KILL_ALL_GROUP = 6;
inline constexpr uint8_t COM_PERSUADE_PERSON = 7;
inline constexpr uint8_t COM_PERSUADE_MEM_GROUP = 8;
inline constexpr uint8_t COM_PERSUADE_ALL_GROUP = 9;
inline constexpr uint8_t COM_BLOCK_PERSON = 10;
inline constexpr uint8_t COM_SCARE_PERSON = 11;
inline constexpr uint8_t COM_FOLLOW_PERSON = 12;
inline constexpr uint8_t COM_SUPPORT_PERSON = 13;
inline constexpr uint8_t COM_PROTECT_PERSON = 14;
inline constexpr uint8_t COM_HIDE = 15;
inline constexpr uint8_t COM_GET_ITEM = 16;
inline constexpr uint8_t COM_USE_WEAPON = 17;
inline constexpr uint8_t COM_DROP_SPEC_ITEM = 18;
inline constexpr uint8_t COM_AVOID_PERSON = 19;
// For all its name this lies outside the WAND range of 71 to 87, so the condition check treats it
// as no condition.
inline constexpr uint8_t COM_WAND_AVOID_GROUP = 20;
inline constexpr uint8_t COM_DESTROY_BUILDING = 21;
inline constexpr uint8_t COM_USE_VEHICLE = 23;
inline constexpr uint8_t COM_EXIT_VEHICLE = 24;
inline constexpr uint8_t COM_CATCH_TRAIN = 25;
inline constexpr uint8_t COM_OPEN_DOME = 26;
inline constexpr uint8_t COM_CLOSE_DOME = 27;
inline constexpr uint8_t COM_DROP_WEAPON = 28;
inline constexpr uint8_t COM_CATCH_FERRY = 29;
inline constexpr uint8_t COM_EXIT_FERRY = 30;
inline constexpr uint8_t COM_PING_EXIST = 31;
inline constexpr uint8_t COM_GOTOPOINT_FACE = 32;
inline constexpr uint8_t COM_SELF_DESTRUCT = 33;
inline constexpr uint8_t COM_PROTECT_MEM_G = 34;
inline constexpr uint8_t COM_RUN_TO_POINT = 35;
inline constexpr uint8_t COM_KILL_EVERYONE = 36;
inline constexpr uint8_t COM_GUARD_OFF = 37;
inline constexpr uint8_t COM_EXECUTE_COMS = 38;

// The condition families, by their WAIT opcode.
inline constexpr uint8_t COM_WAIT_P_V_DEAD = 51;
// Holds once the group's `lost` count reaches the command's count.
inline constexpr uint8_t COM_WAIT_MEM_G_DEAD = 52;
inline constexpr uint8_t COM_WAIT_ALL_G_DEAD = 53;
// The three near tests measure from the person running the command. Without a person they do not
// hold, so an inverted one answers 1.
inline constexpr uint8_t COM_WAIT_P_V_I_NEAR = 54;
inline constexpr uint8_t COM_WAIT_MEM_G_NEAR = 55;
inline constexpr uint8_t COM_WAIT_ALL_G_NEAR = 56;
// The three arrive tests use the command's own area: a circle round its point, or with the
// rectangle flag the corners x, z and radius, time.
inline constexpr uint8_t COM_WAIT_P_V_I_ARRIVES = 57;
inline constexpr uint8_t COM_WAIT_MEM_G_ARRIVE = 58;
inline constexpr uint8_t COM_WAIT_ALL_G_ARRIVE = 59;
inline constexpr uint8_t COM_WAIT_P_PERSUADED = 60;
inline constexpr uint8_t COM_WAIT_MEM_G_PERSUADED = 61;
inline constexpr uint8_t COM_WAIT_ALL_G_PERSUADED = 62;
// This and the next two have no test of their own and never hold, so they answer 1 only when
// inverted.
inline constexpr uint8_t COM_WAIT_MISSION_SUCC = 63;
inline constexpr uint8_t COM_WAIT_MISSION_FAIL = 64;
inline constexpr uint8_t COM_WAIT_MISSION_START = 65;
inline constexpr uint8_t COM_WAIT_OBJECT_DESTROYED = 66;
// With a time of 3 and the counter at 0, the third test holds and sets the counter back to 0. This
// is also the upper end of the WAIT range, so a family added beyond it would not be recognised.
inline constexpr uint8_t COM_WAIT_TIME = 67;
// Subtracted to find the family: 87 becomes 67, the time test.
inline constexpr uint8_t kWandOffset = 20;
inline constexpr uint8_t kUntilOffset = 60;
// Only the ends of the WAND range are named, but the values between them count too: 72 is tested
// as 52.
inline constexpr uint8_t COM_WAND_P_V_DEAD = 71;
inline constexpr uint8_t COM_WAND_TIME = 87;
inline constexpr uint8_t COM_SKIP = 102;
inline constexpr uint8_t COM_PLACE_SPRITE = 104;
inline constexpr uint8_t COM_PAUSE = 105;
inline constexpr uint8_t COM_LOOP = 110;
inline constexpr uint8_t COM_UNTIL_P_V_DEAD = 111;
// Tested as 53, so it holds when the group has no living members, inverted or not.
inline constexpr uint8_t COM_UNTIL_ALL_G_DEAD = 113;
inline constexpr uint8_t COM_UNTIL_P_V_I_NEAR = 114;
inline constexpr uint8_t COM_UNTIL_MEM_G_NEAR = 115;
inline constexpr uint8_t COM_UNTIL_TIME = 127;
// The three objective opcodes are recognised as one range and must stay consecutive. They share a
// single test, which hands the command's target to the objective evaluation.
inline constexpr uint8_t COM_WAIT_OBJ = 128;
inline constexpr uint8_t COM_WAND_OBJ = 129;
inline constexpr uint8_t COM_UNTIL_OBJ = 130;
inline constexpr uint8_t COM_WITHIN_AREA = 131;
inline constexpr uint8_t COM_WITHIN_OFF = 132;
inline constexpr uint8_t COM_LOCK_BUILD = 133;
inline constexpr uint8_t COM_UNLOCK_BUILD = 134;
inline constexpr uint8_t COM_SELECT_WEAPON = 135;
inline constexpr uint8_t COM_HARD_AS_AGENT = 136;
// Handled by a branch of its own before the families are worked out, since it lies beyond the
// UNTIL range that ends at 127.
inline constexpr uint8_t COM_UNTIL_G_NOT_SEEN = 137;
inline constexpr uint8_t COM_START_DANGER_MUSIC = 138;
inline constexpr uint8_t COM_PING_P_V = 139;
inline constexpr uint8_t COM_CAMERA_TRACK = 140;
inline constexpr uint8_t COM_UNTRUCE_GROUP = 141;
inline constexpr uint8_t COM_PLAY_SAMPLE = 142;
inline constexpr uint8_t COM_IGNORE_ENEMIES = 143;
inline constexpr uint8_t COM_STOP = 144;
inline constexpr uint8_t COM_CAMERA_TURN = 145;
