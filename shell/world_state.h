// The one place from which the whole world state is reached: every module registers the
// globals and blocks that make up the shared world (never station-local state such as the
// camera or local_random), so that tests and a network restart can reset, snapshot and
// compare it. Blocks are located anew at every use, since level arrays can move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

using WorldBlockLocator = std::function<std::span<uint8_t>()>;
using WorldBlockReset = std::function<void(std::span<uint8_t>)>;

// What a level start (the map's and the level's loads and the level's preparation) does to a
// block. Most blocks it writes whole, from the level's files, whatever they held. Some it
// leaves partly as the world played before left them: a list's tail past the new count, a
// value read before the level sets it, a record the level names nothing for.
enum class LevelStart : uint8_t {
    kWritesWhole,
    kLeavesSome,
};

// Registers (or replaces, by name) a block. Without a reset function, a reset clears it.
void register_world_block(const char* name, WorldBlockLocator locate,
                          WorldBlockReset reset = nullptr,
                          LevelStart level_start = LevelStart::kWritesWhole);
// A fixed block: a global variable or array.
void register_world_variable(const char* name, void* address, size_t size,
                             WorldBlockReset reset = nullptr,
                             LevelStart level_start = LevelStart::kWritesWhole);
void unregister_world_block(const char* name);
size_t world_block_count();

struct WorldSnapshot {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> blocks;
};

WorldSnapshot take_world_snapshot();
// Writes every block back; a block whose size changed since the snapshot gets what fits.
void restore_world_snapshot(const WorldSnapshot& snapshot);
void reset_world_state();
// Resets the blocks a level start leaves partly as they were (LevelStart::kLeavesSome): what
// the world played before left in them goes, as in a program just started. A network game's
// stations do this before its level loads, so that each one's world comes from the records
// they share alone; a single-player game carries them from mission to mission.
void reset_blocks_level_starts_leave();

// A 64-bit digest of every registered byte, with the blocks' names and sizes.
uint64_t world_digest();
struct WorldBlockDigest {
    std::string name;
    size_t size;
    uint64_t digest;
};
// One digest per block, to find where two worlds differ.
std::vector<WorldBlockDigest> world_block_digests();

// Registers the world state of the world services (pools, map grid, level arrays, 3D store,
// random generator, turn counter). Higher subsystems register theirs at their own start-up.
void register_services_world_state();
