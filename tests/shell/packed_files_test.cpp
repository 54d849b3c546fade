#include "shell/packed_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "shell/error_log.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

using fixtures::Bytes;

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Assembles a packed stream bit by bit: bits least significant first into 16-bit
// little-endian words, a word's place taken when its first bit is written, literal bytes
// placed after every word place taken so far.
class StreamWriter {
  public:
    void bits(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 16) {
                word_at_ = stream.size();
                stream.push_back(0);
                stream.push_back(0);
                used_ = 0;
            }
            if ((value >> i) & 1)
                stream[word_at_ + used_ / 8] |= static_cast<uint8_t>(1 << (used_ % 8));
            ++used_;
        }
    }
    // A Huffman code goes out from its top bit down.
    void code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bits((code >> i) & 1, 1);
    }
    void literals(const std::string& text) {
        stream.insert(stream.end(), text.begin(), text.end());
    }
    // A table given as code lengths for symbols 0 to n-1.
    void table(const std::vector<int>& lengths) {
        bits(static_cast<uint32_t>(lengths.size()), 5);
        for (int length : lengths) bits(static_cast<uint32_t>(length), 4);
    }
    Bytes stream;

  private:
    size_t word_at_ = 0;
    int used_ = 16;
};

// Header: "RNC", 1, unpacked and packed lengths, both checksums, leeway, chunk count.
Bytes block(const Bytes& stream, const Bytes& unpacked, uint8_t chunks, uint8_t leeway = 0) {
    Bytes out = {'R', 'N', 'C', 1};
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    };
    u32(static_cast<uint32_t>(unpacked.size()));
    u32(static_cast<uint32_t>(stream.size()));
    u16(rnc_crc16(unpacked.data(), unpacked.size()));
    u16(rnc_crc16(stream.data(), stream.size()));
    out.push_back(leeway);
    out.push_back(chunks);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// Unpacks into a separate buffer of exactly `capacity` bytes (so that any overrun is caught
// under the address sanitizer).
int32_t unpack_separately(const Bytes& packed, Bytes* out, uint32_t capacity) {
    auto source = std::make_unique<uint8_t[]>(packed.size());
    std::copy(packed.begin(), packed.end(), source.get());
    auto destination = std::make_unique<uint8_t[]>(capacity ? capacity : 1);
    int32_t r =
        unpack_rnc(source.get(), static_cast<uint32_t>(packed.size()), destination.get(), capacity);
    if (r > 0) out->assign(destination.get(), destination.get() + r);
    return r;
}

int32_t unpack_in_place(const Bytes& packed, uint32_t capacity, Bytes* out) {
    auto buffer = std::make_unique<uint8_t[]>(std::max<size_t>(capacity, packed.size()));
    std::copy(packed.begin(), packed.end(), buffer.get());
    int32_t r =
        unpack_rnc(buffer.get(), static_cast<uint32_t>(packed.size()), buffer.get(), capacity);
    if (r > 0) out->assign(buffer.get(), buffer.get() + r);
    return r;
}

Bytes sample_data(size_t size, uint32_t seed) {
    const char* words[] = {"agent ", "city ", "weapon ", "mission ", "the ", "of ", "\n"};
    std::mt19937 random(seed);
    Bytes data;
    while (data.size() < size) {
        uint32_t kind = random() % 20;
        if (kind == 0) {
            data.insert(data.end(), random() % 40, static_cast<uint8_t>(random()));
        } else if (kind == 1) {
            for (int i = 0; i < 12; ++i) data.push_back(static_cast<uint8_t>(random()));
        } else {
            const char* w = words[random() % 7];
            data.insert(data.end(), w, w + std::strlen(w));
        }
    }
    data.resize(size);
    return data;
}

TEST(RncChecksum, IsCrc16WithTheReflectedPolynomialA001) {
    const char* check = "123456789";
    EXPECT_EQ(rnc_crc16(reinterpret_cast<const uint8_t*>(check), 9), 0xBB3D);
}

