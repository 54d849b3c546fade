// The bank files: the sample cache's index of bank 0, the whole-bank loaders of SOUND.DAT
// and MUSIC.DAT (type order, packed parts, refusals), and damaged files refused by name.
#include <cstring>
#include <string>
#include <vector>

#include "audio/bank_files.h"
#include "audio/sound_banks.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/rnc_packer.h"

namespace {

using fixtures::BankFileSpec;
using fixtures::BankPartSpec;
using fixtures::Bytes;

// Checks both ways of reading bank files, using files built by the fixture writers. The first
// indexes one part type of bank 0 into a buffer and reads samples as they are asked for, evicting
// older ones for room. The second loads a whole bank into buffers, which have to be allocated from
// the file's size table before the load. Results are compared with the bytes written into the
// file, and refusals with the log or the error output. The return values differ: indexing and
// allocating give 1 on success, while the bank loaders give 0.
constexpr int32_t kBufferSize = 200000;

class SoundBanksTest : public AudioMachineTest {
  protected:
    // Indexes the file (written as sound/sound.dat) into a fresh buffer.
    int32_t index(const Bytes& file, uint16_t type = 1622, int32_t size = kBufferSize) {
        dir_.write("sound/sound.dat", file);
        // Words keep the start of the buffer 4-byte aligned. It is a member because the entries
        // and the heap live inside it and are used after this call.
        buffer_.assign(static_cast<size_t>(size) / 4 + 1, 0);
        return load_sample_bank_directory(reinterpret_cast<uint8_t*>(buffer_.data()), size,
                                          "sound/sound.dat", type);
    }
    // The bytes the cache reads for sample n.
    Bytes cached(int16_t n) {
        SampleBlock* block = cache_sample(n);
        // An empty result stands for a sample that could not be cached.
        if (!block) return {};
        const uint8_t* data = sample_block_data(sample_heap, block);
        // The data is copied out because a later read may evict or move the block.
        return Bytes(data, data + block->size);
    }
    std::vector<uint32_t> buffer_;
};

TEST_F(SoundBanksTest, TheCacheIndexesBankZeroOfItsTypeAndReadsSamplesOnDemand) {
    const std::vector<Bytes> full = test_samples(5);
    const std::vector<Bytes> small = {test_sample(9), test_sample(8)};
    BankFileSpec spec;
    spec.banks = {std::vector<std::optional<BankPartSpec>>(9), {}};
    // Slot 2 of a bank holds type 1622 and slot 6 type 822; the two get different samples so that
    // a mix-up shows.
    spec.banks[0][2] = BankPartSpec{full};
    spec.banks[0][6] = BankPartSpec{small};
    ASSERT_EQ(index(fixtures::sound_dat_file(spec)), 1);
    // Five samples give six records, as record 0 is not a playable sample; the heap gets a node
    // for each record.
    EXPECT_EQ(sample_entry_count, 6);
    EXPECT_NE(sample_bank_file, -1);
    EXPECT_EQ(sample_heap->node_count, 6);
    for (int16_t n = 1; n <= 5; ++n) EXPECT_EQ(cached(n), full[n - 1]) << n;
    EXPECT_TRUE(cached(0).empty());
    EXPECT_TRUE(cached(6).empty());

    // Indexing the same file again for the other type replaces the first index: two samples, three
    // records.
    ASSERT_EQ(index(fixtures::sound_dat_file(spec), 822), 1);
    EXPECT_EQ(sample_entry_count, 3);
    EXPECT_EQ(cached(2), small[1]);
}

TEST_F(SoundBanksTest, ATypeAbsentFromBankZeroOrAnUnknownTypeGivesNoCache) {
    const Bytes file = fixtures::single_bank_sound_dat(test_samples(3), {1622});
    EXPECT_EQ(index(file, 822), 0);
    EXPECT_EQ(index(file, 1234), 0);
    // No open file and no heap remain after a refusal.
    EXPECT_EQ(sample_bank_file, -1);
    EXPECT_EQ(sample_heap, nullptr);
}

TEST_F(SoundBanksTest, ATableOfOneRecordHoldsNoPlayableSample) {
    // An empty sample list still writes record 0, so the index succeeds with nothing to play.
    ASSERT_EQ(index(fixtures::single_bank_sound_dat({})), 1);
    EXPECT_EQ(sample_entry_count, 1);
    EXPECT_EQ(cache_sample(1), nullptr);
}

TEST_F(SoundBanksTest, ATableTooLargeForTheBufferGivesNoCache) {
    // 30 records need 360 bytes of entries.
    EXPECT_EQ(index(fixtures::single_bank_sound_dat(test_samples(29)), 1622, 360), 0);
    // One byte more than the entries is still too little, because the heap's header and its nodes
    // have to fit behind them.
    EXPECT_EQ(index(fixtures::single_bank_sound_dat(test_samples(29)), 1622, 361), 0);
    EXPECT_EQ(index(fixtures::single_bank_sound_dat(test_samples(29)), 1622, 20000), 1);
}

TEST_F(SoundBanksTest, EvictionMakesRoomAndForgetsTheSampleEvicted) {
    const std::vector<Bytes> samples = test_samples(4);
    // Entries and nodes, then room for two samples only.
    const int32_t room = static_cast<int32_t>(5 * sizeof(SampleEntry) + sizeof(SampleHeap) +
                                              5 * sizeof(SampleBlock) + 2 * samples[0].size());
    ASSERT_EQ(index(fixtures::single_bank_sound_dat(samples), 1622, room), 1);
    ASSERT_NE(cache_sample(1), nullptr);
    ASSERT_NE(cache_sample(2), nullptr);
    // Asking for a cached sample again makes it the newest, so 2 is now the oldest and makes way
    // for 3.
    cache_sample(1);  // now the newest
    ASSERT_NE(cache_sample(3), nullptr);
    EXPECT_EQ(cached_block(2), nullptr);
    EXPECT_NE(cached_block(1), nullptr);
    // With both remaining blocks locked there is nothing to evict, so sample 4 gets no room and
    // the cached data stays whole.
    cached_block(1)->flags |= SAMPLE_BLOCK_LOCKED;
    cached_block(3)->flags |= SAMPLE_BLOCK_LOCKED;
    EXPECT_EQ(cache_sample(4), nullptr);
    EXPECT_EQ(cached(3), samples[2]);
}

// Damaged files, each refused with an error naming the file.
TEST_F(SoundBanksTest, DamagedBankFilesAreRefusedByName) {
    const Bytes good = fixtures::single_bank_sound_dat(test_samples(3));
    // The last four bytes of the file give the directory's offset, low byte first; the top byte is
    // left out as the file is small.
    const uint32_t directory = static_cast<uint32_t>(
        good[good.size() - 4] | good[good.size() - 3] << 8 | good[good.size() - 2] << 16);
    // The directory's type entries begin 18 bytes in and take 16 bytes each, so this is the third,
    // slot 2.
    const uint32_t entry_1622 = directory + 18 + 2 * 16;
    struct Case {
        const char* reason;
        Bytes file;
    };
    // Gives a copy of the good file with one 4-byte field changed, so each case has a single thing
    // wrong.
    auto with = [&](size_t at, uint32_t value) {
        Bytes file = good;
        fixtures::set_field(file, at, value, 4);
        return file;
    };
    BankFileSpec packed;
    packed.banks = {std::vector<std::optional<BankPartSpec>>(9)};
    // Here just the table part is packed. The cache refuses that, though the whole-bank loader
    // unpacks such parts.
    packed.banks[0][2] = BankPartSpec{test_samples(3), true, false};
    // The offset 16 + 32 + 26 is byte 26 of record 1, as 32-byte records follow a 16-byte header.
    const Case cases[] = {
        {"too short for a bank file", Bytes(50, 0)},
        {"directory lies outside", with(good.size() - 4, 0x7FFFFFF0)},
        {"table part lies outside", with(entry_1622 + 8, 0x10000)},
        {"data part lies outside", with(entry_1622 + 12, 0x100000)},
        {"entry lies outside its data part", with(16 + 32 + 26, 100000)},
        {"table part is packed", fixtures::sound_dat_file(packed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        testing::internal::CaptureStderr();
        EXPECT_EQ(index(c.file), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        // A search backwards from position 0 can match just at the start, so this tests the
        // beginning of the message.
        EXPECT_EQ(said.rfind("ERROR: File sound/sound.dat: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // A refused file must not be left open.
        EXPECT_EQ(sample_bank_file, -1);
    }
}

class WholeBankTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        // The tests read their reasons from the log, so it is switched on, and digital_ready is
        // set because a load is otherwise refused first as not installed.
        audio_log_on = true;
        digital_ready = 1;
    }
    void TearDown() override {
        // The bank buffers are freed before the base fixture takes the machine down.
        free_sound_bank_buffers();
        free_music_bank_buffers();
        AudioMachineTest::TearDown();
    }
};

TEST_F(WholeBankTest, ASoundBankIsLoadedWholeAndItsPackedPartsUnpacked) {
    BankFileSpec spec;
    spec.banks.assign(2, std::vector<std::optional<BankPartSpec>>(9));
    // Bank 0 has two samples and bank 1 five, so the count also proves which bank was loaded.
    spec.banks[0][2] = BankPartSpec{test_samples(2)};
    spec.banks[1][2] = BankPartSpec{test_samples(5), true, true};
    dir_.write("Sound/SOUND.DAT", fixtures::sound_dat_file(spec));
    sound_type = 1622;
    ASSERT_EQ(alloc_sound_bank_buffers(1622), 1);
    ASSERT_EQ(load_sound_bank(1), 0) << log_;
    EXPECT_EQ(get_bank_sample_count(), 5);
    for (int n = 1; n <= 5; ++n) {
        uint32_t size = 0;
        const uint8_t* image = whole_bank_sample(n, &size);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Bytes(image, image + size), test_sample(n)) << n;
    }
    uint32_t size = 0;
    EXPECT_EQ(whole_bank_sample(6, &size), nullptr);
    EXPECT_NE(log_.find("TW45 - load sound bank - passed"), std::string::npos);
    log_.clear();
    // Asking for the loaded bank again counts as a failure and is logged as such; bank 2 lies
    // beyond the two in the file.
    EXPECT_EQ(load_sound_bank(1), 1);
    EXPECT_EQ(log_, "TW42 - load sound bank 1\nTW47 - load sound bank - failed - already loaded\n");
    EXPECT_EQ(load_sound_bank(2), 1);
    EXPECT_NE(log_.find("TW43 - load sound bank - failed - bank not found"), std::string::npos);
}

TEST_F(WholeBankTest, ASoundBankRefusalNamesTheFirstReasonInItsOwnOrder) {
    struct Case {
        uint8_t ready, able, load_sounds_off;
        const char* reason;
    };
    // Each row leaves the later conditions unmet as well. The first row fails all three but must
    // log just the first reason, which fixes the order of the checks.
    const Case cases[] = {{0, 0, 1, "Sound not installed"},
                          {1, 0, 1, "SoundAble = 0"},
                          {1, 1, 1, "LoadSounds disabled"}};
    for (const Case& c : cases) {
        digital_ready = c.ready;
        SoundAble = c.able;
        LoadSounds_disabled = c.load_sounds_off;
        log_.clear();
        EXPECT_EQ(load_sound_bank(kNoSoundBank), 1);
        EXPECT_EQ(log_,
                  std::string("TW42 - load sound bank 255\nTW47 - load sound bank - failed - ") +
                      c.reason + "\n");
    }
}

TEST_F(WholeBankTest, ADamagedSoundBankIsRefusedAndLeavesSoundOff) {
    BankFileSpec spec;
    spec.banks.assign(1, std::vector<std::optional<BankPartSpec>>(9));
    spec.banks[0][2] = BankPartSpec{test_samples(3), false, true};
    Bytes file = fixtures::sound_dat_file(spec);
    // Three samples make four 32-byte records, so the data part starts at 16 + 128. The flipped
    // byte lies behind its packing header, in the packed data itself.
    file[16 + 32 * 4 + kRncHeaderSize + 2] ^= 0xFF;  // inside the packed data part
    dir_.write("Sound/SOUND.DAT", file);
    sound_type = 1622;
    ASSERT_EQ(alloc_sound_bank_buffers(1622), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_sound_bank(0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("ERROR: File Sound/SOUND.DAT: ", 0), 0u);
    EXPECT_NE(log_.find("TW44 - load sound bank - failed - cannot allocate"), std::string::npos);
    // A failed load turns sound off as a whole and leaves no samples counted.
    EXPECT_EQ(SoundAble, 0);
    EXPECT_EQ(get_bank_sample_count(), 0);
}

TEST_F(WholeBankTest, TheBufferSizesComeFromTheSizeTable) {
    struct Case {
        const char* what;
        bool write_file;
        uint16_t type;
        uint32_t data_size;
        int32_t result;
    };
    // The result is 1 when allocated, -1 when the file is absent or its size is beyond belief, and
    // -2 when the type is unknown or its size is 0.
    const Case cases[] = {{"allocated", true, 1622, 5000, 1},
                          {"no file", false, 1622, 5000, -1},
                          {"size 0", true, 1622, 0, -2},
                          {"unknown type", true, 1234, 5000, -2},
                          {"more than any bank: a damaged file", true, 1622, 60u << 20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before is removed, or the case without a file would find it.
        std::filesystem::remove(dir_.host("Sound/SOUND.DAT"));
        if (c.write_file) {
            BankFileSpec spec;
            spec.banks.assign(1, std::vector<std::optional<BankPartSpec>>(9));
            // All nine types get the same pair of sizes, so the result does not depend on the slot
            // a type uses.
            spec.sizes = std::vector<std::pair<uint32_t, uint32_t>>(9, {c.data_size, 64});
            dir_.write("Sound/SOUND.DAT", fixtures::sound_dat_file(spec));
        }
        EXPECT_EQ(alloc_sound_bank_buffers(c.type), c.result);
    }
}

// MUSIC.DAT lists its bank counts and entries g, r, f, w but its size table f, r, g, w.
TEST_F(WholeBankTest, TheMusicBankOfEachLetterUsesItsEntryAndItsSizePair) {
    BankFileSpec spec;
    spec.banks.assign(1, std::vector<std::optional<BankPartSpec>>(4));
    std::vector<std::vector<Bytes>> tracks(4);
    for (int type = 0; type < 4; ++type) {
        // Type t gets t + 1 tracks with texts of their own, such as 20, 21 and 22 for type 2, so
        // both the count and the last track reveal a wrong entry.
        for (int n = 0; n <= type; ++n)
            tracks[type].push_back(
                fixtures::bytes_of("FORM track " + std::to_string(type * 10 + n)));
        spec.banks[0][type] = BankPartSpec{tracks[type]};
    }
    dir_.write("Sound/MUSIC.DAT", fixtures::music_dat_file(spec));
    music_ready = 1;
    // The capital W checks that the letter's case does not matter.
    for (const char letter : {'g', 'r', 'f', 'w', 'W'}) {
        SCOPED_TRACE(letter);
        music_bank_letter = letter;
        const int type = fixtures::music_dat_type(static_cast<char>(std::tolower(letter)));
        ASSERT_EQ(alloc_music_bank_buffers(), 1);
        ASSERT_EQ(load_music_bank(0), 0) << log_;
        ASSERT_EQ(get_music_track_count(), type + 1);
        uint32_t size = 0;
        const uint8_t* image = music_track_image(type + 1, &size);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Bytes(image, image + size), tracks[type].back());
    }
}

TEST_F(WholeBankTest, AMusicBankRefusesWithoutMusicOrBank) {
    log_.clear();
    EXPECT_EQ(load_music_bank(0), 1);
    EXPECT_EQ(log_,
              "TW48 - load music bank 0\nTW53 - load music bank - failed - music not installed\n");
    // Each step removes the obstacle just reported, so the next check in the order is reached:
    // music installed, loading not disabled, file present.
    music_ready = 1;
    LoadMusic_disabled = 1;
    log_.clear();
    EXPECT_EQ(load_music_bank(0), 1);
    EXPECT_NE(log_.find("TW53 - load music bank - failed - LoadMusic Disabled = 0"),
              std::string::npos);
    LoadMusic_disabled = 0;
    log_.clear();
    EXPECT_EQ(load_music_bank(0), 1);
    EXPECT_NE(log_.find("TW52 - load music bank - failed - no music.dat"), std::string::npos);
}

}  // namespace
