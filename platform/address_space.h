// The flat 32-bit address space the game runs in: one host block holding conventional
// memory, the video window and extended memory. Records, files and packets that carry an
// address carry a 32-bit linear address of this space, converted at use.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kConventionalMemoryTop = 0xA0000;  // 640 KB
inline constexpr uint32_t kVideoWindowBase = 0xA0000;
inline constexpr uint32_t kVideoWindowSize = 0x10000;
inline constexpr uint32_t kExtendedMemoryBase = 0x100000;  // 1 MB
inline constexpr size_t kDefaultAddressSpaceSize = 64u * 1024 * 1024;

// Creates the space (all bytes zero; conventional and extended memory poisoned until handed
// out). Calling it again replaces the previous space.
void init_address_space(size_t size = kDefaultAddressSpaceSize);
void release_address_space();
bool address_space_ready();
size_t address_space_size();
// Goes up by one every time the space is created or released, so that devices and allocators
// holding addresses in it can tell that their bookkeeping belongs to an earlier space.
uint32_t address_space_generation();

// A linear address to a host pointer; null for 0 or an address outside the space.
uint8_t* linear_to_ptr(uint32_t linear);
// Checked form: null unless [linear, linear + length) lies wholly inside the space.
uint8_t* linear_range_to_ptr(uint32_t linear, size_t length);
// A host pointer inside the space to its linear address; 0 for null or a foreign pointer.
uint32_t ptr_to_linear(const void* pointer);

// Marks bytes as not to be touched (free memory, guard regions) or usable again; a no-op
// unless the build has AddressSanitizer.
void poison_linear(uint32_t linear, size_t length);
void unpoison_linear(uint32_t linear, size_t length);
