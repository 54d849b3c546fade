#include "game/level_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "level_world_fixture.h"
#include "shell/mapwho.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "sim/fire.h"
#include "sim/mech.h"
#include "tests/fixtures/mech_file_builder.h"
#include "view/camera.h"

namespace {

using fixtures::level_command;
using fixtures::level_person;
using fixtures::LevelFileSpec;

constexpr uint16_t kLoadedMap = 2;

// Buildings of the map the levels are loaded on: an office with its object at (5000, 5000)
// map units, a dome at (5600, 5000) and a gun turret standing on cell (30, 30).
struct MapBuilding {
    uint8_t subtype;
    int16_t x, z;  // map units, of the object and the Thing alike
};
constexpr MapBuilding kMapBuildings[] = {
    {5, 5000, 5000}, {24, 5600, 5000}, {32, 30 * 256 + 128, 30 * 256 + 128}};

fixtures::MapFileSpec level_test_map() {
    fixtures::MapFileSpec m;
    m.add(fixtures::MAP_POINTS, ObjectPoint{});
    int16_t saved = 900;
    for (const MapBuilding& b : kMapBuildings) {
        WorldObject o{};
        o.first_point = o.last_point = 1;
        o.x = b.x;
        o.z = b.z;
        const uint16_t object = m.add(fixtures::MAP_OBJECTS, o);
        fixtures::MapBuildingSpec record;
        record.record.type = THING_TYPE_BUILDING;
        record.record.subtype = b.subtype;
        record.record.first_command = static_cast<int16_t>(object);
        record.record.object_count = 1;
        record.record.index = saved++;
        record.record.x = b.x << 8;
        record.record.z = b.z << 8;
        m.buildings.push_back(record);
    }
    return m;
}

class LevelLoaderTest : public LevelWorldTest {
  protected:
    void SetUp() override {
        LevelWorldTest::SetUp();
        write_map(kLoadedMap, level_test_map());
        ASSERT_EQ(change_map(kLoadedMap), 1);
        write_prototypes(PrototypeFileBuilder::cube(64, 4));
        things_after_map_ = things_in_use;
    }
    // The Thing a level gave a saved index, found by the serial the builder gives it.
    static int16_t loaded(int16_t saved) {
        return find_thing_by_serial(static_cast<uint16_t>(1000 + saved), 1);
    }

