// The effects' part of the world's turn as the tests run it, and checks of the effect pools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The SimpleThings in use of a type, in used-list order.
std::vector<int16_t> simple_things_of(uint8_t type);
// The phwoar types of the first particles of the explosions in use, in used-list order.
std::vector<int> first_particle_types();
// One world turn of the effects as the world update runs them: empty explosions and fires
// are removed, the others updated, then the debris; the turn counter goes on.
void run_effect_turn();
// A fault of the effect pools, chains and lists, or "" when all are sound.
std::string check_effect_invariants();