// One chunk holding the literal run "HELLO": a run table in which only symbol 3 (4 plus one
// extra bit) has a code, of length 1; empty distance and length tables; one part.
TEST(UnpackRnc, LiteralRunLaidOutBitByBit) {
    // Bits 0-1 ignored; 2-6 the count 4; 7-22 lengths 0,0,0,1; 23-32 two empty tables;
    // 33-48 one part; 49 the code 0 of symbol 3; 50 its extra bit 1. Words: bit 4, bit 19,
    // bit 33, bit 50 set; the literals follow the fourth word.
    const Bytes stream = {0x10, 0x00, 0x08, 0x00, 0x02, 0x00, 0x04, 0x00, 'H', 'E', 'L', 'L', 'O'};
    StreamWriter w;
    w.bits(0, 2);
    w.table({0, 0, 0, 1});
    w.table({});
    w.table({});
    w.bits(1, 16);
    w.code(0, 1);
    w.bits(1, 1);
    w.literals("HELLO");
    ASSERT_EQ(w.stream, stream);

    Bytes out;
    EXPECT_EQ(unpack_separately(block(stream, bytes_of("HELLO"), 1), &out, 5), 5);
    EXPECT_EQ(out, bytes_of("HELLO"));
}

// "A" then a match of distance 1 and length 9 (value 7: symbol 3, extra bits 3), then an
// empty last run.
Bytes distance_one_stream() {
    StreamWriter w;
    w.bits(0, 2);
    w.table({1, 1});        // runs: symbol 0 code 0, symbol 1 code 1
    w.table({1});           // distances: symbol 0 code 0
    w.table({0, 0, 0, 1});  // lengths: symbol 3 code 0
    w.bits(2, 16);
    w.code(1, 1);  // run of 1
    w.literals("A");
    w.code(0, 1);  // distance 0 + 1
    w.code(0, 1);  // length 4 + 3 + 2
    w.bits(3, 2);
    w.code(0, 1);  // last run of 0
    return w.stream;
}

TEST(UnpackRnc, DistanceOneRepeatsTheLastByte) {
    Bytes out;
    Bytes expected = bytes_of("AAAAAAAAAA");
    EXPECT_EQ(unpack_separately(block(distance_one_stream(), expected, 1), &out, 10), 10);
    EXPECT_EQ(out, expected);
}

// Two chunks with their own tables; the second refers back into the first.
TEST(UnpackRnc, MatchesReachIntoEarlierChunks) {
    StreamWriter w;
    w.bits(0, 2);
    w.table({0, 0, 1});  // chunk 1: one run of 3 (symbol 2, extra bit 1)
    w.table({});
    w.table({});
    w.bits(1, 16);
    w.code(0, 1);
    w.bits(1, 1);
    w.literals("ABC");
    w.table({1, 1});     // chunk 2: runs of 0 and 1
    w.table({0, 0, 1});  // distance 3: value 2, symbol 2, extra bit 0
    w.table({0, 1});     // length 3: value 1, symbol 1
    w.bits(2, 16);
    w.code(0, 1);  // run of 0
    w.code(0, 1);
    w.bits(0, 1);
    w.code(0, 1);
    w.code(1, 1);  // run of 1
    w.literals("D");
    Bytes out;
    Bytes expected = bytes_of("ABCABCD");
    EXPECT_EQ(unpack_separately(block(w.stream, expected, 2), &out, 7), 7);
    EXPECT_EQ(out, expected);
}

TEST(UnpackRnc, NotPackedUnlessRncMethodOne) {
    Bytes out;
    for (Bytes source : {bytes_of("RNC\x02 and more bytes here"), bytes_of("RN"), bytes_of(""),
                         bytes_of("rnc\x01................")}) {
        Bytes buffer = source;
        buffer.resize(40, 0x55);
        EXPECT_EQ(
            unpack_rnc(buffer.data(), static_cast<uint32_t>(source.size()), buffer.data(), 40), 0);
        Bytes unchanged = source;
        unchanged.resize(40, 0x55);
        EXPECT_EQ(buffer, unchanged);
    }
}

