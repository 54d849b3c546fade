#include "audio/movie/movie_trees.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t kNoCell = UINT32_MAX;
// More cells than a tree of 65,536 different leaves has, with its three spare escape cells:
// storage sizes above this are not trusted for allocation.
constexpr uint32_t kMostWordTreeCells = 2 * 65536 + 3;

// Codes longer than this are not made by any encoder (an 8-bit tree has at most 255).
constexpr uint32_t kMostTreeDepth = 512;

constexpr uint32_t kValueCell = 0;
constexpr uint32_t kEscapeCell = 1;
constexpr uint32_t kInteriorCell = 2;

uint32_t lookup_entries() {
    uint32_t total = 0;
    for (uint32_t b : kMovieLookupBits) total += 1u << b;
    return total;
}

uint32_t cell_room(uint32_t storage) {
    return std::min(storage / 4, kMostWordTreeCells);
}

// Fills the look-up entries whose low `depth` bits are `path` from the subtree at `index`.
void fill_lookup(MovieWordTree& tree, uint32_t index, uint32_t depth, uint32_t path) {
    const uint32_t cell = tree.cells[index];
    const uint32_t b = tree.lookup_bits;
    if (!(cell & kInteriorCell) || depth == b) {
        const uint32_t entry =
            cell & kInteriorCell ? index << 8 | b << 2 | kInteriorCell : cell | depth << 2;
        for (uint32_t i = path; i < (1u << b); i += 1u << depth) tree.lookup[i] = entry;
        return;
    }
    fill_lookup(tree, index + 1, depth + 1, path);
    fill_lookup(tree, cell >> 8, depth + 1, path | 1u << depth);
}

void fill_byte_lookup(MovieByteTree& tree, uint32_t index, uint32_t depth, uint32_t path) {
    const uint32_t cell = tree.cells[index];
    if (!(cell & kByteLeaf) && depth < kByteLookupBits) {
        fill_byte_lookup(tree, index + 1, depth + 1, path);
        fill_byte_lookup(tree, cell, depth + 1, path | 1u << depth);
        return;
    }
    const uint32_t entry =
        cell & kByteLeaf ? (cell & 0xFF) | depth << 8 | kByteResolved : index << 16 | depth << 8;
    for (uint32_t i = path; i < (1u << kByteLookupBits); i += 1u << depth) tree.lookup[i] = entry;
}

enum class TreeRead { complete, too_large, too_deep, ended };

// Reads a tree's shape in prefix form: a 1 bit is an interior cell followed by its left and
// right subtrees, a 0 bit a leaf followed by its value, and after the whole tree a 0 bit
// closes it. Cells are numbered in that order; an interior cell's left child is the cell
// after it, and it learns its right child once the leaf before that child has been read.
template <typename Interior, typename Leaf, typename Link>
TreeRead read_tree_shape(MovieBitReader& bits, uint32_t room, Interior interior, Leaf leaf,
                         Link link) {
    uint32_t waiting[kMostTreeDepth];
    uint32_t depth = 0;
    waiting[depth++] = kNoCell;
    uint32_t next = 0;
    for (;;) {
        if (bits.ran_out()) return TreeRead::ended;
        if (bits.bit()) {
            if (depth == kMostTreeDepth) return TreeRead::too_deep;
            if (next >= room) return TreeRead::too_large;
            interior(next);
            waiting[depth++] = next++;
            continue;
        }
        if (depth == 0) return bits.ran_out() ? TreeRead::ended : TreeRead::complete;
        if (next >= room) return TreeRead::too_large;
        leaf(next++);
        const uint32_t parent = waiting[--depth];
        if (parent != kNoCell) link(parent, next);
    }
}

}  // namespace

void clear_byte_tree(MovieByteTree& tree) {
    tree.cells[0] = kByteLeaf;
    std::fill(std::begin(tree.lookup), std::end(tree.lookup), kByteResolved);
}

