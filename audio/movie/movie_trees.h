// The Huffman trees of the movie format. An 8-bit tree codes bytes (the audio deltas, and the
// two bytes of each 16-bit leaf); a 16-bit tree codes the video's symbols, with three escape
// codes that stand for the tree's three most recent values. The four video trees (block
// masks, colour pairs, full-block pixel pairs, block types) are built once when a movie
// opens; their symbols are found with one table look-up for codes up to the table's width
// and a walk through the tree for longer ones.
#pragma once

#include <cstdint>

#include "audio/movie/movie_bits.h"

// An 8-bit tree: cells in prefix order. A leaf holds kByteLeaf + value; an interior cell the
// index of its right child (its left child is the next cell). The look-up table resolves the
// next 8 stream bits: a value with the bits its code takes (bit kByteResolved set), or the cell
// where a longer code goes on (in bits 16-31).
inline constexpr uint32_t kByteTreeCells = 511;
inline constexpr uint32_t kByteLeaf = 0x80000000;
inline constexpr uint32_t kByteLookupBits = 8;
inline constexpr uint32_t kByteResolved = 0x1000;

struct MovieByteTree {
    uint32_t cells[kByteTreeCells];
    uint32_t lookup[1u << kByteLookupBits];
};

// Reads one 8-bit tree with its closing bit; false when it has more than 511 cells or the
// data ends first.
bool read_byte_tree(MovieBitReader& bits, MovieByteTree& tree);
// A tree that decodes every value as 0 and takes no bits: what an absent tree gives.
void clear_byte_tree(MovieByteTree& tree);

[[gnu::always_inline]] inline uint32_t decode_byte(MovieBitReader& bits,
                                                   const MovieByteTree& tree) {
    bits.need(kByteLookupBits);
    const uint32_t entry = tree.lookup[bits.peek(kByteLookupBits)];
    bits.skip(entry >> 8 & 0xF);
    if (entry & kByteResolved) return entry & 0xFF;
    uint32_t i = entry >> 16;
    while (!(tree.cells[i] & kByteLeaf)) i = bits.bit() ? tree.cells[i] : i + 1;
    return tree.cells[i] & 0xFF;
}

enum MovieTreeIndex : uint32_t {
    MOVIE_TREE_MMAP = 0,  // block masks of MONO blocks
    MOVIE_TREE_MCLR = 1,  // colour pairs of MONO blocks
    MOVIE_TREE_FULL = 2,  // pixel pairs of FULL blocks
    MOVIE_TREE_TYPE = 3,  // block type, run length and SOLID colour
    MOVIE_TREE_COUNT = 4,
};

// Look-up table widths in bits.
inline constexpr uint32_t kMovieLookupBits[MOVIE_TREE_COUNT] = {11, 10, 12, 8};

// A 16-bit tree. A cell (and a look-up entry) is one of
//   a value:    value << 16 | bits << 2 | 0
//   an escape:  k << 16 | bits << 2 | 1      (the k-th recent value)
//   interior:   child << 8 | bits << 2 | 2   (cells: child = the right child's index;
//                                              look-up entries: the cell reached)
// where bits (0 in cells) is the number of stream bits a look-up entry stands for.
struct MovieWordTree {
    uint32_t* lookup;  // 1 << lookup_bits entries
    uint32_t* cells;
    uint32_t lookup_bits;
    uint32_t cell_room;  // cells the storage holds
    uint32_t recent[3];
    uint32_t reset_value;

    void reset_recent() { recent[0] = recent[1] = recent[2] = reset_value; }

    uint32_t decode(MovieBitReader& bits) {
        bits.need(lookup_bits);
        uint32_t entry = lookup[bits.peek(lookup_bits)];
        bits.skip((entry >> 2) & 0x3F);
        if (entry & 2) entry = walk(bits, entry >> 8);
        const uint32_t value = entry & 1 ? recent[entry >> 16] : entry >> 16;
        if (value != recent[0]) {
            recent[2] = recent[1];
            recent[1] = recent[0];
            recent[0] = value;
        }
        return value;
    }

  private:
    uint32_t walk(MovieBitReader& bits, uint32_t index) const {
        uint32_t cell = cells[index];
        while (cell & 2) {
            index = bits.bit() ? cell >> 8 : index + 1;
            cell = cells[index];
        }
        return cell;
    }
};

// The four video trees and their tables, in one block of movie memory.
struct MovieTrees {
    MovieWordTree tree[MOVIE_TREE_COUNT];
};

// Bytes of the block for the given storage sizes (bytes of cells per tree, from the header),
// or 0 when they are too large to be real.
uint32_t movie_trees_size(const uint32_t storage[MOVIE_TREE_COUNT]);
// Lays the trees out in `block` (movie_trees_size bytes).
MovieTrees* place_movie_trees(void* block, const uint32_t storage[MOVIE_TREE_COUNT]);

// Reads the four trees from the tree section; false with a reason when the section is
// damaged (a tree larger than its storage, or data that ends inside a tree).
bool read_movie_trees(const uint8_t* section, uint32_t size, MovieTrees& trees, const char** why);

// Reads one 16-bit tree (without its presence bit) into `tree`; also used by tests.
bool read_word_tree(MovieBitReader& bits, MovieWordTree& tree, const char** why);
