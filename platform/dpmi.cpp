#include "platform/dpmi.h"

#include <cstring>
#include <map>

#include "platform/address_space.h"
#include "platform/dpmi_real_mode.h"

namespace {

struct Descriptor {
    uint32_t base = 0;
    uint32_t limit = 0;
    uint16_t rights = 0;
};

struct DosBlock {
    uint32_t linear;
    uint32_t bytes;
};

// Conventional memory handed out by 0100h: above the DOS area and the resident drivers,
// below the video window.
constexpr uint32_t kDosHeapStart = 0x10000;
constexpr uint32_t kDosHeapEnd = kConventionalMemoryTop;
constexpr uint16_t kFirstSelector = 0x100;
constexpr uint16_t kSelectorStep = 8;
constexpr uint16_t kErrorNoMemory = 0x0008;
constexpr uint16_t kErrorBadSelector = 0x8022;
constexpr uint16_t kErrorNoDescriptor = 0x8011;

std::map<uint16_t, Descriptor> descriptors;
std::map<uint16_t, DosBlock> dos_blocks;  // by selector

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
uint32_t pair(uint32_t high, uint32_t low) {
    return word(high) << 16 | word(low);
}

uint16_t new_selector() {
    for (uint32_t s = kFirstSelector; s < 0x10000; s += kSelectorStep) {
        if (!descriptors.count(static_cast<uint16_t>(s))) return static_cast<uint16_t>(s);
    }
    return 0;
}

// First fit over the gaps between the blocks in use, which the map keeps in no order.
uint32_t find_dos_gap(uint32_t bytes, uint32_t& largest_gap) {
    std::map<uint32_t, uint32_t> used;
    for (auto& [selector, block] : dos_blocks) used[block.linear] = block.bytes;
    uint32_t start = kDosHeapStart;
    largest_gap = 0;
    uint32_t found = 0;
    auto consider = [&](uint32_t end) {
        uint32_t gap = end > start ? end - start : 0;
        if (gap > largest_gap) largest_gap = gap;
        if (!found && gap >= bytes) found = start;
    };
    for (auto& [linear, size] : used) {
        consider(linear);
        start = linear + size;
    }
    consider(kDosHeapEnd);
    return found;
}

void allocate_dos(CpuRegisters& regs) {
    uint32_t paragraphs = word(regs.ebx);
    uint32_t bytes = paragraphs * 16;
    uint32_t largest = 0;
    uint32_t linear = paragraphs ? find_dos_gap(bytes, largest) : 0;
    uint16_t selector = new_selector();
    if (!linear || !selector) {
        regs.ebx = (regs.ebx & 0xFFFF0000u) | (largest / 16);
        fail(regs, kErrorNoMemory);
        return;
    }
    unpoison_linear(linear, bytes);
    dos_blocks[selector] = {linear, bytes};
    descriptors[selector] = {linear, bytes - 1, 0x4093};
    set_ax(regs, static_cast<uint16_t>(linear >> 4));
    regs.edx = (regs.edx & 0xFFFF0000u) | selector;
}

void free_dos(CpuRegisters& regs) {
    auto it = dos_blocks.find(word(regs.edx));
    if (it == dos_blocks.end()) {
        fail(regs, kErrorBadSelector);
        return;
    }
    poison_linear(it->second.linear, it->second.bytes);
    descriptors.erase(it->first);
    dos_blocks.erase(it);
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

Descriptor* find_descriptor(CpuRegisters& regs) {
    auto it = descriptors.find(word(regs.ebx));
    if (it == descriptors.end() || dos_blocks.count(it->first)) {
        fail(regs, kErrorBadSelector);
        return nullptr;
    }
    return &it->second;
}

void real_mode_interrupt(CpuRegisters& regs) {
    uint32_t linear = regs.edi;
    uint8_t* block = linear_range_to_ptr(linear, sizeof(RealModeRegisters));
    if (!block) {
        fail(regs, kErrorBadSelector);
        return;
    }
    RealModeRegisters rm;
    std::memcpy(&rm, block, sizeof rm);
    simulate_real_mode_interrupt(static_cast<uint8_t>(regs.ebx & 0xFF), rm);
    std::memcpy(block, &rm, sizeof rm);
}

void dpmi_service(CpuRegisters& regs) {
    switch (word(regs.eax)) {
        case 0x0000:
            allocate_descriptors(regs);
            return;
        case 0x0001:
            if (find_descriptor(regs)) descriptors.erase(word(regs.ebx));
            return;
        case 0x0006:
            if (Descriptor* d = find_descriptor(regs)) {
                regs.ecx = (regs.ecx & 0xFFFF0000u) | (d->base >> 16);
                regs.edx = (regs.edx & 0xFFFF0000u) | (d->base & 0xFFFF);
            }
            return;
        case 0x0007:
            if (Descriptor* d = find_descriptor(regs)) d->base = pair(regs.ecx, regs.edx);
            return;
        case 0x0008:
            if (Descriptor* d = find_descriptor(regs)) d->limit = pair(regs.ecx, regs.edx);
            return;
        case 0x0009:
            if (Descriptor* d = find_descriptor(regs)) d->rights = word(regs.ecx);
            return;
        case 0x0100:
            allocate_dos(regs);
            return;
        case 0x0101:
            free_dos(regs);
            return;
        case 0x0300:
            real_mode_interrupt(regs);
            return;
        default:
            fail(regs, 0x8001);  // unsupported function
            return;
    }
}

}  // namespace

void dpmi_attach() {
    for (auto& [selector, block] : dos_blocks) poison_linear(block.linear, block.bytes);
    descriptors.clear();
    dos_blocks.clear();
    set_interrupt_service(kDpmiInterrupt, dpmi_service);
}

bool dpmi_descriptor(uint16_t selector, uint32_t& base, uint32_t& limit) {
    auto it = descriptors.find(selector);
    if (it == descriptors.end()) return false;
    base = it->second.base;
    limit = it->second.limit;
    return true;
}

int dpmi_dos_blocks_in_use() {
    return static_cast<int>(dos_blocks.size());
}
int dpmi_descriptors_in_use() {
    return static_cast<int>(descriptors.size() - dos_blocks.size());
}
