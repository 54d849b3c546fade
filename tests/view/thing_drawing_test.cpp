// Things handed to the view: people turned to the camera, their shadows, what is drawn on top,
// records outside the pools, and the pointer's test of a thing's radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/mouse_pointer.h"
#include "nav/road_vehicle_fields.h"
#include "shell/animation_tables.h"
#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/mech.h"
#include "tests/view/view_world_fixture.h"
#include "view/draw_records.h"
#include "view/mech_drawing.h"
#include "view/mouse_picking.h"
#include "view/object_emitters.h"
#include "view/object_projection.h"
#include "view/projection.h"
#include "view/scene_walk.h"
#include "view/sprite_emitters.h"
#include "view/thing_drawing.h"

namespace {

class ThingDrawingTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        // Animation n starts at frame 100 n.
        for (size_t n = 0; n < starts_.size(); ++n) starts_[n] = static_cast<uint16_t>(100 * n);
        saved_starts_ = anim_starts;
        saved_end_ = anim_starts_end;
        anim_starts = starts_.data();
        anim_starts_end = starts_.data() + starts_.size();
        view_direction8 = view_direction12 = 0;
    }
    void TearDown() override {
        anim_starts = saved_starts_;
        anim_starts_end = saved_end_;
        ViewWorldTest::TearDown();
    }
    // A standing person of kind 1 at the middle of the map.
    static Thing* person() {
        Thing* t = thing_at(allocate_thing());
        t->type = THING_TYPE_PERSON;
        t->subtype = 1;
        t->x = kMiddle << 8;
        t->z = kMiddle << 8;
        t->radius = 80;
        return t;
    }

  private:
    std::array<uint16_t, 1200> starts_{};
    uint16_t* saved_starts_ = nullptr;
    uint16_t* saved_end_ = nullptr;
};

TEST_F(ThingDrawingTest, APersonIsDrawnWithTheFramesOfItsFacingAsTheCameraSeesIt) {
    struct Case {
        uint8_t facing, view8, view12, anim_kind;
        uint16_t base;
        uint16_t expected;  // frame 3 of the direction's animation
    };
    const Case cases[] = {
        {2, 2, 0, 0, 0, 103},     // facing the way the camera looks: direction 0
        {2, 3, 0, 0, 0, 803},     // the camera turned an eighth on: direction 7
        {5, 0, 0, 0, 0, 603},     // direction 5
        {0, 1, 0, 0, 40, 4803},   // the same turn from another block of animations
        {3, 0, 0, 20, 0, 503},    // a body on the ground: ((3 x 3 >> 1) + 12) % 12 = 4 of twelve
        {3, 0, 5, 20, 0, 1203},   // (4 + 12 - 5) % 12 = 11
        {4, 1, 0, 0, 1066, 503},  // this animation keeps its frame whatever the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.facing) << " " << int(c.view8) << " "
                                        << int(c.view12) << " " << c.base);
        Thing* p = person();
        p->facing = c.facing;
        p->anim_kind = c.anim_kind;
        p->anim_base = c.base;
        p->frame = c.base == 1066 ? 503 : static_cast<uint16_t>(100 * (c.base + c.facing + 1) + 3);
        view_direction8 = c.view8;
        view_direction12 = c.view12;
        EXPECT_EQ(person_view_frame(*p), c.expected);
    }
}

TEST_F(ThingDrawingTest, APersonCastsAShadowDrawnOverItUnlessItHasNone) {
    struct Case {
        const char* what;
        uint8_t kind;
        int16_t walk_face;
        bool shadow;
    };
    const Case cases[] = {
        {"on the ground", 1, 0, true},
        {"on a walk face", 1, 12, false},
        {"of the kind that has none", 7, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_draw_pools();
        Thing* p = person();
        p->subtype = c.kind;
        p->object_face = c.walk_face;
        draw_thing(p->index);
        const std::vector<Queued> q = queued();
        ASSERT_EQ(q.size(), c.shadow ? 2u : 1u);
        EXPECT_EQ(q[0].kind, DRAW_PERSON);
        EXPECT_EQ(sort_sprites[q[0].index].thing, p->index);
        if (c.shadow) {
            EXPECT_EQ(q[1].kind, DRAW_PERSON_SHADOW);
            EXPECT_EQ(q[1].bucket, q[0].bucket - 200);
        }
    }
}

TEST_F(ThingDrawingTest, APersonOnAStructureIsDrawnLastAndWithoutShadow) {
    Thing* p = person();
    p->flags2 |= THING_FLAG2_ON_STRUCTURE;
    draw_thing(p->index);
    std::vector<Queued> q = queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].kind, DRAW_PERSON);
    EXPECT_EQ(q[0].bucket, 0);

    // Dead there, it is not drawn in the mission.
    reset_draw_pools();
    p->flags |= THING_FLAG_DESTROYED;
    draw_thing(p->index);
    EXPECT_TRUE(queued().empty());
}