    uint16_t things_after_map_ = 0;
};

TEST_F(LevelLoaderTest, FileNamesCarryLevelsAboveFifteenInTheExtension) {
    const struct {
        int32_t level;
        const char* name;
    } cases[] = {{1, "levels/c007l001.dat"},
                 {15, "levels/c007l015.dat"},
                 {16, "levels/c007l001.d1"},
                 {17, "levels/c007l002.d1"},
                 {31, "levels/c007l001.d2"}};
    for (const auto& c : cases) {
        char name[40];
        level_file_name(7, c.level, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.level;
    }
}

TEST_F(LevelLoaderTest, OldModWordsBecomeLevels) {
    const struct {
        uint16_t old_word, levels;
    } cases[] = {
        {0x0000, 0x0000}, {0x0001, 0x0001}, {0x0007, 0x0003},
        {0x0002, 0x0002}, {0x0028, 0x0018},  // bits 3 and 5: level 3 in bits 3-5
        {0x0100, 0x00C0},                    // bit 8: level 3 in bits 6-8
        {0x0200, 0x0200},                    // bit 9: level 1 in bits 9-11
        {0x8000, 0x4000}, {0x3000, 0x2000}, {0xFFFF, 0x4000 | 0x0600 | 0x00C0 | 0x0018 | 0x0003},
    };
    for (const auto& c : cases) EXPECT_EQ(convert_old_mods(c.old_word), c.levels) << c.old_word;
}

// The same level written in each version: the parts each version has are read, the others
// take their defaults, and the fix-ups of the old versions are made.
TEST_F(LevelLoaderTest, EveryVersionLoadsWithItsFixUps) {
    for (uint32_t v : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 14u, 15u, 16u, 17u}) {
        SCOPED_TRACE(v);
        ASSERT_EQ(change_map(kLoadedMap), 1);
        next_thing_serial = 1;
        camera_angle = 0;
        LevelFileSpec spec;
        spec.version = v;
        Thing person = level_person(300, 3, 2, 40, 40);
        person.flags2 = 0x21000000 | 0x10;
        person.flags3 = 0x07;
        person.mods = 0x0007;
        spec.things = {{person}, {level_person(301, 4, 3, 41, 40)}};
        spec.commands = {Command{}, level_command(0, 0), level_command(0, 0)};
        for (Command& c : spec.commands) c.count = 5;
        SimpleThing item{};
        item.type = THING_TYPE_ITEM;
        item.anim_base = 1003;
        item.x = item.z = 40 * 65536;
        spec.simple_things = {item, item};
        spec.serial = 2000;
        spec.objectives.resize(3);
        for (Objective& o : spec.objectives) o.count = 4;
        spec.camera_angle = 1234;
        write_level(kLoadedMap, 1, spec);

        EXPECT_EQ(load_level(-1), 1);
        EXPECT_EQ(level_number, 1);
        EXPECT_EQ(things_in_use, things_after_map_ + (v >= 1 ? 2 : 0));
        EXPECT_EQ(simple_things_in_use, v >= 4 ? 2 : 0);
        EXPECT_EQ(command_count, 3);
        EXPECT_EQ(commands[1].count, v <= 10 ? 1 : 5);
        EXPECT_EQ(next_thing_serial, v >= 6 ? 2000 : 1);
        EXPECT_EQ(used_lvl_objective_count, v >= 7 ? 3 : 1);
        if (v >= 7) {
            EXPECT_EQ(used_lvl_objectives[2].count, v <= 10 ? 1 : 4);
        }
        EXPECT_EQ(camera_angle, v >= 16 ? 1234 : 0);
        if (v < 1) continue;
        const Thing* p = thing_at(loaded(300));
        EXPECT_EQ(p->flags2, v >= 15 ? 0x21000000u : 0u);
        EXPECT_EQ(p->flags3, 0);
        EXPECT_EQ(p->mods, v < 12 ? 0x0003 : 0x0007);
    }
}

TEST_F(LevelLoaderTest, PeopleItemsAndPositionsAreTakenIn) {
    LevelFileSpec spec;
    Thing guard = level_person(300, 3, 2, 40, 40);
    guard.anim_kind = 1;
    guard.facing = 2;
    guard.PTARG = 77;
    guard.effective_group = 9;
    Thing rider = level_person(301, 4, 3, 41, 40);
    rider.flags = THING_FLAG_HIDDEN;
    rider.z = -1;  // not kept, wherever it stands
    Thing edge = level_person(302, 4, 3, 41, 40);
    edge.z = 1000;             // in cell row 0: moved one cell on
    edge.x = 128 * 65536 + 5;  // past the last column: moved to cell 64
    Thing dropped{};
    dropped.type = THING_TYPE_ITEM;
    dropped.anim_base = 1087;
    dropped.x = dropped.z = 42 * 65536;
    spec.things = {{guard}, {rider}, {edge}, {dropped}};
    SimpleThing carried{};
    carried.type = THING_TYPE_CARRIED_ITEM;
    carried.x = -1;  // dropped, wherever it stands
    SimpleThing lying{};
    lying.type = THING_TYPE_ITEM;
    lying.anim_base = 1003;
    lying.x = lying.z = 43 * 65536;
    spec.simple_things = {carried, lying};
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);

