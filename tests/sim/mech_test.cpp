// The walking machine: its data file, its skeleton, its animation and matrices, and its end
// in fragments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/mech.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_update.h"
#include "tests/fixtures/mech_file_builder.h"
#include "tests/sim/effect_world_fixture.h"

namespace {

class MechTest : public EffectWorldTest {
  protected:
    void SetUp() override {
        EffectWorldTest::SetUp();
        std::memset(&mech_arena, 0, sizeof mech_arena);
        mech_parts_used = mech_instances_used = 0;
    }
    int16_t add_mech(int32_t cx, int32_t cz) {
        const int16_t v = add_thing(THING_TYPE_VEHICLE, VEHICLE_MECH, cx, cz);
        thing_at(v)->comcur = next_rotation_matrix++;
        matrix_identity(rotation_matrices[thing_at(v)->comcur]);
        create_mech(v);
        return v;
    }
    // One turn of the world's Things that matter here: vehicles and falling fragments. The
    // Things in use are listed first, so a record freed during the turn is passed over.
    static void run_turn() {
        std::vector<int16_t> used;
        for_each_used_thing([&](Thing*, int32_t i) {
            used.push_back(static_cast<int16_t>(i));
            return true;
        });
        for (int16_t i : used) {
            Thing* t = thing_at(i);
            if (t->type == THING_TYPE_VEHICLE) update_vehicle(t);
            if (t->type == THING_TYPE_MECH_PART && t->state == ST_DEAD) update_mech_fragment(t);
        }
        ++game_turn;
    }
    static bool parse(const fixtures::Bytes& bytes, std::string& reason) {
        static MechArena arena;
        return parse_mech_data(bytes, arena, reason);
    }
};

TEST_F(MechTest, TheDataFileIsReadWithItsYAndAnglesTurnedRound) {
    fixtures::MechFileSpec spec;
    spec.poses.push_back({5, {{3, 10, 20, 30, 100, 200, 300}}});
    spec.keyframes.push_back({7, 6, 8, 5, 12});
    spec.sequences.push_back({2, 7, 1});
    std::string reason;
    ASSERT_TRUE(parse_mech_data(fixtures::mech_file(spec), mech_arena, reason)) << reason;
    const MechJoint& j = mech_arena.poses[5].joints[3];
    EXPECT_EQ(j.translation[0], 10);
    EXPECT_EQ(j.translation[1], -20);
    EXPECT_EQ(j.translation[2], 30);
    EXPECT_EQ(j.angle[0], 2048 - 100);
    EXPECT_EQ(j.angle[1], 200);
    EXPECT_EQ(j.angle[2], 2048 - 300);
    EXPECT_EQ(mech_arena.poses[5].moves[3], 1);
    EXPECT_EQ(mech_arena.poses[5].moves[4], 0);
    EXPECT_EQ(mech_arena.keyframes[7].next, 8);
    EXPECT_EQ(mech_arena.keyframes[7].duration, 12);
    EXPECT_EQ(mech_arena.sequences[2].first_keyframe, 7);
    EXPECT_EQ(mech_arena.sequences[2].loops, 1);
}

TEST_F(MechTest, AnglesFarOutsideATurnStillWrapIntoOne) {
    fixtures::MechFileSpec spec;
    spec.poses.push_back({1, {{2, 0, 0, 0, INT32_MIN, INT32_MAX, INT32_MIN + 5}}});
    std::string reason;
    ASSERT_TRUE(parse_mech_data(fixtures::mech_file(spec), mech_arena, reason)) << reason;
    const MechJoint& j = mech_arena.poses[1].joints[2];
    EXPECT_EQ(j.angle[0], 0);
    EXPECT_EQ(j.angle[1], 2047);
    EXPECT_EQ(j.angle[2], 2043);
}

TEST_F(MechTest, ADamagedDataFileIsRefusedWithItsReason) {
    const fixtures::Bytes good = fixtures::mech_file(fixtures::walking_mech());
    struct Case {
        const char* name;
        fixtures::Bytes bytes;
        const char* reason;
    };
    fixtures::Bytes short_file(good.begin(), good.end() - 1);
    fixtures::Bytes long_file = good;
    long_file.push_back(0);
    fixtures::MechFileSpec bad_pose = fixtures::walking_mech();
    bad_pose.keyframes[1].pose = 64;
    fixtures::MechFileSpec bad_next = fixtures::walking_mech();
    bad_next.keyframes[2].next = -1;
    fixtures::MechFileSpec bad_start = fixtures::walking_mech();
    bad_start.sequences[0].first_keyframe = 1024;
    const Case cases[] = {
        {"short", short_file, "46799 bytes"},
        {"long", long_file, "46801 bytes"},
        {"empty", {}, "0 bytes"},
        {"pose out of range", fixtures::mech_file(bad_pose), "keyframe 1"},
        {"next out of range", fixtures::mech_file(bad_next), "keyframe 2"},
        {"sequence start out of range", fixtures::mech_file(bad_start), "sequence 0"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(parse(c.bytes, reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
    std::string reason;
    EXPECT_TRUE(parse(good, reason));
}

TEST_F(MechTest, AMachineIsBuiltOfTwelvePartsInItsSkeleton) {
    const int16_t v = add_mech(20, 20);
    EXPECT_EQ(mech_instances_used, 1);
    EXPECT_EQ(mech_parts_used, 12);
    EXPECT_EQ(thing_at(v)->flags, 0x04000000u);
    EXPECT_EQ(thing_at(v)->next_passenger, 4);
    EXPECT_EQ(thing_at(v)->leader, 0);
    const MechPart* parts = mech_arena.parts;
    EXPECT_EQ(parts[0].child_count, 3);
    EXPECT_EQ(parts[0].children[0], 1);
    EXPECT_EQ(parts[0].children[2], 11);
    EXPECT_EQ(parts[6].child_count, 4);
    EXPECT_EQ(parts[3].offset[0], -40);
    EXPECT_EQ(parts[3].offset[1], -300);
    EXPECT_EQ(parts[3].offset[2], 40);
    EXPECT_EQ(parts[1].drawn, 0);
    for (int k = 0; k < 12; ++k) {
        ASSERT_TRUE(is_thing_index(parts[k].thing));
        EXPECT_EQ(thing_at(parts[k].thing)->type, THING_TYPE_MECH_PART);
        EXPECT_EQ(thing_at(parts[k].thing)->radius, 150);
    }
}

// The arena holds eight machines. A ninth vehicle of the model, whose record came with the
// number of the first machine, is refused one: it has no instance, and the machine's turn, its
// placing and its destruction called on it leave the first machine's body as it was.
TEST_F(MechTest, ANinthMachineHasNoInstanceAndNothingActsOnAnother) {
    struct Case {
        const char* call;
        void (*call_on)(Thing*);
    };
    const Case cases[] = {
        {"update_mech", update_mech},
        {"pose_mech_parts", [](Thing* v) { pose_mech_parts(v); }},
        {"destroy_mech", destroy_mech},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SetUp();
        std::vector<int16_t> machines;
        for (int n = 0; n < 9; ++n) machines.push_back(add_mech(10 + 2 * n, 20));
        EXPECT_EQ(mech_instances_used, 8);
        EXPECT_EQ(mech_parts_used, 96);
        Thing& first = *thing_at(machines[0]);
        Thing& ninth = *thing_at(machines[8]);
        EXPECT_EQ(ninth.leader, kNoMechInstance);
        EXPECT_EQ(mech_instance_of(ninth), -1);
        EXPECT_EQ(mech_instance_of(first), 0);
        update_mech(&first);
        MechInstance& mi = mech_arena.instances[0];
        mi.active[0] = 1;
        mi.timer[0] = 5;
        const Thing root = *thing_at(mech_arena.parts[0].thing);

        ninth.leader = 0;  // as the level's record named it
        c.call_on(&ninth);
        EXPECT_EQ(mi.timer[0], 5) << "the first machine's animation did not step";
        const Thing& after = *thing_at(mech_arena.parts[0].thing);
        EXPECT_EQ(after.x, root.x) << "its root part stays at its own vehicle";
        EXPECT_EQ(after.z, root.z);
        for (int k = 0; k < kPartsPerMech; ++k) {
            ASSERT_TRUE(is_thing_index(mech_arena.parts[k].thing));
            EXPECT_NE(thing_at(mech_arena.parts[k].thing)->state, ST_DEAD) << "part " << k;
        }
    }
}

TEST_F(MechTest, JointsReachThePoseAsTheTimerRunsOutTakingTheShorterWayRound) {
    add_mech(20, 20);
    MechPart& leg = mech_arena.parts[2];  // joint 3
    leg.angle[0] = 2000;
    mech_arena.poses[0].moves[3] = 1;
    mech_arena.poses[0].joints[3].angle[0] = 40;
    mech_arena.poses[0].joints[3].translation[1] = 44;
    MechInstance& mi = mech_arena.instances[0];
    mi.pose[1] = 0;
    mi.timer[1] = 4;
    interpolate_mech_joints(0);
    EXPECT_EQ(leg.angle[0], 2022);  // 88 the short way, a quarter of it
    EXPECT_EQ(leg.translation[1], 11);
    for (int t = 3; t >= 0; --t) {
        mi.timer[1] = t;
        interpolate_mech_joints(0);
    }
    EXPECT_EQ(leg.angle[0], 40);
    EXPECT_EQ(leg.translation[1], 44);
}

// A data file's translations and durations may take the whole 32-bit range: the steps wrap
// round as 32-bit sums do, and a duration of -1 under the lowest value does not trap.
TEST_F(MechTest, JointStepsFromExtremeTranslationsWrapRoundIn32Bits) {
    struct Case {
        int32_t from, to, timer, after;
    };
    const Case cases[] = {
        {1, INT32_MIN, 0, INT32_MIN},          // the difference wraps to INT32_MAX
        {0, INT32_MIN, -1, INT32_MIN},         // INT32_MIN / -1 wraps to itself
        {INT32_MAX, INT32_MIN, 1, INT32_MIN},  // a difference of 1 the wrapped way
        {-100, 300, 4, 0},                     // ordinary values: a quarter of 400
        {100, -301, -2, 300},                  // a negative timer steps away: -401 / -2 = 200
    };
    add_mech(20, 20);
    MechPart& leg = mech_arena.parts[2];  // joint 3
    mech_arena.poses[0].moves[3] = 1;
    MechInstance& mi = mech_arena.instances[0];
    mi.pose[1] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        leg.translation[0] = c.from;
        mech_arena.poses[0].joints[3].translation[0] = c.to;
        mi.timer[1] = c.timer;
        interpolate_mech_joints(0);
        EXPECT_EQ(leg.translation[0], c.after);
    }
}
TEST_F(MechTest, KeyframesStepOnTheirDurationAndAOnceSequenceStopsAtItsStart) {
    std::string reason;
    fixtures::MechFileSpec spec = fixtures::walking_mech();
    spec.keyframes[1].duration = 0;
    spec.sequences[0].loops = 0;
    ASSERT_TRUE(parse_mech_data(fixtures::mech_file(spec), mech_arena, reason));
    add_mech(20, 20);
    MechInstance& mi = mech_arena.instances[0];
    mi.active[0] = 1;
    mi.sequence[0] = 0;
    mi.keyframe[0] = 0;
    mi.timer[0] = 0;
    EXPECT_EQ(step_mech_animation(0), 1);  // keyframe 1 of duration 0
    EXPECT_EQ(step_mech_animation(0), 2);  // held one turn only
    for (int n = 0; n < 6; ++n) EXPECT_EQ(step_mech_animation(0), INT32_MAX);
    EXPECT_EQ(step_mech_animation(0), 3);
    for (int n = 0; n < 6; ++n) step_mech_animation(0);
    EXPECT_EQ(step_mech_animation(0), INT32_MAX);  // back to the start: the channel stops
    EXPECT_EQ(mi.active[0], 0);
}

TEST_F(MechTest, AnAxisTurnKeepsEveryRowAtUnitLength) {
    for (int32_t angle : {1, 100, 512, 1024, 1536, 2047}) {
        for (int axis = 0; axis < 3; ++axis) {
            MechMatrix m = {{0x4000, 0, 0}, {0, 0x4000, 0}, {0, 0, 0x4000}};
            for (int n = 0; n < 20; ++n) rotate_mech_matrix(m, angle, axis);
            orthonormalise_mech_matrix(m);
            for (auto& row : m) {
                int64_t l = 0;
                for (int i = 0; i < 3; ++i) l += (int64_t{row[i]} * row[i]) >> 14;
                // Ten halving steps bring a row within a few parts in a thousand of 1.0.
                EXPECT_NEAR(static_cast<double>(l), 0x4000, 0x50) << angle << " " << axis;
            }
        }
    }
    int32_t zero[3] = {0, 0, 0};
    normalise_mech_row(zero, 2);
    EXPECT_EQ(zero[2], 0x4000);
}

TEST_F(MechTest, PartsArePlacedInTheWorldsTurn) {
    const int16_t v = add_mech(20, 20);
    mech_arena.parts[11].angle[1] = 512;
    update_mech(thing_at(v));
    const Thing& head = *thing_at(mech_arena.parts[11].thing);
    EXPECT_EQ(head.x, (thing_at(v)->x >> 8) + 0);
    EXPECT_EQ(head.y, (thing_at(v)->y >> 5) + 600 - 260);
    EXPECT_EQ(head.z, (thing_at(v)->z >> 8) - 40);
    EXPECT_NE(rotation_matrices[head.comcur].m[0][0], 0x4000);
}

// A data file's translations and a turned matrix's entries may take the whole 32-bit range:
// placing the parts wraps round (the turned vector in 64 bits, the place in 32) and never traps.
TEST_F(MechTest, PartsPlacedFromExtremeTranslationsWrapRound) {
    const auto wrap32 = [](int64_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    };
    struct Case {
        int32_t turn_x, offset, translation;
        int64_t moved;  // how far x moves from the vehicle's place, before wrapping
    };
    const Case cases[] = {
        {0x4000, 0, INT32_MAX, INT32_MAX},
        {0x4000, INT32_MAX, INT32_MAX, int64_t{INT32_MAX} * 2},
        {0x4000, INT32_MIN, INT32_MIN, -(int64_t{1} << 32)},
        // -2^31 times -2^32 is 2^63, which wraps to -2^63: shifted, a multiple of 2^32.
        {INT32_MIN, INT32_MIN, INT32_MIN, 0},
        {0x4000, -300, 44, -256},  // ordinary values
    };
    const int16_t v = add_mech(20, 20);
    const int32_t base_x = thing_at(v)->x >> 8;
    MechPart& root = mech_arena.parts[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        mech_arena.instances[0].orientation[0][0] = c.turn_x;
        root.offset[0] = c.offset;
        root.translation[0] = c.translation;
        pose_mech_parts(thing_at(v));
        EXPECT_EQ(root.position[0], wrap32(base_x + c.moved));
        EXPECT_EQ(thing_at(root.thing)->x, root.position[0]);
        // The head hangs straight above the root: it takes the root's x, wrapped or not.
        EXPECT_EQ(mech_arena.parts[11].position[0], root.position[0]);
    }
}

TEST_F(MechTest, DestroyingOneMachineThrowsOnlyItsOwnPartsWhichBurnOutOnTheGround) {
    const int16_t first = add_mech(20, 20);
    const int16_t second = add_mech(40, 40);
    const int16_t passenger = add_thing(THING_TYPE_PERSON, 4, 20, 20);
    thing_at(passenger)->flags |= THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN;
    thing_at(first)->vehicle = passenger;
    update_mech(thing_at(first));
    destroy_mech(thing_at(first));
    int fragments = 0, whole = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_MECH_PART) (t->state == ST_DEAD ? fragments : whole) += 1;
        return true;
    });
    EXPECT_EQ(fragments, 12);
    EXPECT_EQ(whole, 12);
    EXPECT_FALSE(thing_at(passenger)->flags & THING_FLAG_HIDDEN);
    EXPECT_EQ(thing_at(second)->subtype, VEHICLE_MECH);
    for (int n = 0; n < 200; ++n)
        for_each_used_thing([](Thing* t, int32_t) {
            if (t->type == THING_TYPE_MECH_PART && t->state == ST_DEAD) update_mech_fragment(t);
            return true;
        });
    fragments = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        fragments += t->type == THING_TYPE_MECH_PART && t->state == ST_DEAD;
        return true;
    });
    EXPECT_EQ(fragments, 0);
}

