// Feeds the unpacker arbitrary blocks, in place and into a separate buffer, each sized exactly
// so that any stray read or write is caught. The first byte picks how the rest is used: as a
// block as it stands, or as data packed first and then damaged at the places the input names.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/packed_files.h"
#include "tests/fixtures/rnc_packer.h"

namespace {

// Small blocks find as much as large ones, many times faster.
constexpr uint32_t kLargestOutput = 1 << 14;
constexpr size_t kLargestInput = 4096;

uint32_t header_unpacked_length(const uint8_t* block, size_t size) {
    if (size < 8) return 0;
    return uint32_t{block[4]} << 24 | uint32_t{block[5]} << 16 | uint32_t{block[6]} << 8 | block[7];
}

void unpack_both_ways(const uint8_t* block, size_t size, uint32_t slack) {
    uint32_t wanted = std::min(header_unpacked_length(block, size), kLargestOutput);
    auto source = std::make_unique<uint8_t[]>(size ? size : 1);
    std::memcpy(source.get(), block, size);
    auto separate = std::make_unique<uint8_t[]>(wanted ? wanted : 1);
    unpack_rnc(source.get(), static_cast<uint32_t>(size), separate.get(), wanted);

    size_t room = std::max<size_t>(size, size_t{wanted} + slack);
    auto in_place = std::make_unique<uint8_t[]>(room);
    std::memcpy(in_place.get(), block, size);
    unpack_rnc(in_place.get(), static_cast<uint32_t>(size), in_place.get(),
               static_cast<uint32_t>(room));
}

void pack_and_unpack(const uint8_t* data, size_t size, bool damaged) {
    // When damaged, the last up to 8 bytes name the damage: pairs of (place, bits to flip).
    size_t damage = damaged ? std::min<size_t>(size, 8) & ~size_t{1} : 0;
    size_t plain = size - damage;
    RncPackOptions options;
    options.chunk_size = 64 + (plain % 200);
    options.max_chain = 8;
    options.last_byte_alone = plain % 2 == 0;
    std::vector<uint8_t> block = rnc_pack(data, plain, options);
    if (block.empty()) return;
    for (size_t i = 0; i < damage; i += 2) {
        block[data[plain + i] % block.size()] ^= data[plain + i + 1];
    }
    if (!damaged) {
        std::vector<uint8_t> out(plain);
        if (unpack_rnc(block.data(), static_cast<uint32_t>(block.size()), out.data(),
                       static_cast<uint32_t>(plain)) != static_cast<int32_t>(plain) ||
            !std::equal(out.begin(), out.end(), data)) {
            __builtin_trap();  // a good block must come back as it went in
        }
    }
    unpack_both_ways(block.data(), block.size(), block[kRncLeewayAt]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kLargestInput) return 0;
    uint8_t mode = data[0];
    if (mode & 1) {
        pack_and_unpack(data + 1, size - 1, mode & 2);
    } else {
        unpack_both_ways(data + 1, size - 1, mode >> 1);
    }
    return 0;
}
