/*
 * Runs whole world turns over small hand-built worlds and checks what each turn leaves behind:
 * checksum, type lists, delayed updates, doors, carried items, lights and the thermal view. A test
 * places its records, calls update_world once per turn and reads the records and globals
 * afterwards. Sounds and lights are observed through sim_hooks, whose replacements write to
 * file-level or static storage because they capture nothing. update_world leaves game_turn to its
 * caller, so tests that depend on the turn number set it themselves.
 */
#include "sim/world_update.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/sim_hooks.h"
#include "sim/thing_lists.h"
#include "sim/timed_lights.h"
#include "sim/world_doors.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

struct Sound {
    int32_t owner;
    uint16_t sample;
};
std::vector<Sound> sounds;

class WorldUpdateTest : public SimWorldTest {
  protected:
    void SetUp() override {
        SimWorldTest::SetUp();
        sounds.clear();
        sim_hooks.play_sound_at = [](int32_t owner, uint16_t sample, uint8_t, uint8_t, uint16_t,
                                     uint8_t, uint8_t) {
            sounds.push_back({owner, sample});
        };
    }

    // A Thing of a type no handler acts on, at a world point.
    int16_t inert_thing(uint8_t type, uint16_t state, int32_t x, int32_t y, int32_t z) {
        const int16_t i = allocate_thing();
        Thing* t = thing_at(i);
        t->type = type;
        t->state = state;
        t->index = i;
        t->x = x;
        t->y = y;
        t->z = z;
        return i;
    }
    int16_t inert_simple(uint8_t type, uint16_t state, int32_t x, int32_t y, int32_t z) {
        const int16_t i = allocate_simple_thing();
        SimpleThing* s = simple_thing_at(i);
        s->type = type;
        s->state = state;
        s->x = x;
        s->y = y;
        s->z = z;
        return i;
    }
};

TEST_F(WorldUpdateTest, TheChecksumSumsIndexTypeStateAndXYButNotZ) {
    const int16_t a = inert_thing(12, 7, -65536, 300, 123456);
    const int16_t b = inert_thing(28, 2, 0x7FFFFFFF, 0x7FFFFFFF, -5);
    inert_simple(30, 4, -1, -2, 99);
    // The sum is taken in uint32_t so that it wraps: -65536 counts as 0xFFFF0000, and the two
    // 0x7FFFFFFF values below add up to 0xFFFFFFFE, where signed addition would overflow.
    uint32_t expected = static_cast<uint32_t>(a) + 12 + 7 + static_cast<uint32_t>(-65536) + 300;
    expected += static_cast<uint32_t>(b) + 28 + 2 + 0x7FFFFFFFu + 0x7FFFFFFFu;
    // The simple record adds its type, state, x and y, but no slot number.
    expected += 30u + 4 + static_cast<uint32_t>(-1) + static_cast<uint32_t>(-2);
    update_world();
    EXPECT_EQ(world_checksum, expected);
    // z does not count; the things-updated bit off leaves the checksum at 0.
    thing_at(a)->z = 5;
    update_world();
    EXPECT_EQ(world_checksum, expected);
    game_flags &= ~GAME_FLAG_THINGS_UPDATED;
    update_world();
    EXPECT_EQ(world_checksum, 0u);
    EXPECT_EQ(thing_lists[kPersonList], 0);
}

TEST_F(WorldUpdateTest, TypeListsRunOldestFirstAndLeaveOutHiddenPeople) {
    Thing* first = add_person(1000, 1000);
    Thing* second = add_person(2000, 1000);
    Thing* disguised = add_person(3000, 1000);
    Thing* stray = add_person(4000, 1000);
    first->home_group = second->home_group = 3;
    // A disguised person is left out of the lists, so second is followed directly by stray.
    disguised->flags2 |= THING_FLAG2_DISGUISED;
    stray->home_group = 200;  // a damaged level's group
    const int16_t car = inert_thing(THING_TYPE_VEHICLE, 0, 0, 0, 0);
    const int16_t train = inert_thing(THING_TYPE_VEHICLE, 0, 0, 0, 0);
    // Subtype 54 sends a vehicle to the node vehicle list instead of the ordinary one.
    thing_at(train)->subtype = 54;
    build_thing_type_lists();
    // The used list runs newest first, so each list runs oldest first.
    EXPECT_EQ(thing_lists[kPersonList], first->index);
    EXPECT_EQ(first->type_list_next, second->index);
    EXPECT_EQ(second->type_list_next, stray->index);
    EXPECT_EQ(stray->type_list_next, 0);
    EXPECT_EQ(thing_lists[kGroupListBase + 3], first->index);
    EXPECT_EQ(first->group_list_next, second->index);
    EXPECT_EQ(second->group_list_next, 0);
    EXPECT_EQ(thing_lists[kVehicleList], car);
    EXPECT_EQ(thing_lists[kNodeVehicleList], train);
    // There are 32 group lists. Group 200 would write past them, so stray may appear among the
    // people but in no group, and the lists after the groups must stay empty.
    for (int list = kGroupListBase + 32; list < kThingLists; ++list)
        EXPECT_EQ(thing_lists[list], 0);
}