// A parked hover vehicle's crash check wears down a machine beside it a quarter at a time; at
// the end the machine must still break up as a machine: no record of it or of its parts left
// in use once the fragments have landed, and its agent out of it as out of any wreck.
TEST_F(MechTest, AMachineWornDownByAParkedHoverVehicleBreaksUpAndPutsItsAgentOut) {
    const int32_t in_use_before = things_in_use;
    const int16_t mech = add_mech(20, 20);
    thing_at(mech)->health = 25000;
    thing_at(mech)->state = ST_V_PARKED;
    const int16_t passenger = add_thing(THING_TYPE_PERSON, 4, 20, 20);
    Thing& p = *thing_at(passenger);
    p.health = 1000;
    p.flags |= THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN | THING_FLAG_PLAYER_AGENT;
    p.vehicle = mech;
    thing_at(mech)->vehicle = passenger;
    unlink_thing_from_mapwho(&p);
    const int16_t hover = add_thing(THING_TYPE_VEHICLE, VEHICLE_HOVER, 21, 20);
    thing_at(hover)->comcur = next_rotation_matrix++;
    matrix_identity(rotation_matrices[thing_at(hover)->comcur]);
    thing_at(hover)->state = ST_V_PARKED;
    thing_at(hover)->health = 1000;
    for (int n = 0; n < 300; ++n) run_turn();
    EXPECT_EQ(thing_at(hover)->type, THING_TYPE_VEHICLE);
    EXPECT_EQ(thing_at(mech)->type, THING_TYPE_NONE) << "the machine's record is freed";
    EXPECT_EQ(things_in_use, in_use_before + 2) << "only the hover vehicle and the passenger";
    EXPECT_FALSE(p.flags & (THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN));
    EXPECT_TRUE(is_linked_on_mapwho(passenger));
    EXPECT_EQ(thing_at(mech)->vehicle, 0);
    EXPECT_EQ(p.health, 1000 - 800) << "hurt getting out, as from any wreck";
    EXPECT_FALSE(p.state == ST_DIEING || p.state == ST_DEAD) << p.state;
}

