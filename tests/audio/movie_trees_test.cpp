// The movie's Huffman trees: reading both tree forms, decoding through the look-up tables and
// beyond them, the escape codes and their recent values, and damaged trees.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "audio/movie/movie_trees.h"
#include "tests/fixtures/movie_huffman.h"

namespace {

using fixtures::Bytes;
using fixtures::HuffmanTree;
using fixtures::MovieBitWriter;
using fixtures::WordTreeWriter;

// One 16-bit tree with its own storage and look-up table.
struct WordTreeRoom {
    explicit WordTreeRoom(uint32_t bits, uint32_t cells = 1024)
        : lookup(1u << bits), storage(cells) {
        tree.lookup = lookup.data();
        tree.cells = storage.data();
        tree.lookup_bits = bits;
        tree.cell_room = cells;
    }
    std::vector<uint32_t> lookup, storage;
    MovieWordTree tree{};
};

}  // namespace

TEST(MovieByteTree, DecodesEveryValueOfATree) {
    const HuffmanTree tree(
        std::map<uint32_t, uint64_t>{{3, 9}, {200, 1}, {17, 4}, {0, 2}, {255, 1}});
    MovieBitWriter out;
    write_byte_tree(out, tree);
    for (uint32_t v : {17u, 3u, 255u, 0u, 200u, 3u}) tree.write_code(out, v);
    const Bytes bytes = out.finish();
    MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
    MovieByteTree read{};
    ASSERT_TRUE(read_byte_tree(bits, read));
    for (uint32_t v : {17u, 3u, 255u, 0u, 200u, 3u}) EXPECT_EQ(decode_byte(bits, read), v);
    EXPECT_FALSE(bits.ran_out());
}

TEST(MovieByteTree, ASingleLeafTakesNoBits) {
    MovieBitWriter out;
    write_byte_tree(out, HuffmanTree(std::map<uint32_t, uint64_t>{{77, 5}}));
    out.bits(0x2D, 6);
    const Bytes bytes = out.finish();
    MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
    MovieByteTree read{};
    ASSERT_TRUE(read_byte_tree(bits, read));
    EXPECT_EQ(decode_byte(bits, read), 77u);
    EXPECT_EQ(decode_byte(bits, read), 77u);
    EXPECT_EQ(bits.bits(6), 0x2Du);
}