struct Damage {
    const char* what;
    void (*apply)(Bytes&);
};

void set_u32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t get_u32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void fix_packed_crc(Bytes& b) {
    uint32_t packed = get_u32(b, kRncPackedLengthAt);
    uint16_t crc =
        rnc_crc16(b.data() + kRncHeaderSize, std::min<size_t>(packed, b.size() - kRncHeaderSize));
    b[kRncPackedCrcAt] = static_cast<uint8_t>(crc >> 8);
    b[kRncPackedCrcAt + 1] = static_cast<uint8_t>(crc);
}

TEST(UnpackRnc, RefusesEveryKindOfDamage) {
    const Bytes data = sample_data(9000, 7);
    RncPackOptions options;
    options.chunk_size = 4000;
    const Bytes good = rnc_pack(data, options);
    ASSERT_EQ(good[kRncChunkCountAt], 3);
    const Damage damages[] = {
        {"unpacked checksum", [](Bytes& b) { b[kRncUnpackedCrcAt] ^= 1; }},
        {"packed checksum", [](Bytes& b) { b[kRncPackedCrcAt + 1] ^= 0x80; }},
        {"a byte of the stream",
         [](Bytes& b) {
             b[kRncHeaderSize + 40] ^= 0x10;
             fix_packed_crc(b);
         }},
        {"the first table",
         [](Bytes& b) {
             b[kRncHeaderSize] ^= 0x7C;
             fix_packed_crc(b);
         }},
        {"unpacked length + 1",
         [](Bytes& b) { set_u32(b, kRncUnpackedLengthAt, get_u32(b, 4) + 1); }},
        {"unpacked length - 1",
         [](Bytes& b) { set_u32(b, kRncUnpackedLengthAt, get_u32(b, 4) - 1); }},
        {"unpacked length huge", [](Bytes& b) { set_u32(b, kRncUnpackedLengthAt, 0xFFFFFFF0u); }},
        {"packed length + 1", [](Bytes& b) { set_u32(b, kRncPackedLengthAt, get_u32(b, 8) + 1); }},
        {"packed length - 2",
         [](Bytes& b) {
             set_u32(b, kRncPackedLengthAt, get_u32(b, 8) - 2);
             fix_packed_crc(b);
         }},
        {"packed length huge", [](Bytes& b) { set_u32(b, kRncPackedLengthAt, 0xFFFFFFF0u); }},
        {"header cut", [](Bytes& b) { b.resize(17); }},
        {"stream cut", [](Bytes& b) { b.resize(b.size() - 1); }},
    };
    for (const Damage& d : damages) {
        Bytes damaged = good;
        d.apply(damaged);
        Bytes out;
        EXPECT_LT(unpack_separately(damaged, &out, 9001), 0) << d.what;
        EXPECT_LT(unpack_in_place(damaged, 9000 + 255, &out), 0) << d.what;
    }
    Bytes out;
    EXPECT_EQ(unpack_separately(good, &out, 9000), 9000);
    EXPECT_EQ(out, data);
}

