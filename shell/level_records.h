// Records a level file carries besides the Things: the mission scripts' commands, the level's
// objectives, the relations of the 32 groups and the level extras. Each is a packed
// little-endian image, as the level and missions files store it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

inline constexpr int kGroupCount = 32;
inline constexpr uint32_t kCommandCapacity = 3100;  // records of `commands` after the map data
inline constexpr int kAidGroups = 8;

#pragma pack(push, 1)

// One entry of a person's script; index 0 stands for none.
struct Command {
    uint16_t next;    // next Command of the list, 0 = end
    int16_t target;   // a Thing, group, face, Command, objective, weapon... by opcode
    int16_t x, y, z;  // map units
    uint8_t opcode;
    uint8_t bytes_11[3];
    int16_t radius;  // steps of 64 map units; a rectangle's x2; a time condition's count
    int16_t count;   // group members a condition or completion test needs
    int16_t time;    // a rectangle's z2; turns of a time condition or pause
    uint8_t bytes_20[4];
    uint8_t flags;  // kCommandUntil, kCommandCondition, ...
    uint8_t bytes_25[7];
};

inline constexpr uint8_t kCommandUntil = 0x02;      // a condition entry follows
inline constexpr uint8_t kCommandCondition = 0x04;  // this is a condition entry
inline constexpr uint8_t kCommandInvert = 0x08;
inline constexpr uint8_t kCommandRectangle = 0x10;

// The condition opcodes of the UNTIL family: 111 to 127, 130 and 137.
inline bool is_condition_opcode(uint8_t opcode) {
    return (opcode >= 111 && opcode <= 127) || opcode == 130 || opcode == 137;
}

struct Objective {
    uint16_t next;  // next objective of the same chain, 0 = end
    uint8_t map;
    uint8_t level;   // 1 to 15
    int16_t status;  // 0 pending, 1 failed, 2 done
    uint16_t kind;   // ObjectiveKind
    uint8_t objective_flags;
    uint8_t byte_9;
    int16_t target;   // Thing (+), SimpleThing (-) or group, by kind
    int16_t x, y, z;  // map units
    int16_t radius;
    uint8_t stage;
    uint8_t count;  // members a group objective needs
    uint8_t bytes_22[2];
    uint16_t target_serial;  // the target's serial, or a SimpleThing's word at +58
    uint8_t message;         // text shown when the objective fails
    uint8_t bytes_27[5];
};

// The kinds of objective (level loading translates the targets of some of them).
enum ObjectiveKind : uint16_t {
    GAME_OBJ_P_DEAD = 1,
    GAME_OBJ_ALL_G_DEAD = 2,
    GAME_OBJ_MEM_G_DEAD = 3,
    GAME_OBJ_P_NEAR = 4,
    GAME_OBJ_MEM_G_NEAR = 5,
    GAME_OBJ_P_ARRIVES = 6,
    GAME_OBJ_MEM_G_ARRIVES = 7,
    GAME_OBJ_ALL_G_ARRIVES = 8,
    GAME_OBJ_PERSUADE_P = 9,
    GAME_OBJ_PERSUADE_MEM_G = 10,
    GAME_OBJ_PERSUADE_ALL_G = 11,
    GAME_OBJ_TIME = 12,
    GAME_OBJ_GET_ITEM = 13,
    GAME_OBJ_USE_ITEM = 14,
    GAME_OBJ_FUNDS = 15,
    GAME_OBJ_DESTROY_OBJECT = 16,
    GAME_OBJ_PKILL_P = 17,
    GAME_OBJ_PKILL_G = 18,
    GAME_OBJ_PKILL_ALL_G = 19,
    GAME_OBJ_USE_PANET = 20,
    GAME_OBJ_PROTECT_G = 22,
    GAME_OBJ_P_PERS_G = 23,
    GAME_OBJ_ALL_G_USE_V = 24,
};

// The relations of one group to the others: bit g of a mask names group g.
struct Group {
    uint32_t enemy_groups;
    uint32_t armed_hostile_groups;    // hostile when their current weapon is set
    uint32_t carrier_hostile_groups;  // hostile when they carry any weapon
    uint32_t truce_groups;            // overrides the three above
    uint8_t aid_groups[kAidGroups];   // groups that come to this one's aid, 0 = none
    uint8_t bytes_24[16];
};

// A level extra; type 1 places the camera and sets up a gun turret there.
struct LevelMisc {
    int16_t x;
    uint8_t bytes_2[2];
    int16_t z;
    uint8_t group;
    uint8_t byte_7;
    uint8_t turret_byte;
    uint8_t bytes_9[2];
    uint8_t type;
    uint8_t bytes_12[10];
};

#pragma pack(pop)

static_assert(sizeof(Command) == 32);
static_assert(offsetof(Command, target) == 2);
static_assert(offsetof(Command, x) == 4);
static_assert(offsetof(Command, y) == 6);
static_assert(offsetof(Command, z) == 8);
static_assert(offsetof(Command, opcode) == 10);
static_assert(offsetof(Command, radius) == 14);
static_assert(offsetof(Command, count) == 16);
static_assert(offsetof(Command, time) == 18);
static_assert(offsetof(Command, flags) == 24);

static_assert(sizeof(Objective) == 32);
static_assert(offsetof(Objective, map) == 2);
static_assert(offsetof(Objective, level) == 3);
static_assert(offsetof(Objective, status) == 4);
static_assert(offsetof(Objective, kind) == 6);
static_assert(offsetof(Objective, objective_flags) == 8);
static_assert(offsetof(Objective, target) == 10);
static_assert(offsetof(Objective, x) == 12);
static_assert(offsetof(Objective, z) == 16);
static_assert(offsetof(Objective, radius) == 18);
static_assert(offsetof(Objective, stage) == 20);
static_assert(offsetof(Objective, count) == 21);
static_assert(offsetof(Objective, target_serial) == 24);
static_assert(offsetof(Objective, message) == 26);

static_assert(sizeof(Group) == 40);
static_assert(offsetof(Group, truce_groups) == 12);
static_assert(offsetof(Group, aid_groups) == 16);

static_assert(sizeof(LevelMisc) == 22);
static_assert(offsetof(LevelMisc, z) == 4);
static_assert(offsetof(LevelMisc, group) == 6);
static_assert(offsetof(LevelMisc, turret_byte) == 8);
static_assert(offsetof(LevelMisc, type) == 11);