TEST(MovieByteTree, RefusesTreesThatEndEarlyOrOutgrowTheirArea) {
    // 300 interior cells in a row: more than 511 cells before the first leaf.
    MovieBitWriter big;
    big.bit(1);
    for (uint32_t i = 0; i < 300; ++i) big.bit(1);
    const Bytes too_big = big.finish();
    MovieBitReader big_bits(too_big.data(), too_big.data() + too_big.size());
    MovieByteTree read{};
    EXPECT_FALSE(read_byte_tree(big_bits, read));

    MovieBitWriter cut;
    write_byte_tree(cut, HuffmanTree(std::map<uint32_t, uint64_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    Bytes truncated = cut.finish();
    truncated.resize(1);
    MovieBitReader cut_bits(truncated.data(), truncated.data() + truncated.size());
    EXPECT_FALSE(read_byte_tree(cut_bits, read));
}

TEST(MovieWordTree, DecodesShortAndLongCodesAlike) {
    // Counts that double from symbol to symbol give codes far longer than the tables.
    std::map<uint32_t, uint64_t> counts;
    for (uint32_t i = 0; i < 24; ++i) counts[0x1000 + i * 0x101] = uint64_t{1} << i;
    const std::array<uint32_t, 3> escapes = {0xFFFF, 0xFFFE, 0xFFFD};
    const WordTreeWriter stream(counts, escapes);
    ASSERT_GT(stream.tree().depth(), 16);
    std::vector<uint32_t> message;
    for (const auto& [value, count] : counts) message.insert(message.begin(), value);
    MovieBitWriter out;
    stream.write(out);
    for (uint32_t v : message) stream.write_code(out, v);
    const Bytes bytes = out.finish();

    for (uint32_t width : {8u, 12u}) {
        WordTreeRoom room(width);
        MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
        const char* why = nullptr;
        ASSERT_TRUE(read_word_tree(bits, room.tree, &why)) << why;
        for (uint32_t v : message) EXPECT_EQ(room.tree.decode(bits), v);
        EXPECT_FALSE(bits.ran_out());
    }
}

TEST(MovieWordTree, ASingleLeafFillsTheTableAndTakesNoBits) {
    const std::array<uint32_t, 3> escapes = {0xFFFF, 0xFFFE, 0xFFFD};
    const WordTreeWriter stream({{0x1234, 1}}, escapes);
    MovieBitWriter out;
    stream.write(out);
    out.bits(0x5A, 8);
    const Bytes bytes = out.finish();
    WordTreeRoom room(11);
    MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
    const char* why = nullptr;
    ASSERT_TRUE(read_word_tree(bits, room.tree, &why));
    for (uint32_t entry : room.lookup) EXPECT_EQ(entry, 0x1234u << 16);
    EXPECT_EQ(room.tree.decode(bits), 0x1234u);
    EXPECT_EQ(bits.bits(8), 0x5Au);
}

TEST(MovieWordTree, EscapeCodesGiveTheRecentValues) {
    // Leaves 0x0500 and 0x0600 are escapes 1 and 2: they decode as the second and third most
    // recent values; right after a reset all three are the reset value 0.
    const std::array<uint32_t, 3> escapes = {0x0700, 0x0500, 0x0600};
    const WordTreeWriter stream({{0x0A0A, 1}, {0x0B0B, 1}, {0x0500, 1}, {0x0600, 1}}, escapes);
    MovieBitWriter out;
    stream.write(out);
    const uint32_t codes[] = {0x0500, 0x0A0A, 0x0B0B, 0x0A0A, 0x0500, 0x0600};
    for (uint32_t c : codes) stream.write_code(out, c);
    const Bytes bytes = out.finish();
    WordTreeRoom room(10);
    MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
    const char* why = nullptr;
    ASSERT_TRUE(read_word_tree(bits, room.tree, &why));
    room.tree.reset_recent();

    EXPECT_EQ(room.tree.decode(bits), 0u);  // escape 1 after a reset
    EXPECT_EQ(room.tree.decode(bits), 0x0A0Au);
    EXPECT_EQ(room.tree.decode(bits), 0x0B0Bu);
    // A, B, A: the cells hold (A, B, A); the same value twice would change nothing.
    EXPECT_EQ(room.tree.decode(bits), 0x0A0Au);
    EXPECT_EQ(room.tree.recent[0], 0x0A0Au);
    EXPECT_EQ(room.tree.recent[1], 0x0B0Bu);
    EXPECT_EQ(room.tree.recent[2], 0x0A0Au);
    EXPECT_EQ(room.tree.decode(bits), 0x0B0Bu);  // escape 1: the second most recent
    EXPECT_EQ(room.tree.decode(bits), 0x0B0Bu);  // escape 2 of (B, A, B): the third
}

TEST(MovieWordTree, RefusesATreeLargerThanItsStorage) {
    const std::array<uint32_t, 3> escapes = {0xFFFF, 0xFFFE, 0xFFFD};
    const WordTreeWriter stream({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, escapes);  // 7 cells
    MovieBitWriter out;
    stream.write(out);
    const Bytes bytes = out.finish();
    for (uint32_t room_cells : {6u, 7u}) {
        WordTreeRoom room(8, room_cells);
        MovieBitReader bits(bytes.data(), bytes.data() + bytes.size());
        const char* why = nullptr;
        EXPECT_EQ(read_word_tree(bits, room.tree, &why), room_cells == 7) << room_cells;
    }
}

TEST(MovieTrees, AbsentTreesGiveZeroWithoutBits) {
    // Only the type tree is present.
    MovieBitWriter out;
    out.bits(0, 3);
    out.bit(1);
    const std::array<uint32_t, 3> escapes = {0xFFFF, 0xFFFE, 0xFFFD};
    WordTreeWriter({{0x0103, 1}}, escapes).write(out);
    const Bytes section = out.finish();
    const uint32_t storage[4] = {0, 0, 0, 16};
    std::vector<uint8_t> block(movie_trees_size(storage));
    MovieTrees* trees = place_movie_trees(block.data(), storage);
    const char* why = nullptr;
    ASSERT_TRUE(
        read_movie_trees(section.data(), static_cast<uint32_t>(section.size()), *trees, &why));
    const uint8_t nothing[1] = {0xFF};
    MovieBitReader bits(nothing, nothing + 1);
    EXPECT_EQ(trees->tree[MOVIE_TREE_FULL].decode(bits), 0u);
    EXPECT_EQ(trees->tree[MOVIE_TREE_TYPE].decode(bits), 0x0103u);
    EXPECT_EQ(bits.bits(8), 0xFFu);
}
