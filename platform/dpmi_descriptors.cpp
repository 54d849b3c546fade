/*
 * Keeps a table of descriptors by selector and answers the DPMI calls that allocate, free, read
 * and change them. A second map remembers which selector was made for a real-mode segment, so that
 * asking again gives the same one; freeing a descriptor has to clear both maps. The handlers take
 * a selector in BX and report an unknown one through carry and an error code in AX.
 */
#include "platform/dpmi_descriptors.h"

#include <map>

#include "platform/dos_memory.h"
#include "platform/dpmi.h"

namespace {

struct Descriptor {
    uint32_t base = 0;
    uint32_t limit = 0;
    uint16_t rights = 0;
};

// Apart from the selectors of conventional memory blocks.
constexpr uint32_t kFirstDescriptorSelector = 0x8000;
constexpr uint16_t kErrorBadSelector = 0x8022;
constexpr uint16_t kErrorNoDescriptor = 0x8011;

std::map<uint16_t, Descriptor> descriptors;
std::map<uint16_t, uint16_t> segment_selectors;  // real-mode segment -> its selector
constexpr uint32_t kSegmentLimit = 0xFFFF;

uint16_t word(uint32_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
void set_ax(CpuRegisters& regs, uint16_t value) {
    regs.eax = (regs.eax & 0xFFFF0000u) | value;
}
void fail(CpuRegisters& regs, uint16_t code) {
    set_ax(regs, code);
    regs.carry = true;
}
// Only the low halves count, as the upper halves of ECX and EDX may hold anything: CX = 000Bh and
// DX = 8000h give B8000h.
uint32_t pair(uint32_t high, uint32_t low) {
    return uint32_t{word(high)} << 16 | word(low);
}

// Gives the lowest free selector but does not reserve it; the caller must enter it in the table
// before asking for another. 0 means none is left, which is no valid result since the range starts
// at 8000h.
uint16_t new_selector() {
    for (uint32_t s = kFirstDescriptorSelector; s < 0x10000; s += kSelectorStep)
        if (!descriptors.count(static_cast<uint16_t>(s))) return static_cast<uint16_t>(s);
    return 0;
}

void allocate_descriptors(CpuRegisters& regs) {
    uint32_t count = word(regs.ecx);
    if (count == 0) {
        fail(regs, kErrorNoDescriptor);
        return;
    }
    uint16_t first = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t s = new_selector();
        if (!s) {
            fail(regs, kErrorNoDescriptor);
            return;
        }
        descriptors[s] = {};
        if (i == 0) first = s;
    }
    set_ax(regs, first);
}

// On an unknown selector this already sets the error in the registers, so callers just return.
Descriptor* find_descriptor(CpuRegisters& regs) {
    auto it = descriptors.find(word(regs.ebx));
    if (it != descriptors.end()) return &it->second;
    fail(regs, kErrorBadSelector);
    return nullptr;
}

void segment_to_descriptor(CpuRegisters& regs) {
    const uint16_t segment = word(regs.ebx);
    auto known = segment_selectors.find(segment);
    if (known != segment_selectors.end()) {
        set_ax(regs, known->second);
        return;
    }
    const uint16_t selector = new_selector();
    if (!selector) {
        fail(regs, kErrorNoDescriptor);
        return;
    }
    // A segment counts in 16-byte paragraphs: B800h gets the base B8000h. The limit is the last
    // offset that can be reached, so FFFFh covers 64 KB.
    descriptors[selector] = {uint32_t{segment} * 16, kSegmentLimit, 0};
    segment_selectors[segment] = selector;
    set_ax(regs, selector);
}

// Looks in this table first, then among the conventional memory blocks, whose bases can be read
// here but not set, because the setters search only the descriptors. The base goes out in two
// halves: B8000h gives CX = 000Bh and DX = 8000h.
void get_base(CpuRegisters& regs) {
    uint32_t base = 0;
    auto it = descriptors.find(word(regs.ebx));
    if (it != descriptors.end()) {
        base = it->second.base;
    } else if (!dos_memory_block_base(word(regs.ebx), &base)) {
        fail(regs, kErrorBadSelector);
        return;
    }
    regs.ecx = (regs.ecx & 0xFFFF0000u) | (base >> 16);
    regs.edx = (regs.edx & 0xFFFF0000u) | (base & 0xFFFF);
}

}  // namespace

void install_dpmi_descriptors() {
    descriptors.clear();
    segment_selectors.clear();
    set_dpmi_function(0x0000, allocate_descriptors);
    set_dpmi_function(kDpmiSegmentToDescriptor, segment_to_descriptor);
    set_dpmi_function(0x0001, [](CpuRegisters& regs) {
        if (!find_descriptor(regs)) return;
        descriptors.erase(word(regs.ebx));
        // Otherwise segment_to_descriptor would go on handing out the freed selector for that
        // segment.
        std::erase_if(segment_selectors,
                      [&](const auto& entry) { return entry.second == word(regs.ebx); });
    });
    set_dpmi_function(kDpmiBase, get_base);
    set_dpmi_function(0x0007, [](CpuRegisters& regs) {
        if (Descriptor* d = find_descriptor(regs)) d->base = pair(regs.ecx, regs.edx);
    });
    set_dpmi_function(0x0008, [](CpuRegisters& regs) {
        if (Descriptor* d = find_descriptor(regs)) d->limit = pair(regs.ecx, regs.edx);
    });
    set_dpmi_function(0x0009, [](CpuRegisters& regs) {
        if (Descriptor* d = find_descriptor(regs)) d->rights = word(regs.ecx);
    });
    // A service already on the interrupt is left in place.
    if (!dpmi_installed()) install_dpmi();
}

// Covers only this table, not the selectors of conventional memory blocks; on false the outputs
// are left untouched.
bool dpmi_descriptor(uint16_t selector, uint32_t& base, uint32_t& limit) {
    auto it = descriptors.find(selector);
    if (it == descriptors.end()) return false;
    base = it->second.base;
    limit = it->second.limit;
    return true;
}

int dpmi_descriptors_in_use() {
    return static_cast<int>(descriptors.size());
}
