/*
 * Answers requests for conventional memory as DPMI functions, taking arguments from the registers
 * and leaving results there. The map of allocated blocks is the only record: free space is worked
 * out from it by walking the gaps, both to place a block and to report the largest size left.
 * Allocating, freeing and the two queries first drop the blocks of an earlier address space, so an
 * old selector is then unknown.
 */
#include "platform/dos_memory.h"

#include <map>

#include "platform/address_space.h"
#include "platform/dpmi.h"

namespace {

constexpr uint16_t kDosErrorNoMemory = 0x0008;
constexpr uint16_t kDosErrorBadBlock = 0x0009;
constexpr uint16_t kFirstDosBlockSelector = 0x0100;

struct DosBlock {
    uint32_t segment;
    uint32_t paragraphs;
};

// Allocated blocks by selector; everything else between the bounds is free. The blocks of an
// earlier address space are forgotten when the space is made anew.
std::map<uint16_t, DosBlock> blocks;
uint32_t blocks_generation = 0;

void forget_stale_dos_blocks() {
    if (blocks_generation == address_space_generation()) return;
    blocks.clear();
    blocks_generation = address_space_generation();
}

// Free gaps in address order, as (segment, paragraphs).
template <typename Visit>
void for_each_gap(Visit visit) {
    // The block map is ordered by selector, not by address, so it is sorted by segment here. With
    // one block of 20h paragraphs at 1000h, no gap lies before it, the walk moves to 1020h and the
    // last gap is 8FE0h paragraphs. A visitor that returns true ends the walk.
    std::map<uint32_t, uint32_t> used;
    for (const auto& [selector, block] : blocks) used[block.segment] = block.paragraphs;
    uint32_t at = kFirstFreeDosSegment;
    for (const auto& [segment, paragraphs] : used) {
        if (segment > at && visit(at, segment - at)) return;
        at = segment + paragraphs;
    }
    if (kDosMemoryTopSegment > at) visit(at, kDosMemoryTopSegment - at);
}

uint32_t largest_gap() {
    uint32_t largest = 0;
    for_each_gap([&](uint32_t, uint32_t paragraphs) {
        if (paragraphs > largest) largest = paragraphs;
        return false;
    });
    return largest;
}

bool free_selector(uint16_t* selector) {
    // The counter is wider than a selector so that it can pass FFF8h and end the loop instead of
    // wrapping to 0.
    for (uint32_t s = kFirstDosBlockSelector; s <= 0xFFF8; s += kSelectorStep) {
        if (!blocks.count(static_cast<uint16_t>(s))) {
            *selector = static_cast<uint16_t>(s);
            return true;
        }
    }
    return false;
}

void set_ax(CpuRegisters& regs, uint32_t value) {
    regs.eax = (regs.eax & 0xFFFF0000u) | (value & 0xFFFF);
}

void set_bx(CpuRegisters& regs, uint32_t value) {
    regs.ebx = (regs.ebx & 0xFFFF0000u) | (value & 0xFFFF);
}

void set_dx(CpuRegisters& regs, uint32_t value) {
    regs.edx = (regs.edx & 0xFFFF0000u) | (value & 0xFFFF);
}

void fail_no_memory(CpuRegisters& regs) {
    set_ax(regs, kDosErrorNoMemory);
    // A request for FFFFh paragraphs can never fit in the 9000h there are, so a program can use it
    // to ask for this size.
    set_bx(regs, largest_gap());
    regs.carry = true;
}

// First fit, as DOS hands out memory by default.
void allocate_block(CpuRegisters& regs) {
    forget_stale_dos_blocks();
    uint32_t wanted = regs.ebx & 0xFFFF;
    uint16_t selector = 0;
    if (!address_space_ready() || wanted == 0 || !free_selector(&selector)) {
        fail_no_memory(regs);
        return;
    }
    uint32_t found = 0;
    for_each_gap([&](uint32_t segment, uint32_t paragraphs) {
        if (paragraphs < wanted) return false;
        found = segment;
        return true;
    });
    // Zero can stand for "no gap fits" because gaps start at 1000h or above.
    if (found == 0) {
        fail_no_memory(regs);
        return;
    }
    blocks[selector] = DosBlock{found, wanted};
    unpoison_linear(found * 16, wanted * 16);
    set_ax(regs, found);
    set_dx(regs, selector);
}

void free_block(CpuRegisters& regs) {
    forget_stale_dos_blocks();
    auto it = blocks.find(static_cast<uint16_t>(regs.edx & 0xFFFF));
    if (it == blocks.end()) {
        set_ax(regs, kDosErrorBadBlock);
        regs.carry = true;
        return;
    }
    // The block's place is read through the iterator, so this has to come before the erase.
    poison_linear(it->second.segment * 16, it->second.paragraphs * 16);
    blocks.erase(it);
}

}  // namespace

void install_dos_memory() {
    set_dpmi_function(kDpmiAllocate, allocate_block);
    set_dpmi_function(kDpmiFree, free_block);
    if (!dpmi_installed()) install_dpmi();
}

uint32_t dos_memory_largest_free() {
    forget_stale_dos_blocks();
    return largest_gap();
}

bool dos_memory_block_base(uint16_t selector, uint32_t* base) {
    forget_stale_dos_blocks();
    auto it = blocks.find(selector);
    if (it == blocks.end()) return false;
    *base = it->second.segment * 16;
    return true;
}