TEST_F(WorldUpdateTest, APhasedThingWaitsForItsTurnInFour) {
    // Index 5 flagged on turn 0: skipped on turns 0, 1 and 2, updated on turn 3.
    for (int i = 0; i < 4; ++i) inert_thing(12, 0, 0, 0, 0);
    // The four inert things take indices 1 to 4, so the person gets 5. The turn it is updated on
    // depends on that index.
    Thing* p = add_person(500, 500);
    ASSERT_EQ(p->index, 5);
    p->flags2 |= THING_FLAG2_PHASED_UPDATE;
    // The held trigger serves as a probe: the person's update copies it into
    // THING_FLAG2_TRIGGER_WAS_HELD, which therefore shows whether the update ran.
    p->flags |= THING_FLAG_TRIGGER;
    // Out of the targeting pass, which lets go of an idle person's trigger.
    p->flags2 |= THING_FLAG2_IGNORE_ENEMIES;
    for (game_turn = 0; game_turn < 3; ++game_turn) {
        update_world();
        EXPECT_FALSE(p->flags2 & THING_FLAG2_TRIGGER_WAS_HELD) << game_turn;
    }
    // The loop leaves game_turn at 3, the turn on which index 5 is due. The wait is used up by
    // this update, so its flag goes too.
    update_world();
    EXPECT_TRUE(p->flags2 & THING_FLAG2_TRIGGER_WAS_HELD);
    EXPECT_FALSE(p->flags2 & THING_FLAG2_PHASED_UPDATE);
}

TEST_F(WorldUpdateTest, AThingOffTheMapComesBackWhenItsCountdownRunsOut) {
    Thing* p = add_person(500, 500);
    unlink_thing_from_mapwho(p);
    p->flags2 |= THING_FLAG2_RELINK_DELAY;
    // object_count holds the countdown while the delay flag is set. Reaching 0 is not enough; the
    // thing returns when the count drops below it.
    p->object_count = 1;
    for (game_turn = 4; game_turn <= 8; ++game_turn) update_world();
    // Counted down on turns 4 and 8 only: 1, 0, then -1 links it back.
    EXPECT_FALSE(p->flags2 & THING_FLAG2_RELINK_DELAY);
    EXPECT_EQ(is_thing_on_mapwho(p), 1);
}

// An active shield loses 16 a turn, so 10 becomes -6 and the shield switches off, while 500
// becomes 484 although the limit is 100. Otherwise it regains 8 a turn up to the limit. A value
// under -300 is first raised to -300, which is how -1000 ends at -292.
TEST_F(WorldUpdateTest, ShieldAndEnergyBookkeeping) {
    constexpr int16_t limit = 100;  // the shield limit of kind 4
    // Recharging adds the resting 8 first and then buys 4 shield for each point of energy. From 20
    // the shield goes to 28, and the missing 72 cost 18, leaving 32 energy. With 5 energy, 0 goes
    // to 8 and then 28, and the flag drops because the energy is spent.
    const struct {
        const char* what;
        uint32_t flags;
        int16_t shield, energy;
        int16_t shield_after, energy_after;
        uint32_t flags_after;
    } cases[] = {
        {"the shield on with 10 left", THING_FLAG_SHIELD_ON, 10, 50, -6, 50, 0},
        {"the shield on", THING_FLAG_SHIELD_ON, 500, 50, 484, 50, THING_FLAG_SHIELD_ON},
        {"resting", 0, 20, 50, 28, 50, 0},
        {"rested to the limit", 0, limit - 3, 50, limit, 50, 0},
        {"far below the floor", 0, -1000, 50, -292, 50, 0},
        {"recharging", THING_FLAG_SHIELD_RECHARGE, 20, 50, limit, 50 - (limit - 28) / 4,
         THING_FLAG_SHIELD_RECHARGE},
        {"recharging on too little energy", THING_FLAG_SHIELD_RECHARGE, 0, 5, 8 + 20, 0, 0},
    };
    // The expected values are worked out from this limit, so a change to the kind table stops the
    // test here.
    ASSERT_EQ(person_kinds[4].base_shield, limit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Thing p{};
        p.subtype = 4;
        p.flags = c.flags;
        p.shield = c.shield;
        p.weapon_energy = c.energy;
        update_person_stamina(&p);
        EXPECT_EQ(p.shield, c.shield_after);
        EXPECT_EQ(p.weapon_energy, c.energy_after);
        EXPECT_EQ(p.flags, c.flags_after);
    }
}