// A data file's pose may carry a joint anywhere in the 32-bit range, so the parts stand there
// when the machine is destroyed: their places go to world units and their steps are taken by
// sums that wrap as the places do, and the fragments fly on by sums that wrap the same way.
TEST_F(MechTest, PartsFarOutAreThrownApartBySumsThatWrap) {
    const auto wrap32 = [](int64_t value) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    };
    // The root's x in drawing units: world units from 2^31 on (wrapped negative) and just below.
    for (const int32_t root_x : {0x00800000, 0x007FFFFF, -0x00800000}) {
        SCOPED_TRACE(root_x);
        SetUp();
        const int16_t v = add_mech(20, 20);
        const int32_t vehicle_x = thing_at(v)->x;
        mech_arena.parts[0].translation[0] = root_x - (vehicle_x >> 8);
        update_mech(thing_at(v));
        int32_t places[kPartsPerMech];
        int16_t things[kPartsPerMech];
        for (int k = 0; k < kPartsPerMech; ++k) {
            places[k] = mech_arena.parts[k].position[0];
            things[k] = mech_arena.parts[k].thing;
        }
        destroy_mech(thing_at(v));
        for (int k = 0; k < kPartsPerMech; ++k) {
            const Thing& t = *thing_at(things[k]);
            ASSERT_EQ(t.state, ST_DEAD) << "part " << k;
            EXPECT_EQ(t.x, wrap32(int64_t{places[k]} * 256)) << "part " << k;
            EXPECT_EQ(t.vx, wrap32(int64_t{t.x} - vehicle_x) >> 4) << "part " << k;
        }
        for (int turn = 0; turn < 50; ++turn) run_turn();
    }
}

}  // namespace