TEST(UnpackRnc, RefusesBadTablesCodesAndReferences) {
    struct Case {
        const char* what;
        Bytes stream;
        Bytes unpacked;
    };
    auto with = [](auto build) {
        StreamWriter w;
        w.bits(0, 2);
        build(w);
        return w.stream;
    };
    const Case cases[] = {
        {"table of 17", with([](StreamWriter& w) {
             w.bits(17, 5);
             w.bits(0, 16);
             w.bits(0, 16);
             w.bits(0, 16);
             w.bits(0, 16);
             w.bits(0, 4);
         }),
         bytes_of("A")},
        {"three codes of length 1", with([](StreamWriter& w) {
             w.table({1, 1, 1});
             w.table({});
             w.table({});
             w.bits(1, 16);
             w.code(0, 1);
             w.literals("A");
         }),
         bytes_of("A")},
        {"run from an empty table", with([](StreamWriter& w) {
             w.table({});
             w.table({});
             w.table({});
             w.bits(1, 16);
             w.bits(0, 16);
         }),
         bytes_of("A")},
        {"code not in the table", with([](StreamWriter& w) {
             w.table({0, 1});
             w.table({});
             w.table({});
             w.bits(1, 16);
             w.code(1, 1);
             w.literals("A");
         }),
         bytes_of("A")},
        {"match before the output", with([](StreamWriter& w) {
             w.table({1});
             w.table({1});
             w.table({1});
             w.bits(2, 16);
             w.code(0, 1);
             w.code(0, 1);
             w.code(0, 1);
             w.code(0, 1);
         }),
         bytes_of("AA")},
        {"match past the end", with([](StreamWriter& w) {
             w.table({0, 1});
             w.table({1});
             w.table({0, 0, 0, 1});
             w.bits(2, 16);
             w.code(0, 1);
             w.literals("A");
             w.code(0, 1);
             w.code(0, 1);
             w.bits(3, 2);
             w.code(0, 1);
         }),
         bytes_of("AAAA")},
        {"literals past the stream", with([](StreamWriter& w) {
             w.table({0, 0, 0, 1});
             w.table({});
             w.table({});
             w.bits(1, 16);
             w.code(0, 1);
             w.bits(1, 1);
             w.literals("HELL");
         }),
         bytes_of("HELLO")},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_LT(unpack_separately(block(c.stream, c.unpacked, 1), &out,
                                    static_cast<uint32_t>(c.unpacked.size())),
                  0)
            << c.what;
    }
}

TEST(UnpackRnc, EveryCutOfABlockIsRefusedWithoutStrayReads) {
    const Bytes data = sample_data(700, 3);
    RncPackOptions options;
    options.chunk_size = 300;
    const Bytes good = rnc_pack(data, options);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        Bytes part(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
        Bytes out;
        int32_t r = unpack_separately(part, &out, 700);
        if (cut < 4) {
            EXPECT_EQ(r, 0) << cut;
        } else {
            EXPECT_LT(r, 0) << cut;
        }
    }
}

TEST(UnpackRnc, RoomIsCheckedBeforeAnythingIsWritten) {
    const Bytes data = sample_data(3000, 5);
    const Bytes good = rnc_pack(data);
    Bytes out;
    EXPECT_LT(unpack_separately(good, &out, 2999), 0);
    EXPECT_EQ(unpack_separately(good, &out, 3000), 3000);
    uint32_t leeway = good[kRncLeewayAt];
    EXPECT_LT(unpack_in_place(good, 3000 + leeway - 1, &out), 0);
    EXPECT_EQ(unpack_in_place(good, 3000 + leeway, &out), 3000);
    EXPECT_EQ(out, data);
}

// A packer works out the leeway for its own way of reading ahead; in place, any leeway the
// room was given for is enough.
TEST(UnpackRnc, InPlaceTakesTheLeewayTheFileGives) {
    // Zeros pack to almost nothing; the random tail then overtakes the packed data.
    Bytes data(4096, 0);
    std::mt19937 random(11);
    for (int i = 0; i < 2048; ++i) data.push_back(static_cast<uint8_t>(random()));
    const Bytes good = rnc_pack(data);
    const uint8_t leeway = good[kRncLeewayAt];
    ASSERT_GT(leeway, 0);
    const uint32_t size = static_cast<uint32_t>(data.size());
    for (uint8_t given : {uint8_t{0}, uint8_t(leeway - 1), leeway, uint8_t{255}}) {
        Bytes block = good;
        block[kRncLeewayAt] = given;
        Bytes out;
        EXPECT_EQ(unpack_in_place(block, size + given, &out), static_cast<int32_t>(size)) << +given;
        EXPECT_EQ(out, data) << +given;
        if (given) {
            EXPECT_LT(unpack_in_place(block, size + given - 1, &out), 0) << +given;
        }
    }
}