TEST_F(WorldUpdateTest, ADoorOpensStaysOpenWhileSomeoneIsNearThenClosesAndGoes) {
    add_object(1000, 1000);
    const uint16_t p = add_point(0, 0, 0);
    // Quads of this sort have negative numbers, and their face is found at -quad.
    const int32_t quad = add_quad(p, p, p, p, kQuadDoorOrPiece);
    // The face uses texture 1, and next_texture is moved past it so that the slot counts as taken.
    // The door animates by rewriting this texture.
    object_faces4[-quad].texture = 1;
    next_texture = 2;
    const uint16_t wall = add_wall(1000, 1200, 1200, 1200, 0, static_cast<int16_t>(quad), 0);
    (void)wall;
    // The wall runs from (1000, 1200) to (1200, 1200) and so crosses cell (3, 4), where its
    // collision link is picked up.
    const uint16_t link = static_cast<uint16_t>(map_cell(3, 4).col_vect_head);
    // open_door answers 1 once the door stands open. Here it has just started to move, so the
    // answer is 0.
    EXPECT_EQ(open_door(link), 0);
    // While a door is moving or open, the face's walk_header holds the door's negative index. It
    // goes back to 0 when the door is gone.
    const int16_t door = object_faces4[-quad].walk_header;
    ASSERT_LT(door, 0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sample, 50);
    std::vector<uint16_t> frames;
    int32_t open_turns = 0;
    Thing* visitor = add_person(1100, 1150);
    int32_t turn = 0;
    for (; turn < 60 && simple_thing_at(door)->type == THING_TYPE_DOOR; ++turn) {
        // The visitor is unlinked as well as moved, since the cell's list would otherwise still
        // hold it near the door.
        if (turn == 15) {  // the visitor leaves
            unlink_thing_from_mapwho(visitor);
            visitor->x = 100 << 16;
        }
        update_world();
        SimpleThing* d = simple_thing_at(door);
        // On its last turn the door's record is released, so its frame must not be read any more.
        if (d->type != THING_TYPE_DOOR) break;
        if (d->state == kDoorOpen) {
            ++open_turns;
            EXPECT_EQ(open_door(link), 1);
        } else {
            frames.push_back(d->frame);
        }
    }
    // Frames 1 to 4 opening, then (the turn it starts to close) 4 again and 3 down to 0.
    EXPECT_EQ(frames, (std::vector<uint16_t>{1, 2, 3, 4, 4, 3, 2, 1, 0}));
    // Frames 1 to 4 take turns 0 to 3, and the door is open on turns 4 to 14, which makes 11. The
    // visitor leaves before turn 15, and that turn starts the closing.
    EXPECT_EQ(open_turns, 11);  // 7 turns, and held open while the visitor stood there
    EXPECT_EQ(object_faces4[-quad].walk_header, 0);
    EXPECT_EQ(sounds.back().sample, 53);
    // The last frame written to the quad's texture: frame 0 of kind 0.
    EXPECT_EQ(textures[1].page, 2);
    EXPECT_EQ(textures[1].corners[1].u, 0);
    EXPECT_EQ(textures[1].corners[3].u, 32);
}

