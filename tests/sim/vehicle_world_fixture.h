// A small world for the vehicle tests: an empty flat map, an empty road network, the pools, and
// builders for vehicles, people, road nodes, buildings and the quads of the 3D store. Sounds
// that the world asks for are written down so that tests can see them.
#pragma once

#include <cstdint>
#include <vector>

#include "nav/traffic_nodes.h"
#include "shell/thing_records.h"
#include "tests/shell/world_fixture.h"

struct PlayedSound {
    int32_t owner;
    uint16_t sample;
    uint8_t loops;
};

class VehicleTest : public WorldTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A vehicle of the kind at (x, z) map units facing `heading`, standing on the ground, on
    // its cell's mapwho list, with a rotation matrix of its own.
    Thing& add_vehicle(uint8_t kind, int32_t x, int32_t z, int32_t heading = 0, uint16_t state = 0);
    // A person of the kind standing at (x, z) map units.
    Thing& add_person(int32_t x, int32_t z, uint8_t kind = 4);
    // A building of the kind at (x, z) map units.
    Thing& add_building(uint8_t kind, int32_t x, int32_t z);
    // Puts the person into the vehicle's passenger chain, the way boarding does.
    void seat(Thing& person, Thing& vehicle);
    // The people's list of the world update, rebuilt from the used Things.
    void list_people();

    // Road nodes: a used node at (x, z) map units; a one-way link in the first free slot.
    int32_t add_node(int32_t x, int32_t z, uint16_t flags = 0);
    void link(int32_t from, int32_t to, uint8_t kind = 0);
    void two_way(int32_t a, int32_t b, uint8_t kind = 0);
    TrafficNode& node(int32_t index) { return traffic_nodes[index]; }

    // An object at (x, z) map units and a flat quad of it (corners relative to the object);
    // returns the quad's index.
    uint16_t add_object(int16_t x, int16_t z);
    uint16_t add_flat_quad(int16_t x0, int16_t z0, int16_t x1, int16_t z1, uint8_t flags = 0,
                           uint8_t key = 0);

    // Runs the vehicles' turns: every Thing of type 2 in used-list order, as the world does.
    void run_vehicles(int32_t turns);

    std::vector<PlayedSound>& sounds();
};