    EXPECT_EQ(things_in_use, things_after_map_ + 3);  // the rider is not kept
    EXPECT_EQ(loaded(301), 0);
    const Thing* g = thing_at(loaded(300));
    EXPECT_EQ(g->anim_base, test_person_anim(3, 1) - 1);
    EXPECT_EQ(g->frame, test_anim_start(test_person_anim(3, 1) + 2u));
    EXPECT_TRUE(g->flags & THING_FLAG_LOST);
    EXPECT_EQ(g->PTARG, 0u);
    EXPECT_EQ(g->effective_group, 2);
    EXPECT_TRUE(is_thing_on_mapwho(g));
    const Thing* e = thing_at(loaded(302));
    EXPECT_EQ(e->z, 1000 + 65536);
    EXPECT_EQ(e->x, 0x400000);
    const std::vector<int16_t> items = used_things(THING_TYPE_ITEM);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(thing_at(items[0])->frame, test_anim_start(1088));
    ASSERT_EQ(simple_things_in_use, 1);  // the carried item is freed again
    EXPECT_EQ(simple_thing_at(used_simple_thing_head)->frame, test_anim_start(1004));
}

// The level's start empties the fragment and particle pools, so the chains a saved explosion
// names would be records the pools hand out again: it is read without them.
TEST_F(LevelLoaderTest, AnExplosionSavedInALevelKeepsNoChains) {
    LevelFileSpec spec;
    SimpleThing explosion{};
    explosion.type = THING_TYPE_EXPLOSION;
    explosion.x = explosion.z = 43 * 65536;
    explosion.value = 3;   // its first fragment
    explosion.value2 = 5;  // its first particle
    spec.simple_things = {explosion};
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    ASSERT_EQ(simple_things_in_use, 1);
    const SimpleThing& loaded = *simple_thing_at(used_simple_thing_head);
    EXPECT_EQ(loaded.type, THING_TYPE_EXPLOSION);
    EXPECT_EQ(loaded.value, 0);
    EXPECT_EQ(loaded.value2, 0);
}

// A fire saved in a level names flames of a pool the level's start empties: those records are
// handed out again to the fires started after it, and no record may then stand in two chains.
TEST_F(LevelLoaderTest, AFireSavedInALevelSharesNoFlameWithALaterFire) {
    LevelFileSpec spec;
    SimpleThing fire{};
    fire.type = THING_TYPE_FLAME;
    fire.x = fire.z = 43 * 65536;
    fire.value = 3;  // its first flame
    spec.simple_things = {fire};
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    init_fire_pool();  // as the level's start does
    start_fire(40 * 65536 + 32768, 0, 40 * 65536 + 32768, 3);
    std::vector<int> chains(kFlameRecords, 0);
    int shared = 0;
    for (int16_t i = used_simple_thing_head; i != 0; i = simple_thing_at(i)->next) {
        if (simple_thing_at(i)->type != THING_TYPE_FLAME) continue;
        int walked = 0;
        for (uint16_t f = simple_thing_at(i)->value;
             f != 0 && f < kFlameRecords && walked < kFlameRecords; f = flames[f].next, ++walked)
            shared += ++chains[f] == 2;
    }
    EXPECT_EQ(shared, 0);
}

TEST_F(LevelLoaderTest, VehiclesGetTheirMatrixObjectAndHeading) {
    const struct {
        uint32_t version;
        int32_t m02, m22;
        int32_t saved_y, y;
        uint8_t byte_160;
        int16_t heading;
    } cases[] = {
        // Third column along +z: direction 1024, heading 0; along +x: 512 + 1024.
        {17, 0, 0x4000, 800, 800, 9, 0},  {16, 0x4000, 0, 800, 800, 4, 1536},
        {8, 0, 0x4000, 800, 100, 4, 0},   {9, 0, 0x4000, -800, -800, 4, 0},
        {8, 0, 0x4000, -801, -101, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(change_map(kLoadedMap), 1);
        LevelFileSpec spec;
        spec.version = c.version;
        fixtures::LevelThingSpec car;
        car.record.type = THING_TYPE_VEHICLE;
        car.record.subtype = 40;
        car.record.anim_base = 2;
        car.record.index = 500;
        car.record.serial = 1500;
        car.record.x = car.record.z = 50 * 65536;
        car.record.y = c.saved_y;
        car.record.vehicle = 12;
        car.record.flags2 = 0x01000000 | 0x8;
        reinterpret_cast<uint8_t*>(&car.record)[160] = 9;
        car.matrix.m[0][2] = c.m02;
        car.matrix.m[2][2] = c.m22;
        car.matrix.m[1][1] = 77;
        spec.things = {car};
        write_level(kLoadedMap, 1, spec);
        const uint16_t matrix = next_rotation_matrix;
        const uint16_t object = next_object;
        ASSERT_EQ(load_level(-1), 1);
        const std::vector<int16_t> cars = used_things(THING_TYPE_VEHICLE);
        ASSERT_EQ(cars.size(), 1u);
        const Thing* v = thing_at(cars[0]);
        EXPECT_EQ(v->y, c.y);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(v)[160], c.byte_160);
        EXPECT_EQ(v->vehicle, 0);
        EXPECT_EQ(v->flags2, 0x01000000u);
        EXPECT_EQ(v->comcur, matrix);
        EXPECT_EQ(rotation_matrices[matrix].m[1][1], 77);
        EXPECT_EQ(v->first_command, object);
        EXPECT_EQ(objects[object].owner, cars[0]);
        EXPECT_EQ(v->state_timer, c.heading);
    }
}