TEST_F(WorldUpdateTest, ATouchWhileClosingOpensTheDoorAgainFromItsFrame) {
    add_object(1000, 1000);
    const uint16_t p = add_point(0, 0, 0);
    const int32_t quad = add_quad(p, p, p, p, kQuadDoorOrPiece);
    add_wall(1000, 1200, 1200, 1200, 0, static_cast<int16_t>(quad), 0);
    const uint16_t link = static_cast<uint16_t>(map_cell(3, 4).col_vect_head);
    open_door(link);
    SimpleThing* d = simple_thing_at(object_faces4[-quad].walk_header);
    while (d->state != kDoorClosing) update_world();
    // The turn that starts the closing still shows frame 4, so one more is needed to reach 3,
    // where the door is partly shut.
    update_world();
    ASSERT_EQ(d->frame, 3);
    EXPECT_EQ(open_door(link), 0);  // closing is not open
    update_world();
    // The door turns round from frame 3 and goes to 4, rather than starting over at 1.
    EXPECT_EQ(d->state, kDoorOpening);
    EXPECT_EQ(d->frame, 4);
}

TEST_F(WorldUpdateTest, ACarriedItemFollowsItsCarrierAndFallsWhenItDies) {
    Thing* carrier = add_person(3000, 3000);
    const int16_t item = allocate_simple_thing();
    SimpleThing* s = simple_thing_at(item);
    s->type = THING_TYPE_CARRIED_ITEM;
    s->owner = static_cast<uint16_t>(carrier->index);
    update_world();
    EXPECT_EQ(s->x, carrier->x);
    EXPECT_EQ(s->type, THING_TYPE_CARRIED_ITEM);
    // The state alone decides this: the carrier is not flagged destroyed, yet the item drops,
    // becomes an ordinary item and is linked into the map.
    carrier->state = ST_DEAD;
    update_world();
    EXPECT_EQ(s->type, THING_TYPE_ITEM);
    EXPECT_EQ(is_linked_on_mapwho(item), 1);
}

// A carrier record that no longer holds a person (freed and taken for something else) is no
// carrier to follow.
TEST_F(WorldUpdateTest, AnItemWhoseCarrierIsGoneFallsWhereItWas) {
    // The other record stands in cell 90 and the item in cell 20, so following it by mistake would
    // show in x.
    const int16_t other = inert_thing(12, 0, 90 << 16, 0, 90 << 16);
    const int16_t item = allocate_simple_thing();
    SimpleThing* s = simple_thing_at(item);
    s->type = THING_TYPE_CARRIED_ITEM;
    s->owner = static_cast<uint16_t>(other);
    s->x = s->z = 20 << 16;
    update_world();
    EXPECT_EQ(s->type, THING_TYPE_ITEM);
    EXPECT_EQ(s->x, 20 << 16);
}

TEST_F(WorldUpdateTest, ATimedLightDrawsOnlyWhenItHasARandomPartAndThenGoes) {
    static std::vector<int32_t> lights;
    lights.clear();
    sim_hooks.add_dynamic_light = [](int16_t, int16_t, int16_t, int16_t b, int16_t) {
        lights.push_back(b);
    };
    // A brightness of 40 with no random part, lasting 2 turns.
    const int16_t steady = create_timed_light(1 << 16, 0, 1 << 16, 40, 0, 2);
    const uint32_t seed = random_seed;
    update_world();
    // An unchanged seed proves that no number was drawn. A needless draw would shift all later
    // random results in the simulation.
    EXPECT_EQ(random_seed, seed);
    EXPECT_EQ(lights, std::vector<int32_t>{40});
    update_world();
    update_world();  // the third turn: gone
    EXPECT_EQ(simple_thing_at(steady)->type, THING_TYPE_NONE);
    EXPECT_EQ(lights.size(), 2u);

    create_timed_light(1 << 16, 0, 1 << 16, 40, 10, 5);
    update_world();
    // Putting the earlier seed back replays the draw the light made. This works because the steady
    // light drew nothing and the new light's draw is the first one after that seed.
    random_seed = seed;
    EXPECT_EQ(lights.back(), 40 + game_random() % 10);
}

