/*
 * Backs the game's 32-bit linear addresses with one zeroed host block and converts between the
 * two. A converter checks its argument against the block's base and size, which init_address_space
 * sets and release_address_space clears, so conversions fail outside that span of calls. The
 * poison functions go through the same range check, so a range that does not fit is ignored.
 */
#include "platform/address_space.h"

#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_HAVE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GAME_HAVE_ASAN 1
#endif
#ifdef GAME_HAVE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

uint8_t* space_base = nullptr;
size_t space_size = 0;
uint32_t space_generation = 0;

}  // namespace

void poison_linear(uint32_t linear, size_t length) {
#ifdef GAME_HAVE_ASAN
    if (uint8_t* p = linear_range_to_ptr(linear, length)) ASAN_POISON_MEMORY_REGION(p, length);
#else
    (void)linear;
    (void)length;
#endif
}

void unpoison_linear(uint32_t linear, size_t length) {
#ifdef GAME_HAVE_ASAN
    if (uint8_t* p = linear_range_to_ptr(linear, length)) ASAN_UNPOISON_MEMORY_REGION(p, length);
#else
    (void)linear;
    (void)length;
#endif
}

void init_address_space(size_t size) {
    release_address_space();
    // At least 1 MB keeps the subtraction for extended memory below from wrapping; at exactly 1 MB
    // that range is empty and the call does nothing.
    if (size < kExtendedMemoryBase) size = kExtendedMemoryBase;
    if (size > 0xFFFFF000u) size = 0xFFFFF000u;
    space_base = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!space_base) std::abort();
    space_size = size;
    ++space_generation;
    // Linear 0 is never a valid address; keep the first paragraph and the DOS area below
    // the first free segment out of reach of stray writes.
    poison_linear(1, kConventionalMemoryTop - 1);
    poison_linear(kExtendedMemoryBase, space_size - kExtendedMemoryBase);
}

void release_address_space() {
    if (!space_base) return;
#ifdef GAME_HAVE_ASAN
    // The marks go before the block is freed, while its base and size are still known.
    ASAN_UNPOISON_MEMORY_REGION(space_base, space_size);
#endif
    std::free(space_base);
    space_base = nullptr;
    space_size = 0;
    ++space_generation;
}

bool address_space_ready() { return space_base != nullptr; }

size_t address_space_size() { return space_size; }

uint32_t address_space_generation() { return space_generation; }

uint8_t* linear_to_ptr(uint32_t linear) {
    if (!space_base || linear == 0 || linear >= space_size) return nullptr;
    return space_base + linear;
}

uint8_t* linear_range_to_ptr(uint32_t linear, size_t length) {
    if (!space_base || linear == 0 || linear >= space_size) return nullptr;
    // Compares with the room left instead of adding, which could wrap: with 0x10 bytes left,
    // length 0x10 passes and 0x11 fails.
    if (length > space_size - linear) return nullptr;
    return space_base + linear;
}

uint32_t ptr_to_linear(const void* pointer) {
    auto p = static_cast<const uint8_t*>(pointer);
    if (!space_base || !p || p < space_base || p >= space_base + space_size) return 0;
    return static_cast<uint32_t>(p - space_base);
}