// Walking machines (vehicles of model 59) in a level, saved indices from 600 on, along row 50.
LevelFileSpec level_of_machines(int count) {
    LevelFileSpec spec;
    for (int n = 0; n < count; ++n) {
        fixtures::LevelThingSpec machine;
        machine.record.type = THING_TYPE_VEHICLE;
        machine.record.subtype = 59;
        machine.record.anim_base = 1;
        machine.record.index = static_cast<int16_t>(600 + n);
        machine.record.serial = static_cast<uint16_t>(1600 + n);
        machine.record.x = (20 + 2 * n) * 65536;
        machine.record.z = 50 * 65536;
        machine.matrix.m[0][0] = machine.matrix.m[1][1] = machine.matrix.m[2][2] = 0x4000;
        spec.things.push_back(machine);
    }
    return spec;
}

// Without data/Mech.dat, or with a damaged one, a level's walking machine is built and plays
// all the same, with every joint angle and translation 0; the file is named with its reason, a
// missing one once. A sound file poses the joints.
TEST_F(LevelLoaderTest, AWalkingMachineWithoutItsDataFilePlaysInTheZeroPose) {
    const fixtures::Bytes sound = fixtures::mech_file(fixtures::walking_mech());
    struct Case {
        const char* name;
        fixtures::Bytes file;  // none: missing
        const char* said;
        bool posed;
    } cases[] = {
        {"missing",
         {},
         "game: data/Mech.dat is missing; the walking machines keep every joint "
         "still.\n",
         false},
        {"halved", fixtures::Bytes(sound.begin(), sound.begin() + 23400),
         "ERROR: File data/Mech.dat: it holds 23400 bytes, not 46800.\n", false},
        {"sound", sound, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(change_map(kLoadedMap), 1);
        write_level(kLoadedMap, 1, level_of_machines(1));
        std::filesystem::remove(std::filesystem::path(dir.path()) / "data" / "Mech.dat");
        if (!c.file.empty()) dir.write("data/Mech.dat", c.file);
        testing::internal::CaptureStderr();
        ASSERT_EQ(load_level(-1), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        ASSERT_EQ(mech_instances_used, 1);
        Thing* machine = thing_at(loaded(600));
        for (int turn = 0; turn < 3; ++turn) update_mech(machine);
        int moved = 0;
        for (int k = 0; k < kPartsPerMech; ++k) {
            const MechPart& part = mech_arena.parts[k];
            for (int a = 0; a < 3; ++a) moved += part.angle[a] != 0 || part.translation[a] != 0;
        }
        EXPECT_EQ(moved != 0, c.posed);
        // A machine's level loaded again reads the file again: a missing one is not said twice.
        testing::internal::CaptureStderr();
        ASSERT_EQ(load_level(-1), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.file.empty() ? "" : c.said);
    }
}

// The arena holds eight machines: a level's ninth is not placed, as a record past a full pool.
TEST_F(LevelLoaderTest, ALevelPlacesAtMostEightWalkingMachines) {
    ASSERT_EQ(change_map(kLoadedMap), 1);
    dir.write("data/Mech.dat", fixtures::mech_file(fixtures::walking_mech()));
    write_level(kLoadedMap, 1, level_of_machines(9));
    ASSERT_EQ(load_level(-1), 1);
    EXPECT_EQ(mech_instances_used, 8);
    EXPECT_EQ(used_things(THING_TYPE_VEHICLE).size(), 8u);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(mech_instance_of(*thing_at(loaded(600 + n))), n);
    EXPECT_EQ(loaded(608), 0);
}

TEST_F(LevelLoaderTest, SerialsAreBroughtIntoTheirRange) {
    for (const auto& [stored, kept] :
         {std::pair{500, 1000}, {1000, 1000}, {5000, 5000}, {9000, 9000}, {9500, 4000}}) {
        LevelFileSpec spec;
        spec.serial = static_cast<uint16_t>(stored);
        write_level(kLoadedMap, 1, spec);
        load_level(-1);
        EXPECT_EQ(next_thing_serial, kept) << stored;
    }
}

TEST_F(LevelLoaderTest, ConditionFlagsAreFixedAndMarkedOnAskingOnly) {
    LevelFileSpec spec;
    Thing guard = level_person(300, 3, 2, 40, 40);
    guard.first_command = 1;
    spec.things = {{guard}};
    spec.commands = {Command{}, level_command(2, 2), level_command(113, 3), level_command(67, 0),
                     level_command(0, 0)};
    spec.commands[1].flags = kCommandUntil;  // followed by a condition: kept
    spec.commands[3].flags = kCommandUntil;  // followed by nothing: dropped
    spec.commands[4].flags = kCommandUntil;
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    EXPECT_EQ(commands[1].flags, kCommandUntil);
    EXPECT_EQ(commands[2].flags, 0);
    EXPECT_EQ(commands[3].flags, 0);
    EXPECT_EQ(commands[4].flags, 0);

    // With F held while loading, the conditions of every person's script are marked.
    spec.commands[1].flags = 0;
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(change_map(kLoadedMap), 1);
    key_table[KEY_F] = 1;
    ASSERT_EQ(load_level(-1), 1);
    EXPECT_EQ(commands[1].flags, kCommandUntil);
    EXPECT_EQ(commands[2].flags, kCommandCondition);
    EXPECT_EQ(commands[3].flags, 0);
}

TEST_F(LevelLoaderTest, CommandTargetsAreTranslatedByOpcode) {
    LevelFileSpec spec;
    spec.things = {{level_person(300, 3, 2, 40, 40)}, {level_person(301, 3, 2, 41, 40)}};
    spec.commands = {Command{},
                     level_command(4, 0, 300),             // a person: its index now
                     level_command(5, 0, 2),               // a group: kept
                     level_command(21, 0, 1, 5100, 5000),  // nearest building: the office
                     level_command(26, 0, 1, 5100, 5000),  // nearest dome
                     level_command(110, 0, 3),             // a command index: kept
                     level_command(4, 0, 0),               // none: none
                     level_command(4, 0, 444)};            // nobody: none
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    EXPECT_EQ(commands[1].target, loaded(300));
    EXPECT_NE(loaded(300), 300);
    EXPECT_EQ(commands[2].target, 2);
    EXPECT_EQ(thing_at(commands[3].target)->subtype, 5);
    EXPECT_EQ(thing_at(commands[4].target)->subtype, 24);
    EXPECT_EQ(commands[5].target, 3);
    EXPECT_EQ(commands[6].target, 0);
    EXPECT_EQ(commands[7].target, 0);
    // Every record of both pools then holds its own index.
    EXPECT_EQ(thing_at(loaded(300))->index, loaded(300));
    EXPECT_EQ(thing_at(998)->index, 998);
    EXPECT_EQ(simple_thing_at(-1499)->index, -1499);
}

TEST_F(LevelLoaderTest, ObjectivesFollowTheirTargetsBySerial) {
    LevelFileSpec spec;
    spec.things = {{level_person(300, 3, 2, 40, 40)}, {level_person(301, 3, 2, 41, 40)}};
    Objective same{};
    same.kind = GAME_OBJ_P_DEAD;
    same.target = 300;
    same.target_serial = 1300;
    Objective moved = same;  // saved index 300, but the serial of the person saved as 301
    moved.target_serial = 1301;
    Objective building{};
    building.kind = GAME_OBJ_DESTROY_OBJECT;
    building.x = 5550;
    building.z = 5000;
    Objective group{};
    group.kind = GAME_OBJ_ALL_G_DEAD;
    group.target = 2;
    spec.objectives = {Objective{}, same, moved, building, group};
    char name[40];  // level 17: the second level of the extension digit 1
    level_file_name(kLoadedMap, 17, name, sizeof name);
    dir.write(name, fixtures::level_file(spec));

    // A missions-file objective of another map stays as it is.
    std::vector<Objective> campaign(2);
    campaign[1] = same;
    campaign[1].map = 9;
    campaign[1].level = 1;
    Objective* const laid_out = used_objectives;
    used_objectives = campaign.data();
    used_objective_count = 2;
    ASSERT_EQ(load_level(-17), 17);
    used_objectives = laid_out;
    used_objective_count = 0;
    const Objective* o = used_lvl_objectives;
    EXPECT_EQ(o[1].map, kLoadedMap);
    EXPECT_EQ(o[1].level, 2);
    EXPECT_EQ(o[1].target, loaded(300));
    EXPECT_EQ(o[2].target, loaded(301));
    EXPECT_EQ(thing_at(o[3].target)->subtype, 24);  // the dome is nearer than the office
    EXPECT_EQ(o[4].target, 2);
    EXPECT_EQ(campaign[1].target, 300);
}

TEST_F(LevelLoaderTest, CameraExtrasWithoutATurretAreDeleted) {
    LevelFileSpec spec;
    spec.miscs.resize(4);
    spec.miscs[0].type = 1;  // no turret within 20 cells of cell (3, 3), nor of (4, 4)
    spec.miscs[0].x = spec.miscs[0].z = 3 * 256;
    spec.miscs[1].type = 1;
    spec.miscs[1].x = spec.miscs[1].z = 4 * 256;
    spec.miscs[2].type = 1;
    spec.miscs[2].x = spec.miscs[2].z = 29 * 256;
    spec.miscs[2].group = 7;
    spec.miscs[2].turret_byte = 0x55;
    spec.miscs[3].type = 3;
    write_level(kLoadedMap, 1, spec);
    ASSERT_EQ(load_level(-1), 1);
    EXPECT_EQ(level_miscs[0].type, 1);
    EXPECT_EQ(level_miscs[0].group, 7);
    EXPECT_EQ(level_miscs[1].type, 3);
    EXPECT_EQ(level_miscs[2].type, 0);
    EXPECT_EQ(camera_x, 29 * 256);
    const std::vector<int16_t> buildings = used_things(THING_TYPE_BUILDING);
    const Thing* turret = nullptr;
    for (int16_t b : buildings)
        if (thing_at(b)->subtype == 32) turret = thing_at(b);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->home_group, 7);
    EXPECT_EQ(record_field<uint8_t>(turret, 136), 0x55);
}

// A missing level is named and read as empty, but the mission must not start on it: -1.
TEST_F(LevelLoaderTest, AMissingLevelStillRelinksWhatIsInMemory) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_level(-3), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File levels/c002l003.dat: it is missing.\n");
    EXPECT_EQ(level_number, 3);
    EXPECT_EQ(level_just_loaded, 1);
    EXPECT_EQ(things_in_use, things_after_map_);
    EXPECT_EQ(load_level(0), 0);
    EXPECT_EQ(load_level(4), 0);
    EXPECT_EQ(level_number, 3);
}