TEST_F(ThingDrawingTest, APersonsShadeIsItsLightAndItsKindsOffset) {
    Thing* p = person();
    p->subtype = 3;
    p->state = 59;  // persuaded: drawn at the middle shade
    draw_thing(p->index);
    const std::vector<Queued> q = queued();
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(sort_sprites[q[0].index].shade, 32 + person_shade_offsets[3]);
}

TEST_F(ThingDrawingTest, AHiddenPersonIsNotDrawnButAHiddenBodyIs) {
    Thing* p = person();
    p->flags |= THING_FLAG_HIDDEN;
    draw_thing(p->index);
    EXPECT_TRUE(queued().empty());
    p->anim_kind = 20;
    draw_thing(p->index);
    EXPECT_FALSE(queued().empty());
}

// A damaged walking machine shows its health bar as every damaged vehicle does, whether its
// parts are drawn or it lies destroyed; at full health it shows none.
TEST_F(ThingDrawingTest, ADamagedWalkingMachineShowsItsHealthBar) {
    struct Case {
        const char* name;
        int16_t health;
        bool destroyed, bar;
    };
    const Case cases[] = {
        {"damaged", 300, false, true},
        {"destroyed", 0, true, true},
        {"whole", 1000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_draw_pools();
        Thing* v = thing_at(allocate_thing());
        v->type = THING_TYPE_VEHICLE;
        v->subtype = 59;
        v->x = kMiddle << 8;
        v->z = kMiddle << 8;
        v->radius = 200;
        v->leader = -1;  // no parts to pose
        v->max_health = 1000;
        v->health = c.health;
        if (c.destroyed) v->flags |= THING_FLAG_DESTROYED;
        draw_thing(v->index);
        int bars = 0;
        for (const Queued& q : queued()) {
            if (q.kind != DRAW_HEALTH_BAR) continue;
            ++bars;
            EXPECT_EQ(sort_sprites[q.index].thing, v->index);
        }
        EXPECT_EQ(bars, c.bar ? 1 : 0);
    }
}

TEST_F(ThingDrawingTest, ARecordOutsideBothPoolsIsNotDrawn) {
    for (int32_t index : {kThingRecords, kThingRecords + 1, 30000, -30000}) {
        EXPECT_EQ(draw_thing(index), kNotAThing) << index;
    }
    EXPECT_EQ(draw_list_count, 1);
    EXPECT_EQ(sort_sprite_count, 0);
}

TEST_F(ThingDrawingTest, DrawingAThingGivesTheNextOfItsCell) {
    Thing* p = person();
    p->mapwho_next = 77;
    EXPECT_EQ(draw_thing(p->index), 77);
}

TEST_F(ThingDrawingTest, ThePointerPicksAThingWithinItsRadiusOnTheScreen) {
    Thing* v = thing_at(allocate_thing());
    v->type = THING_TYPE_VEHICLE;
    v->x = kMiddle << 8;
    v->z = kMiddle << 8;
    ProjectedPoint at{};
    at.X = 0;
    at.Y = projection_height(0, CameraHeightRule::kNineTimes);
    at.Z = 0;
    project_point(&at);
    struct Case {
        int16_t radius;
        int32_t dx, dy;
        bool picked;
    };
    // At zoom 2048 the screen radius is (radius >> 3) x 8.
    const Case cases[] = {
        {80, 0, 0, true},   {80, 79, 0, true},   {80, 80, 0, false}, {80, 0, -79, true},
        {80, 56, 56, true}, {80, 57, 57, false}, {7, 0, 0, false},  // below 8 the screen radius is
                                                                    // 0: never picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << ": " << c.dx << ", " << c.dy);
        set_local_pick(0, PICK_NOTHING);
        v->radius = c.radius;
        pointer_x = at.sx + c.dx;
        pointer_y = at.sy + c.dy;
        pick_thing_under_mouse(v, PICK_VEHICLE);
        EXPECT_EQ(local_pick_kind(), c.picked ? PICK_VEHICLE : PICK_NOTHING);
        EXPECT_EQ(local_pick_thing(), c.picked ? v->index : 0);
    }
}

TEST(PointInTriangleTest, InsideIsStrictOnTheFarEdgeAndADegenerateTriangleHoldsNothing) {
    struct Case {
        int32_t px, py;
        int32_t inside;
    };
    // The triangle (0, 0), (100, 0), (0, 100).
    const Case cases[] = {{10, 10, 1}, {0, 0, 1},  {49, 49, 1}, {50, 50, 0},
                          {-1, 5, 0},  {5, -1, 0}, {99, 0, 1},  {100, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(point_in_triangle(c.px, c.py, 0, 0, 100, 0, 0, 100), c.inside)
            << c.px << ", " << c.py;
    }
    EXPECT_EQ(point_in_triangle(5, 5, 0, 0, 10, 10, 20, 20), 0);
}

}  // namespace

namespace {

class MovingObjectTest : public ViewWorldTest {
  protected:
    // A vehicle at (x, z) world units whose object is a flat square facing up, turned by the
    // identity; the object's index.
    uint16_t vehicle_at(int32_t x, int32_t z) {
        const uint16_t o = roof_object(0, 0, 16, 8, 0, 5);
        vehicle_ = thing_at(allocate_thing());
        vehicle_->type = THING_TYPE_VEHICLE;
        vehicle_->x = x;
        vehicle_->z = z;
        vehicle_->comcur = 1;
        matrix_identity(rotation_matrices[1]);
        return o;
    }
    Thing* vehicle_ = nullptr;
};

TEST_F(MovingObjectTest, AVehicleDarkensNearTheMapsEdgeAndFlickersWhenHit) {
    struct Case {
        int32_t x, z;
        bool hit;
        uint32_t turn;
        uint8_t dimming;
    };
    const Case cases[] = {
        {0x400000, 0x400000, false, 0, 0},  // the middle of the map
        {0x30000, 0x400000, false, 0, 6},   // three cells from the edge
        {0x8000, 0x400000, false, 0, 1},    // within the first cell
        {0x90000, 0x400000, false, 0, 0},   // nine cells in: none
        {0x400000, 0x7F0000, false, 0, 2},  // near the far edge
        {0x30000, 0x10000, false, 0, 2},    // an edge in z counts before one in x
        {0x400000, 0x400000, true, 0, 3},   // hit: 11 - (turn & 3), in eighths
        {0x400000, 0x400000, true, 1, 2},  {0x400000, 0x400000, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x << ", " << c.z << " turn " << c.turn);
        reset_draw_pools();
        const uint16_t o = vehicle_at(c.x, c.z);
        if (c.hit) vehicle_->flags |= THING_FLAG_AT_VEHICLE;
        game_turn = c.turn;
        EXPECT_GT(draw_moving_object(0, 0, 0, o, vehicle_), 0);
        EXPECT_EQ(moving_quad_dimming[objects[o].first_quad], c.dimming);
        // The hit is the world's, which ends it at the start of its next turn: a station
        // that drew the frame keeps the same world as one that did not.
        EXPECT_EQ((vehicle_->flags & THING_FLAG_AT_VEHICLE) != 0, c.hit);
    }
}

// A walking machine's parts may lie anywhere in the 32-bit range (a data file's extreme joint
// translations): an object's corners are placed by sums that wrap round as the parts' places
// do, and are projected from there.
TEST_F(MovingObjectTest, CornersOfAnObjectFarOutArePlacedBySumsThatWrap) {
    struct Case {
        int32_t dx, y, dz;
    };
    const Case cases[] = {
        {INT32_MAX - 8, 0, 0}, {0, INT32_MAX - 4, 0}, {0, 0, INT32_MAX - 8}, {0, 0, 0}};
    const auto wrapped = [](int64_t v) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.y << ", " << c.dz);
        reset_draw_pools();
        const uint16_t o = vehicle_at(0x400000, 0x400000);  // turned by the identity
        draw_moving_object(c.dx, c.y, c.dz, o, vehicle_);
        for (uint32_t p = objects[o].first_point; p <= objects[o].last_point; ++p) {
            const ObjectPoint& corner = object_points[p];
            ProjectedPoint expected{};
            expected.X = wrapped(int64_t{c.dx} + corner.x);
            expected.Y = wrapped(int64_t{c.y} + corner.y);
            expected.Z = wrapped(int64_t{c.dz} + corner.z);
            project_point(&expected);
            const ScreenPoint& seen = screen_point_pool[object_point_view[p].screen_point];
            EXPECT_EQ(seen.x, static_cast<int16_t>(expected.sx)) << "corner " << p;
            EXPECT_EQ(seen.y, static_cast<int16_t>(expected.sy)) << "corner " << p;
        }
    }
}