TEST_F(WorldUpdateTest, TheThermalViewCostsEnergyOnlyInASinglePlayerGame) {
    Thing* agent = add_person(500, 500);
    players[0].controlled_agents[0] = agent->index;
    agent->weapon_energy = 5;
    static int32_t palettes;
    palettes = 0;
    sim_hooks.end_thermal_view = [] { ++palettes; };
    game_flags |= GAME_FLAG_THERMAL_VIEW;
    // In a network game the view is free and the energy stays at 5. Alone it costs 3 a turn: 5
    // falls to 2, and on the next turn 2 cannot pay, so the view ends and the hook runs once.
    network_game = 1;
    update_world();
    EXPECT_EQ(agent->weapon_energy, 5);
    network_game = 0;
    update_world();
    EXPECT_EQ(agent->weapon_energy, 2);
    update_world();
    EXPECT_FALSE(game_flags & GAME_FLAG_THERMAL_VIEW);
    EXPECT_EQ(palettes, 1);
    // The world update also marks a player's controlled agent as a squad member.
    EXPECT_TRUE(agent->flags & THING_FLAG_SQUAD_MEMBER);
}

// With an agent on each controller the thermal view costs the agent of the channel the mouse
// drives, whichever slot that is.
TEST_F(WorldUpdateTest, TheThermalViewCostsTheActiveChannelsAgent) {
    Thing* agents[2] = {add_person(500, 500), add_person(700, 500)};
    players[0].controller_agents = 1;
    for (int k = 0; k < 2; ++k) players[0].controlled_agents[k] = agents[k]->index;
    game_flags |= GAME_FLAG_THERMAL_VIEW;
    // Slot 1 goes first because slot 0 would pass even if current_agent were ignored. Both agents
    // are refilled to 100 each time, so the cost of 3 shows on one alone.
    for (uint8_t active : {1, 0}) {
        SCOPED_TRACE(int{active});
        current_agent = active;
        for (Thing* a : agents) a->weapon_energy = 100;
        update_world();
        EXPECT_EQ(agents[active]->weapon_energy, 97);
        EXPECT_EQ(agents[1 - active]->weapon_energy, 100);
    }
    // These globals are put back so that the settings do not carry over into later tests.
    current_agent = 0;
    players[0].controller_agents = 0;
    game_flags &= ~GAME_FLAG_THERMAL_VIEW;
}

// A selected agent of 0 names nobody, not the pools' shared first record.
TEST_F(WorldUpdateTest, NoSelectedAgentTouchesNothing) {
    players[0].controlled_agents[0] = 0;
    // All player bits are set, so unused player slots are gone through too. Following an agent of
    // 0 would leave a mark such as the squad-member flag on record 0.
    active_players = 0xFF;
    update_world();
    EXPECT_EQ(thing_at(0)->flags, 0u);
}

// A vehicle or turret hit (or firing) in a turn flickers in the frame drawn after that turn; the
// world ends the hit at the start of its next turn, whether or not a view drew it, and whether
// or not its things run. On a person the same bit says it touches a vehicle, and stays.
TEST_F(WorldUpdateTest, AHitEndsAtTheStartOfTheNextTurn) {
    struct Case {
        const char* thing;
        uint8_t type;
        bool things_run;
        bool kept;
    };
    // The first two cases and the last run with the things' update switched off, which shows that
    // clearing the hit does not depend on it.
    const Case cases[] = {
        {"vehicle", THING_TYPE_VEHICLE, false, false},
        {"gun turret", THING_TYPE_BUILDING, false, false},
        {"vehicle's turret", THING_TYPE_VEHICLE_TURRET, true, false},
        {"person touching a vehicle", THING_TYPE_PERSON, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thing);
        if (c.things_run) {
            game_flags |= GAME_FLAG_THINGS_UPDATED;
        } else {
            game_flags &= ~GAME_FLAG_THINGS_UPDATED;
        }
        Thing& t = *thing_at(inert_thing(c.type, 0, 0x400000, 0, 0x400000));
        // The burning bit is set alongside as a control: clearing the hit must take away that one
        // bit and nothing else.
        t.flags |= THING_FLAG_AT_VEHICLE | THING_FLAG_BURNING;
        update_world();
        EXPECT_EQ((t.flags & THING_FLAG_AT_VEHICLE) != 0, c.kept);
        EXPECT_TRUE(t.flags & THING_FLAG_BURNING) << "no other bit goes";
    }
}

}  // namespace