// The chunk count is one byte: it wraps on files of more than 255 chunks, and is not trusted.
TEST(UnpackRnc, DecodesUntilTheUnpackedLengthWhateverTheChunkCount) {
    const Bytes data = sample_data(300 * 256 + 17, 21);
    RncPackOptions options;
    options.chunk_size = 256;
    const Bytes large = rnc_pack(data, options);
    ASSERT_EQ(large[kRncChunkCountAt], 301 - 256);
    const uint32_t size = static_cast<uint32_t>(data.size());
    Bytes out;
    EXPECT_EQ(unpack_separately(large, &out, size), static_cast<int32_t>(size));
    EXPECT_EQ(out, data);
    out.clear();
    EXPECT_EQ(unpack_in_place(large, size + large[kRncLeewayAt], &out), static_cast<int32_t>(size));
    EXPECT_EQ(out, data);

    const Bytes small = rnc_pack(sample_data(9000, 7), RncPackOptions{.chunk_size = 4000});
    for (uint8_t count : {0, 1, 2, 4, 255}) {
        Bytes block = small;
        block[kRncChunkCountAt] = count;
        EXPECT_EQ(unpack_separately(block, &out, 9000), 9000) << +count;
    }
}

// Packers write a last word that holds 8 or fewer bits as one byte; what lies past it is 0.
TEST(UnpackRnc, AStreamMayEndInTheMiddleOfAWord) {
    StreamWriter w;
    w.bits(0, 2);
    w.table({0, 0, 0, 1});  // runs: symbol 3 only (4 plus two extra bits)
    w.table({});
    w.table({});
    w.bits(1, 16);  // one part: a run of 5 with its literals
    w.code(0, 1);
    w.bits(1, 2);
    w.literals("HELLO");
    w.table({1});  // a second chunk of one empty run, whose bits open a last word
    w.table({});
    w.table({});
    w.bits(1, 16);
    w.code(0, 1);
    Bytes whole = w.stream;
    Bytes cut(whole.begin(), whole.end() - 1);
    ASSERT_EQ(whole.back(), 0);
    Bytes out;
    EXPECT_EQ(unpack_separately(block(whole, bytes_of("HELLO"), 2), &out, 5), 5);
    EXPECT_EQ(unpack_separately(block(cut, bytes_of("HELLO"), 2), &out, 5), 5);
    EXPECT_EQ(out, bytes_of("HELLO"));
    out.clear();
    EXPECT_EQ(unpack_in_place(block(cut, bytes_of("HELLO"), 2), 5, &out), 5);
    EXPECT_EQ(out, bytes_of("HELLO"));
}

// Every block the packer writes, with either ending and any chunk size, comes back whole in a
// separate buffer and in place in exactly the room its header asks for.
TEST(RncPacker, EveryPackedBlockUnpacksBothWays) {
    std::mt19937 random(2024);
    int odd_endings = 0;
    for (int round = 0; round < 300; ++round) {
        size_t size = random() % 6000;
        Bytes data = random() % 3 ? sample_data(size, random()) : Bytes(size);
        if (random() % 4 == 0)
            for (uint8_t& b : data) b = static_cast<uint8_t>(random());
        RncPackOptions options;
        options.chunk_size = 1 + random() % 2000;
        options.window = 1 + random() % 32768;
        options.min_match = 2 + random() % 4;
        options.last_byte_alone = random() % 2;
        const Bytes packed = rnc_pack(data, options);
        ASSERT_GE(packed.size(), kRncHeaderSize) << round;
        odd_endings += packed.size() % 2;
        const uint32_t unpacked = static_cast<uint32_t>(size);
        Bytes out;
        ASSERT_EQ(unpack_separately(packed, &out, unpacked), static_cast<int32_t>(size)) << round;
        ASSERT_EQ(out, data) << round;
        out.clear();
        ASSERT_EQ(unpack_in_place(packed, unpacked + packed[kRncLeewayAt], &out),
                  static_cast<int32_t>(size))
            << round;
        ASSERT_EQ(out, data) << round;
    }
    EXPECT_GT(odd_endings, 50);
}