// A vehicle or a turret must land nearer than the static faces and the ground around it: the
// moving emitter queues 250 buckets nearer than a static face of the same depth, the turned
// building part 150.
TEST_F(MovingObjectTest, MovingAndTurnedObjectsAreQueuedNearerThanStaticFacesOfTheSameDepth) {
    struct Case {
        const char* emitter;
        int32_t offset;  // bucket less the deepest corner's view depth
    };
    const Case cases[] = {{"static", 5000}, {"turned building part", 4850}, {"moving", 4750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emitter);
        reset_draw_pools();
        const uint16_t o = vehicle_at(0x400000, 0x400000);
        const std::string emitter = c.emitter;
        // The static object's corners are absolute: the same place as the others'.
        camera_x = 0;
        camera_z = 0;
        if (emitter == "static") {
            draw_static_object(o);
        } else if (emitter == "moving") {
            draw_moving_object(0, 0, 0, o, vehicle_);
        } else {
            draw_rotated_building(0, 0, 0, o, vehicle_);
        }
        const std::vector<Queued> entries = queued();
        ASSERT_EQ(entries.size(), 1u);
        int32_t deepest = INT32_MIN;
        for (uint32_t p = objects[o].first_point; p <= objects[o].last_point; ++p)
            deepest = std::max<int32_t>(deepest,
                                        screen_point_pool[object_point_view[p].screen_point].depth);
        EXPECT_EQ(entries[0].bucket, deepest + c.offset);
    }
}

