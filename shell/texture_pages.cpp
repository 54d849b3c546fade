/*
 * Places the texture pages in one block on 64 KB boundaries, fills them from their files and hands
 * the slack before the first page to the secondary pool. The first entry of texture_pages tells
 * whether this has been done: while it is null a load allocates and places the pages, afterwards
 * it only reads files into the pages in place. Freeing clears the table, so the next load starts
 * afresh. The walk surface table is loaded separately and does not depend on the block.
 */
#include "shell/texture_pages.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/address_space.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/world_state.h"

uint8_t* texture_pages[kMaxTexturePages] = {};
uint8_t texture_page_max = 0;
uint8_t* texture_block = nullptr;
// Example of the index: page 2, u 100, v 40 gives 2 * 64 + 1 * 8 + 3 = 139.
uint8_t walk_surface_kinds[kWalkSurfaceKindsSize] = {};

namespace {

constexpr uint32_t kPageAlignment = 65536;
constexpr char kWalkSurfaceFile[] = "data\\textwalk.dat";

bool whole_pages[kMaxTexturePages] = {};

void page_file_name(int page, char* out, size_t size) {
    std::snprintf(out, size, "data/tex%02d.dat", page);
}

// The number of page files before the first missing one; the table keeps a null after them.
int count_page_files() {
    int count = 0;
    char name[32];
    while (count < kMaxTexturePages - 1) {
        page_file_name(count, name, sizeof name);
        // What stands in a page file's place is there, to be refused as it is loaded.
        int32_t handle = open_game_file(name, 2);
        if (handle != kNoFile)
            close_file(handle);
        else if (!why_game_file_unopened(name))
            break;
        ++count;
    }
    return count;
}

// Loads one page file into its page; a missing or damaged one is named and leaves the page as
// it was.
bool load_page(int page) {
    char name[32];
    page_file_name(page, name, sizeof name);
    std::vector<uint8_t> bytes;
    if (read_needed_data_file(name, kTexturePageSize, bytes) != DataFileResult::kLoaded)
        return false;
    // The copy below takes exactly one page, so a shorter file would be read past its end. Reading
    // into a buffer first leaves the page untouched on failure.
    if (bytes.size() != static_cast<size_t>(kTexturePageSize)) {
        report_bad_data_file(name, "%zu bytes, not one page of %d", bytes.size(), kTexturePageSize);
        return false;
    }
    std::memcpy(texture_pages[page], bytes.data(), kTexturePageSize);
    return true;
}

void load_all_pages() {
    int count = count_page_files();
    if (count == 0) return;
    // The extra 64 KB leaves room to move the first page up to a boundary.
    auto* block = static_cast<uint8_t*>(allocate_memory((count + 1) * kPageAlignment));
    if (!block) {
        quit_game = 1;
        return;
    }
    // The boundaries are those of the machine's address space, where the pages live.
    uint32_t start = ptr_to_linear(block);
    // Goes to the next boundary even from an aligned start, so the slack is 1 to 65536 bytes. A
    // start of 0x23000 gives 0x30000 and a slack of 53248.
    uint32_t first = (start + kPageAlignment) & ~(kPageAlignment - 1);
    texture_block = block;
    secondary_pool_next = block;
    secondary_pool_free = static_cast<int32_t>(first - start);
    for (int page = 0; page < count; ++page) {
        // Set before the load because load_page copies through this table. A page whose file is
        // refused stays placed, but is not marked whole.
        texture_pages[page] = block + (first - start) + page * kPageAlignment;
        whole_pages[page] = load_page(page);
    }
    texture_page_max = static_cast<uint8_t>(count - 1);
}

}  // namespace

void load_texture_pages() {
    if (!texture_pages[0]) {
        load_all_pages();
        return;
    }
    for (int page = 0; page < kReloadedTexturePages; ++page) {
        load_page(page);
        // Page 0 is known to be placed, so each round checks the page of the next one and stops at
        // the null after the last.
        if (!texture_pages[page + 1]) break;
    }
}

bool texture_page_whole(int page) {
    return page >= 0 && page < kMaxTexturePages && texture_pages[page] && whole_pages[page];
}

int32_t reload_texture_page(int page) {
    if (page < 0 || page >= kMaxTexturePages || !texture_pages[page]) return -1;
    return load_page(page) ? 1 : -1;
}

void free_texture_pages() {
    // The block's own address is needed here, since the first page starts further in.
    if (texture_block) free_memory(texture_block);
    texture_block = nullptr;
    std::memset(texture_pages, 0, sizeof texture_pages);
    std::memset(whole_pages, 0, sizeof whole_pages);
    texture_page_max = 0;
    // The secondary pool lies inside the freed block, so it has to go with it.
    secondary_pool_next = nullptr;
    secondary_pool_free = 0;
}

int32_t load_walk_surface_table() {
    std::vector<uint8_t> bytes;
    if (read_needed_data_file(kWalkSurfaceFile, kWalkSurfaceKindsSize, bytes) !=
        DataFileResult::kLoaded)
        return -1;
    // Checked before the copy, so a file of the wrong length leaves the old table whole.
    if (bytes.size() != kWalkSurfaceKindsSize) {
        report_bad_data_file(kWalkSurfaceFile, "%zu bytes, not %u", bytes.size(),
                             kWalkSurfaceKindsSize);
        return -1;
    }
    std::memcpy(walk_surface_kinds, bytes.data(), kWalkSurfaceKindsSize);
    return 1;
}

void register_texture_pages_world_state() {
    register_world_variable("walk_surface_kinds", walk_surface_kinds, sizeof walk_surface_kinds);
}