TEST(UnpackRnc, ADestinationAfterTheSourceIsNotMovedInto) {
    const Bytes data = sample_data(2000, 9);
    const Bytes good = rnc_pack(data);
    Bytes buffer(good);
    buffer.resize(good.size() + data.size(), 0);
    int32_t r = unpack_rnc(buffer.data(), static_cast<uint32_t>(good.size()),
                           buffer.data() + good.size(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(r, 2000);
    EXPECT_TRUE(std::equal(good.begin(), good.end(), buffer.begin()));  // source untouched
    EXPECT_TRUE(
        std::equal(data.begin(), data.end(), buffer.begin() + static_cast<ptrdiff_t>(good.size())));
}

struct RoundTrip {
    const char* what;
    Bytes data;
    uint32_t chunk_size;
};

TEST(RncPacker, RoundTripsSeparatelyAndInPlace) {
    std::mt19937 random(1);
    Bytes noise(5000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    const RoundTrip cases[] = {
        {"empty", {}, 0x3000},
        {"one byte", {42}, 0x3000},
        {"zeros", Bytes(20000, 0), 0x3000},
        {"text", sample_data(50000, 2), 0x3000},
        {"text in small chunks", sample_data(2000, 4), 16},
        {"bytes one chunk each", sample_data(200, 6), 1},
        {"text in the largest chunks", sample_data(100000, 8), 32767},
        {"noise", noise, 0x3000},
    };
    for (const RoundTrip& c : cases) {
        RncPackOptions options;
        options.chunk_size = c.chunk_size;
        Bytes packed = rnc_pack(c.data, options);
        ASSERT_GE(packed.size(), kRncHeaderSize) << c.what;
        uint32_t size = static_cast<uint32_t>(c.data.size());
        Bytes out;
        EXPECT_EQ(unpack_separately(packed, &out, size), static_cast<int32_t>(size)) << c.what;
        EXPECT_EQ(out, c.data) << c.what;
        out.clear();
        EXPECT_EQ(unpack_in_place(packed, size + packed[kRncLeewayAt], &out),
                  static_cast<int32_t>(size))
            << c.what;
        EXPECT_EQ(out, c.data) << c.what;
    }
}

TEST(RncPacker, MakesRealMatches) {
    Bytes text = sample_data(50000, 2);
    EXPECT_LT(rnc_pack(text).size(), text.size() / 2);
    RncPackOptions literal_only;
    literal_only.matches = false;
    EXPECT_GT(rnc_pack(text, literal_only).size(), text.size());
}

class PackedFiles : public ::testing::Test {
  protected:
    void SetUp() override { set_dos_root(dir.path().c_str()); }
    void TearDown() override { close_error_log(); }
    ScratchDir dir;
};

TEST_F(PackedFiles, LoadsPlainAndPackedFiles) {
    const Bytes data = sample_data(30000, 12);
    const Bytes packed = rnc_pack(data);
    dir.write("data/plain.dat", data);
    dir.write("data/packed.dat", packed);
    EXPECT_EQ(packed_file_length("data\\PLAIN.DAT"), 30000);
    EXPECT_EQ(packed_file_length("data\\packed.dat"), 30000);
    EXPECT_EQ(packed_file_length("data\\missing.dat"), -1);

    Bytes buffer(30000 + 512);
    EXPECT_EQ(load_file("data/plain.dat", buffer.data(), 30000), 30000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
    EXPECT_EQ(load_file("data/plain.dat", buffer.data(), 29999), -1);
    std::fill(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(load_file("data/packed.dat", buffer.data(), 30000 + 512), 30000);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
    EXPECT_EQ(load_file("data/missing.dat", buffer.data(), 100), -1);
}

TEST_F(PackedFiles, LoadsInPlaceInExactlyTheUnpackedLengthPlusLeeway) {
    Bytes data(4096, 0);
    std::mt19937 random(11);
    for (int i = 0; i < 2048; ++i) data.push_back(static_cast<uint8_t>(random()));
    const Bytes packed = rnc_pack(data);
    uint32_t room = static_cast<uint32_t>(data.size()) + packed[kRncLeewayAt];
    dir.write("levels/x.dat", packed);
    auto exact = std::make_unique<uint8_t[]>(room);
    EXPECT_EQ(load_file("levels/x.dat", exact.get(), room), static_cast<int32_t>(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), exact.get()));
    EXPECT_EQ(load_file("levels/x.dat", exact.get(), room - 1), -1);
}

TEST_F(PackedFiles, LoadsAPackedFileLongerThanItsData) {
    // Ten bytes of noise pack to more than ten bytes: the whole file must be read.
    const Bytes data = {9, 200, 31, 77, 5, 140, 66, 250, 1, 18};
    const Bytes packed = rnc_pack(data);
    ASSERT_GT(packed.size(), data.size());
    dir.write("q.dat", packed);
    Bytes buffer(data.size() + 512);
    EXPECT_EQ(load_file("q.dat", buffer.data(), static_cast<uint32_t>(buffer.size())), 10);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
}

// The densest stream there is: after one literal, back references of the longest length, each
// one bit of code for its run, its distance and its length and 14 bits more: 32769 bytes for
// 17 bits. Its header is taken; one that gives more than any stream of as many bytes unpacks
// to is refused with why, as is one that gives nothing for bytes that are more than an empty
// stream, and a folder in the file's place. A file that is not there has no why.
TEST_F(PackedFiles, AHeaderIsTakenUpToWhatItsPackedBytesCanUnpackTo) {
    constexpr uint32_t kMatches = 64;
    StreamWriter w;
    w.bits(0, 2);
    w.table({1, 1});  // runs of 0 and 1
    w.table({1});     // the distance 1
    std::vector<int> lengths(16, 0);
    lengths[15] = 1;  // the longest length
    w.table(lengths);
    w.bits(kMatches + 1, 16);
    w.code(1, 1);
    w.literals("A");
    for (uint32_t m = 0; m < kMatches; ++m) {
        if (m > 0) w.code(0, 1);  // no literals
        w.code(0, 1);
        w.code(0, 1);
        w.bits(0x3FFF, 14);
    }
    w.code(0, 1);
    const Bytes unpacked(1 + kMatches * 32769, 'A');
    Bytes densest = block(w.stream, unpacked, 1);
    dir.write("data/dense.dat", densest);
    const auto length = static_cast<int32_t>(unpacked.size());
    EXPECT_EQ(packed_file_length("data/dense.dat"), length);
    Bytes buffer(unpacked.size() + 256);
    ASSERT_EQ(load_file("data/dense.dat", buffer.data(), static_cast<uint32_t>(buffer.size())),
              length);
    EXPECT_EQ(buffer[unpacked.size() - 1], 'A');

    // The most the stream's bytes, and half a word more, can unpack to.
    const auto packed = static_cast<uint32_t>(w.stream.size());
    const uint32_t most = (packed + 1) * (8 * 32769 / 17 + 1);
    auto with_length = [&](uint32_t value) {
        Bytes b = densest;
        for (int i = 0; i < 4; ++i)
            b[kRncUnpackedLengthAt + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        dir.write("data/claim.dat", b);
        return packed_file_length("data/claim.dat");
    };
    EXPECT_EQ(with_length(most), static_cast<int32_t>(most));
    EXPECT_EQ(packed_length_failure(), nullptr);
    EXPECT_EQ(with_length(most + 1), -1);
    EXPECT_EQ(std::string(packed_length_failure()),
              "its packed header gives " + std::to_string(most + 1) + " bytes, more than its " +
                  std::to_string(packed) + " packed bytes can unpack to");
    EXPECT_EQ(with_length(0x80000000u), -1);
    EXPECT_EQ(with_length(0), -1);
    EXPECT_EQ(std::string(packed_length_failure()),
              "its packed header gives 0 bytes, though it holds " + std::to_string(packed) +
                  " packed bytes");
    EXPECT_EQ(load_file("data/claim.dat", buffer.data(), 64), -1);
    EXPECT_EQ(std::string(load_file_failure()), std::string(packed_length_failure()));

    // An empty stream is its first two bits.
    dir.write("data/nothing.dat", rnc_pack(Bytes{}));
    EXPECT_EQ(packed_file_length("data/nothing.dat"), 0);

    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "data" / "folder.dat");
    EXPECT_EQ(packed_file_length("data/folder.dat"), -1);
    EXPECT_EQ(std::string(packed_length_failure()), "it is a folder, not a file");
    EXPECT_EQ(packed_file_length("data/missing.dat"), -1);
    EXPECT_EQ(packed_length_failure(), nullptr);
    EXPECT_EQ(load_file("data/missing.dat", buffer.data(), 64), -1);
    EXPECT_EQ(std::string(load_file_failure()), "it is missing");
}

TEST_F(PackedFiles, EmptyAndOtherMethodFilesLoadAsTheyStand) {
    dir.write("empty.dat", Bytes{});
    dir.write("method2.dat", bytes_of("RNC\x02 not ours"));
    dir.write("short.dat", Bytes{'R', 'N', 'C', 1, 0});
    EXPECT_EQ(packed_file_length("empty.dat"), 0);
    EXPECT_EQ(packed_file_length("short.dat"), 5);
    Bytes buffer(64, 0xEE);
    EXPECT_EQ(load_file("empty.dat", buffer.data(), 64), 0);
    EXPECT_EQ(load_file("method2.dat", buffer.data(), 64), 13);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 13), "RNC\x02 not ours");
    EXPECT_EQ(load_file("short.dat", buffer.data(), 64), -1);
}

TEST_F(PackedFiles, ADamagedFileIsLoggedAndRefused) {
    Bytes packed = rnc_pack(sample_data(5000, 13));
    packed[kRncUnpackedCrcAt] ^= 0xFF;
    dir.write("data/bad.dat", packed);
    Bytes buffer(5000 + 512);
    // The error log is normally closed: the message goes nowhere. The reason is kept for
    // callers that name the file.
    EXPECT_EQ(load_file("data/bad.dat", buffer.data(), 5512), -1);
    EXPECT_STREQ(load_file_failure(), "what it unpacks to does not match its check value");
    ASSERT_EQ(open_error_log(nullptr, nullptr, 1), 1);
    EXPECT_EQ(load_file("data/bad.dat", buffer.data(), 5512), -1);
    std::string log = dir.read_text("ERROR.LOG");
    std::string line = "Error: ERROR decompressing data/bad.dat\n\n";
    ASSERT_GE(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
}

TEST_F(PackedFiles, SavesWholeFiles) {
    const Bytes data = sample_data(3000, 14);
    EXPECT_EQ(save_file("out.dat", data.data(), 3000), 3000);
    EXPECT_EQ(dir.read("out.dat"), data);
    EXPECT_EQ(save_file("out.dat", data.data(), 10), 10);
    EXPECT_EQ(dir.read("out.dat").size(), 10u);
    EXPECT_EQ(save_file("missing\\out.dat", data.data(), 10), -1);
}

}  // namespace