// Damaged levels: each is refused and adds nothing; the level is then taken as missing, and the
// result says that it could not be read.
TEST_F(LevelLoaderTest, DamagedLevelsAreRefused) {
    auto base = [] {
        LevelFileSpec spec;
        Thing guard = level_person(300, 3, 2, 40, 40);
        guard.first_command = 1;
        spec.things = {{guard}};
        spec.commands = {Command{}, level_command(0, 0)};
        spec.objectives.resize(2);
        spec.simple_things.resize(1);
        spec.miscs.resize(1);
        return spec;
    };
    const size_t whole = fixtures::level_file(base()).size();
    const struct Case {
        const char* what;
        std::function<void(LevelFileSpec&)> damage;
    } cases[] = {
        {"a version after 17", [](LevelFileSpec& s) { s.version = 18; }},
        {"cut in the version", [](LevelFileSpec& s) { s.cut_to = 3; }},
        {"cut inside a thing", [](LevelFileSpec& s) { s.cut_to = 4 + 2 + 100; }},
        {"cut inside the commands", [](LevelFileSpec& s) { s.cut_to = 4 + 2 + 168 + 2 + 40; }},
        {"cut inside the groups", [](LevelFileSpec& s) { s.cut_to = 4 + 2 + 168 + 2 + 64 + 1500; }},
        {"cut before the camera angle", [whole](LevelFileSpec& s) { s.cut_to = whole - 2; }},
        {"more things than written", [](LevelFileSpec& s) { s.declared_things = 5; }},
        {"more commands than their room", [](LevelFileSpec& s) { s.commands.resize(3101); }},
        {"more objectives than their room", [](LevelFileSpec& s) { s.objectives.resize(21); }},
        {"more simple things than written",
         [](LevelFileSpec& s) { s.declared_simple_things = 60; }},
        {"a person of kind 0", [](LevelFileSpec& s) { s.things[0].record.subtype = 0; }},
        {"a person of kind 15", [](LevelFileSpec& s) { s.things[0].record.subtype = 15; }},
        {"a person of animation kind 22",
         [](LevelFileSpec& s) { s.things[0].record.anim_kind = 22; }},
        {"a person facing 8", [](LevelFileSpec& s) { s.things[0].record.facing = 8; }},
        {"a person of group 32", [](LevelFileSpec& s) { s.things[0].record.home_group = 32; }},
        {"a script past the commands",
         [](LevelFileSpec& s) { s.things[0].record.first_command = 2; }},
        // A place no map has: the high half of z spoiled, as bytes of 0xFF leave it.
        {"a person before the first row",
         [](LevelFileSpec& s) { s.things[0].record.z = static_cast<int32_t>(0xFFFF8000u); }},
        {"a person before the first column", [](LevelFileSpec& s) { s.things[0].record.x = -1; }},
        {"a person past the last row",
         [](LevelFileSpec& s) { s.things[0].record.z = 128 * 65536; }},
        {"a leader outside the pools", [](LevelFileSpec& s) { s.things[0].record.leader = 1000; }},
        {"a target outside the pools", [](LevelFileSpec& s) { s.things[0].record.TARG2 = -1500; }},
        {"a vehicle of a prototype not loaded",
         [](LevelFileSpec& s) {
             fixtures::LevelThingSpec car;
             car.record.type = THING_TYPE_VEHICLE;
             car.record.anim_base = 4;  // prototypes 0 to 3
             s.things.push_back(car);
         }},
        {"a command going on past the last", [](LevelFileSpec& s) { s.commands[1].next = 2; }},
        {"an opcode past the last", [](LevelFileSpec& s) { s.commands[1].opcode = 146; }},
        {"an objective going on past the last", [](LevelFileSpec& s) { s.objectives[1].next = 2; }},
        // Fields that later code uses as indices.
        {"a person of group 32", [](LevelFileSpec& s) { s.things[0].record.home_group = 32; }},
        {"a turret extra of group 40",
         [](LevelFileSpec& s) {
             s.miscs[0].type = 1;
             s.miscs[0].group = 40;
         }},
        {"an objective of kind 26", [](LevelFileSpec& s) { s.objectives[1].kind = 26; }},
        {"a group objective for group 32",
         [](LevelFileSpec& s) {
             s.objectives[1].kind = 2;
             s.objectives[1].target = 32;
         }},
        {"a group objective for group -1",
         [](LevelFileSpec& s) {
             s.objectives[1].kind = 11;
             s.objectives[1].target = -1;
         }},
        {"a target person outside the pools",
         [](LevelFileSpec& s) {
             s.objectives[1].kind = 1;
             s.objectives[1].target = 1000;
         }},
        {"a vehicle to use outside the pools",
         [](LevelFileSpec& s) {
             s.objectives[1].kind = 24;
             s.objectives[1].target = -3;
         }},
        {"a vehicle to use by group 33",
         [](LevelFileSpec& s) {
             s.objectives[1].kind = 24;
             s.objectives[1].target = 5;
             s.objectives[1].count = 33;
         }},
        {"a simple thing that is a person",
         [](LevelFileSpec& s) { s.simple_things[0].type = THING_TYPE_PERSON; }},
        {"an item of weapon kind 33",
         [](LevelFileSpec& s) {
             s.simple_things[0].type = THING_TYPE_ITEM;
             s.simple_things[0].value = 33;
         }},
        {"a simple thing owned outside the pools",
         [](LevelFileSpec& s) { s.simple_things[0].owner = 1000; }},
        {"a simple thing from outside the pools",
         [](LevelFileSpec& s) { s.simple_things[0].source = -1500; }},
        {"a simple thing on a face the map does not have",
         [](LevelFileSpec& s) { s.simple_things[0].face = -1; }},
        {"a simple thing showing a frame past the frames",
         [](LevelFileSpec& s) { s.simple_things[0].frame = kTestFrames; }},
        // A simple thing is placed as saved, in the first row or past the last column too.
        {"a simple thing before the first column",
         [](LevelFileSpec& s) { s.simple_things[0].x = -1; }},
        {"a simple thing past the last column",
         [](LevelFileSpec& s) { s.simple_things[0].x = 128 * 65536; }},
        {"a simple thing before the first row",
         [](LevelFileSpec& s) { s.simple_things[0].z = static_cast<int32_t>(0xFFFF8000u); }},
        {"a simple thing past the last row",
         [](LevelFileSpec& s) { s.simple_things[0].z = 128 * 65536; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(change_map(kLoadedMap), 1);
        LevelFileSpec spec = base();
        c.damage(spec);
        write_level(kLoadedMap, 1, spec);
        EXPECT_EQ(load_level(-1), -1);
        EXPECT_EQ(things_in_use, things_after_map_);
        EXPECT_EQ(simple_things_in_use, 0);
        EXPECT_EQ(command_count, 1);
        EXPECT_EQ(used_lvl_objective_count, 1);
    }
    // The base level itself loads.
    write_level(kLoadedMap, 1, base());
    EXPECT_EQ(load_level(-1), 1);
    EXPECT_EQ(things_in_use, things_after_map_ + 1);
}

// A vehicle of a prototype past those loaded may be the prototypes file's fault as well as the
// level's: the reason names both.
TEST_F(LevelLoaderTest, AVehicleOfAPrototypeNotLoadedNamesThePrototypesFileToo) {
    ASSERT_EQ(change_map(kLoadedMap), 1);
    LevelFileSpec spec;
    fixtures::LevelThingSpec car;
    car.record.type = THING_TYPE_VEHICLE;
    car.record.anim_base = 4;  // prototypes 0 to 3
    spec.things = {car};
    spec.commands = {Command{}};
    spec.objectives.resize(1);
    write_level(kLoadedMap, 1, spec);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_level(-1), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File levels/c002l001.dat: vehicle 1 is built from prototype 4, but "
              "qdata/primveh.obj holds prototypes 1 to 3.\n");
}

}  // namespace