bool read_byte_tree(MovieBitReader& bits, MovieByteTree& tree) {
    const TreeRead result = read_tree_shape(
        bits, kByteTreeCells, [](uint32_t) {},
        [&](uint32_t cell) { tree.cells[cell] = kByteLeaf | bits.bits(8); },
        [&](uint32_t parent, uint32_t right) { tree.cells[parent] = right; });
    if (result != TreeRead::complete) return false;
    fill_byte_lookup(tree, 0, 0, 0);
    return true;
}

bool read_word_tree(MovieBitReader& bits, MovieWordTree& tree, const char** why) {
    *why = "the video trees are damaged";
    // Kept off the stack: the two together take 6 KB.
    static MovieByteTree low, high;
    clear_byte_tree(low);
    clear_byte_tree(high);
    if (bits.bit() && !read_byte_tree(bits, low)) return false;
    if (bits.bit() && !read_byte_tree(bits, high)) return false;
    uint32_t escapes[3];
    for (uint32_t& e : escapes) e = bits.bits(16);
    tree.reset_value = 0;
    tree.reset_recent();

    const TreeRead result = read_tree_shape(
        bits, tree.cell_room, [&](uint32_t cell) { tree.cells[cell] = kInteriorCell; },
        [&](uint32_t cell) {
            const uint32_t value = decode_byte(bits, low) | decode_byte(bits, high) << 8;
            tree.cells[cell] = value << 16 | kValueCell;
            for (uint32_t k = 0; k < 3; ++k) {
                if (value == escapes[k]) {
                    tree.cells[cell] = k << 16 | kEscapeCell;
                    break;
                }
            }
        },
        [&](uint32_t parent, uint32_t right) { tree.cells[parent] = right << 8 | kInteriorCell; });
    if (result == TreeRead::too_large) *why = "a video tree is larger than its storage";
    if (result == TreeRead::too_deep) *why = "a video tree is too deep";
    if (result != TreeRead::complete) return false;
    fill_lookup(tree, 0, 0, 0);
    return true;
}

uint32_t movie_trees_size(const uint32_t storage[MOVIE_TREE_COUNT]) {
    uint64_t size = sizeof(MovieTrees) + uint64_t{lookup_entries()} * 4;
    for (uint32_t t = 0; t < MOVIE_TREE_COUNT; ++t) size += uint64_t{cell_room(storage[t])} * 4;
    return static_cast<uint32_t>(size);
}

MovieTrees* place_movie_trees(void* block, const uint32_t storage[MOVIE_TREE_COUNT]) {
    auto* trees = new (block) MovieTrees{};
    auto* words = reinterpret_cast<uint32_t*>(trees + 1);
    for (uint32_t t = 0; t < MOVIE_TREE_COUNT; ++t) {
        MovieWordTree& tree = trees->tree[t];
        tree.lookup_bits = kMovieLookupBits[t];
        tree.lookup = words;
        words += 1u << tree.lookup_bits;
    }
    for (uint32_t t = 0; t < MOVIE_TREE_COUNT; ++t) {
        MovieWordTree& tree = trees->tree[t];
        tree.cells = words;
        tree.cell_room = cell_room(storage[t]);
        words += tree.cell_room;
    }
    return trees;
}

bool read_movie_trees(const uint8_t* section, uint32_t size, MovieTrees& trees, const char** why) {
    MovieBitReader bits(section, section + size);
    for (MovieWordTree& tree : trees.tree) {
        if (bits.bit()) {
            if (!read_word_tree(bits, tree, why)) return false;
        } else {
            // An absent tree gives 0 for every symbol and takes no bits.
            std::fill(tree.lookup, tree.lookup + (1u << tree.lookup_bits), 0u);
            tree.reset_value = 0;
            tree.reset_recent();
        }
    }
    if (bits.ran_out()) {
        *why = "the video trees are damaged";
        return false;
    }
    return true;
}
