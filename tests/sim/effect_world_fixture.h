// A world for the tests of explosions, debris, craters, destruction and fire: the world of the
// services' tests with a flat map of one plain texture, reset pools and effect pools,
// animation tables in which animation n starts at frame n and frame f is followed by f + 1,
// and hooks that note what the world asks of sound, view and scanner.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/world_store_records.h"
#include "tests/shell/world_fixture.h"
#include "tests/sim/effect_turns.h"

struct Thing;
struct SimpleThing;

class EffectWorldTest : public WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // What the hooks were asked, one line a call ("sound 16 at -3", "light 5", ...).
    static std::vector<std::string>& calls();

    // A texture record on page 0 with its lowest corner at (u, v); its index.
    static uint16_t add_texture(uint8_t u, uint8_t v);
    // Makes the 32 x 32 block of page 0 at (u, v) water.
    static void make_water(uint8_t u, uint8_t v);

    // A Thing of the type on the middle of the cell, linked on mapwho; its index.
    static int16_t add_thing(uint8_t type, uint8_t subtype, int32_t cell_x, int32_t cell_z);
    // A scenery sprite of the sprite number on the middle of the cell; its negative index.
    static int16_t add_scenery(uint16_t sprite_number, int32_t cell_x, int32_t cell_z);
    // A box object at cells (x0, z0) to (x1, z1) exclusive, `height` in heights of 32 world
    // units: four walls and a walkable roof; its object index.
    static uint16_t add_box_object(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int16_t height,
                                   int16_t owner);
    // A building of the kind owning a box object over the cells; its index.
    static int16_t add_building(uint8_t kind, int32_t x0, int32_t z0, int32_t x1, int32_t z1);

  private:
    std::vector<uint16_t> starts_;
    std::vector<uint8_t> frames_;
};
