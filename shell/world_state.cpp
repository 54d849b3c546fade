/*
 * Keeps a list of named memory blocks and saves, restores, clears and hashes them together as the
 * world state. Each operation asks a block's locate function for its bytes afresh, so the memory
 * may move or change size between operations. Registration order sets the order of resets and
 * digests, while restoring matches blocks by name.
 */
#include "shell/world_state.h"

#include <algorithm>
#include <cstring>

namespace {

struct WorldBlock {
    std::string name;
    WorldBlockLocator locate;
    WorldBlockReset reset;
    LevelStart level_start;
};

// The list is created on first use, so registering works even during static initialisation.
std::vector<WorldBlock>& registry() {
    static std::vector<WorldBlock> blocks;
    return blocks;
}

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// FNV-1a over 8-byte words (then the bytes left over): the digest runs every turn in the
// lock-step tests and in every run that writes a digest log, over several megabytes. A block
// is folded in four interleaved lanes of words, which the processor works on side by side (one
// lane waits for each multiply in turn), and the lanes are then folded into one.
uint64_t fold_word(uint64_t hash, uint64_t word) {
    hash ^= word;
    hash *= kFnvPrime;
    return hash ^ (hash >> 29);
}

uint64_t fold_bytes(uint64_t hash, const uint8_t* bytes, size_t size) {
    // Copying the word out allows any alignment. It uses the machine's byte order, so digests
    // match only between machines that share it.
    const auto word_at = [bytes](size_t i) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        return word;
    };
    size_t i = 0;
    if (size >= 32) {
        // The lanes start from different values, so equal data in two lanes hashes differently. A
        // block of 45 bytes puts 32 through the lanes, then one word of 8, then 5 single bytes.
        uint64_t a = hash, b = hash + 1, c = hash + 2, d = hash + 3;
        for (; i + 32 <= size; i += 32) {
            a = fold_word(a, word_at(i));
            b = fold_word(b, word_at(i + 8));
            c = fold_word(c, word_at(i + 16));
            d = fold_word(d, word_at(i + 24));
        }
        hash = fold_word(fold_word(fold_word(fold_word(hash, a), b), c), d);
    }
    for (; i + 8 <= size; i += 8) hash = fold_word(hash, word_at(i));
    for (; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

void reset_block(const WorldBlock& block) {
    std::span<uint8_t> bytes = block.locate();
    if (block.reset) {
        block.reset(bytes);
    } else if (!bytes.empty()) {
        std::memset(bytes.data(), 0, bytes.size());
    }
}

uint64_t block_digest(const WorldBlock& block, uint64_t hash) {
    std::span<uint8_t> bytes = block.locate();
    // The name with its closing zero, then the size, go in before the contents, so bytes moving
    // from one block to its neighbour still change the digest.
    hash = fold_bytes(hash, reinterpret_cast<const uint8_t*>(block.name.data()),
                      block.name.size() + 1);
    uint64_t size = bytes.size();
    hash = fold_bytes(hash, reinterpret_cast<const uint8_t*>(&size), sizeof size);
    return fold_bytes(hash, bytes.data(), bytes.size());
}

}  // namespace

void register_world_block(const char* name, WorldBlockLocator locate, WorldBlockReset reset,
                          LevelStart level_start) {
    auto& blocks = registry();
    auto found = std::find_if(blocks.begin(), blocks.end(),
                              [&](const WorldBlock& b) { return b.name == name; });
    // A known name is replaced in place, which keeps its position and so the digest order.
    if (found != blocks.end()) {
        found->locate = std::move(locate);
        found->reset = std::move(reset);
        found->level_start = level_start;
        return;
    }
    blocks.push_back({name, std::move(locate), std::move(reset), level_start});
}

// Only the address is kept, so the variable must outlive its registration.
void register_world_variable(const char* name, void* address, size_t size, WorldBlockReset reset,
                             LevelStart level_start) {
    auto* bytes = static_cast<uint8_t*>(address);
    register_world_block(
        name, [bytes, size] { return std::span<uint8_t>(bytes, size); }, std::move(reset),
        level_start);
}

void unregister_world_block(const char* name) {
    std::erase_if(registry(), [&](const WorldBlock& b) { return b.name == name; });
}

size_t world_block_count() {
    return registry().size();
}

// Names and blocks are parallel lists: the same index in both belongs to one block.
WorldSnapshot take_world_snapshot() {
    WorldSnapshot snapshot;
    for (const WorldBlock& block : registry()) {
        std::span<uint8_t> bytes = block.locate();
        snapshot.names.push_back(block.name);
        snapshot.blocks.emplace_back(bytes.begin(), bytes.end());
    }
    return snapshot;
}

// Blocks absent from the snapshot keep their present bytes. When sizes differ the shorter one
// counts: 100 saved bytes fill a block of 80, while a block of 120 keeps its last 20.
void restore_world_snapshot(const WorldSnapshot& snapshot) {
    for (const WorldBlock& block : registry()) {
        auto found = std::find(snapshot.names.begin(), snapshot.names.end(), block.name);
        if (found == snapshot.names.end()) continue;
        const std::vector<uint8_t>& saved = snapshot.blocks[found - snapshot.names.begin()];
        std::span<uint8_t> bytes = block.locate();
        size_t size = std::min(bytes.size(), saved.size());
        if (size) std::memcpy(bytes.data(), saved.data(), size);
    }
}

void reset_world_state() {
    for (const WorldBlock& block : registry()) reset_block(block);
}

void reset_blocks_level_starts_leave() {
    for (const WorldBlock& block : registry())
        if (block.level_start == LevelStart::kLeavesSome) reset_block(block);
}

// Each block continues from the hash of the one before, so the order matters.
uint64_t world_digest() {
    uint64_t hash = kFnvOffset;
    for (const WorldBlock& block : registry()) hash = block_digest(block, hash);
    return hash;
}

// Every block starts from the same value here, so a difference shows up only in the block that has
// it.
std::vector<WorldBlockDigest> world_block_digests() {
    std::vector<WorldBlockDigest> digests;
    for (const WorldBlock& block : registry()) {
        digests.push_back({block.name, block.locate().size(), block_digest(block, kFnvOffset)});
    }
    return digests;
}