// A walking machine is drawn as the parts of the body it owns: a vehicle whose instance word
// names another machine's body, or none in use, draws nothing.
TEST_F(MovingObjectTest, AWalkingMachineDrawsOnlyTheBodyItOwns) {
    const uint16_t o = vehicle_at(0x400000, 0x400000);
    Thing& part = *vehicle_;
    part.type = THING_TYPE_MECH_PART;
    part.first_command = static_cast<int16_t>(o);
    const auto machine = [](int16_t instance) {
        Thing& v = *thing_at(allocate_thing());
        v.type = THING_TYPE_VEHICLE;
        v.subtype = VEHICLE_MECH;
        v.leader = instance;
        return &v;
    };
    std::memset(&mech_arena, 0, sizeof mech_arena);
    mech_instances_used = 2;
    mech_parts_used = 2;
    Thing* owner = machine(1);
    MechInstance& body = mech_arena.instances[1];
    body.vehicle = owner->index;
    body.first_part = 1;
    body.part_count = 1;
    MechPart& drawn = mech_arena.parts[1];
    drawn.thing = part.index;
    drawn.drawn = 1;
    drawn.position[0] = camera_x;
    drawn.position[1] = camera_height;
    drawn.position[2] = camera_z;
    mech_arena.instances[0].vehicle = machine(0)->index;  // another machine's body
    Thing* stale = machine(2);
    mech_arena.instances[2] = body;  // a body left from an earlier level, past those in use
    mech_arena.instances[2].vehicle = stale->index;

    struct Case {
        const char* name;
        Thing* vehicle;
        size_t queued;
    };
    const Case cases[] = {
        {"its owner", owner, 1},
        {"another machine naming it", machine(1), 0},
        {"a machine past those in use", stale, 0},
        {"a machine without a body", machine(kNoMechInstance), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_draw_pools();
        render_mech(c.vehicle);
        EXPECT_EQ(queued().size(), c.queued);
    }
    std::memset(&mech_arena, 0, sizeof mech_arena);
    mech_instances_used = mech_parts_used = 0;
}

TEST_F(MovingObjectTest, AnObjectTurnedAwayQueuesNothingAndGivesBucket0) {
    const uint16_t o = vehicle_at(0x400000, 0x400000);
    // Upside down: the square faces the ground.
    rotation_matrices[1].m[1][1] = -0x4000;
    rotation_matrices[1].m[2][2] = -0x4000;
    EXPECT_EQ(draw_moving_object(0, 0, 0, o, vehicle_), 0);
    EXPECT_EQ(draw_list_count, 1);
}

}  // namespace
