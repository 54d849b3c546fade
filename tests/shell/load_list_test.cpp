/*
 * Tests the loading and freeing of lists of data files and buffers against a scratch game folder
 * and a small emulated address space. A test writes its files, builds a list whose entries point
 * at the fixture's pointers and closes it with an entry of null pointers, then runs the load with
 * stderr captured. The checks then follow what the load hands back: the pointers, the size written
 * into the entry, the count of failures and the exact text printed. The last tests cover loading
 * twice, freeing, the hook that swaps file names and loading a single entry under another name.
 */
#include "shell/load_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "platform/dos_paths.h"
#include "platform/interrupts.h"
#include "shell/memory_manager.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the pointers below start null and a
// check for null after a failed load means something.
class LoadListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept as a string of its own, so TearDown can put the root back whatever becomes of the
        // pointer dos_root gave.
        previous_root_ = dos_root();
        set_dos_root(dir.path().c_str());
        reset_interrupts();
        init_address_space(16u * 1024 * 1024);
        set_load_name_hook(nullptr);
    }
    void TearDown() override {
        // The hook outlives a test's fixture object, and the name hook test leaves its own set, so
        // it is cleared here as well as in SetUp.
        set_load_name_hook(nullptr);
        // The blocks are released while the address space set up for them still exists, the
        // reverse of the order in SetUp.
        release_all_memory();
        release_address_space();
        reset_interrupts();
        set_dos_root(previous_root_.c_str());
    }

    // Runs the load and returns what it printed on the console.
    static std::string load_reporting(LoadListEntry* list, uint16_t* failures) {
        ::testing::internal::CaptureStderr();
        *failures = load_data_files(list);
        // This also ends the capture, which must happen before another one starts: GoogleTest
        // allows one stderr capture at a time.
        return ::testing::internal::GetCapturedStderr();
    }

    ScratchDir dir;
    uint8_t* first = nullptr;
    uint8_t* first_end = nullptr;
    uint8_t* second = nullptr;
    uint8_t* third = nullptr;
    uint8_t* third_end = nullptr;
    uint8_t* fourth = nullptr;
    uint8_t* fifth = nullptr;

  private:
    std::string previous_root_;
};

// Byte i is 7i + 3 modulo 256: 3, 10, 17 and so on, with byte 37 wrapping from 262 to 6. As 7 is
// odd, the pattern repeats only after 256 bytes, so data shifted by a few bytes does not compare
// equal.
std::vector<uint8_t> counting_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST_F(LoadListTest, FilesAreLoadedWithTheirEndsAndBuffersOnlyAllocated) {
    dir.write("data/one.dat", counting_bytes(1000));
    dir.write("data/two.dat", counting_bytes(33));
    // The file entries start with size 0 and get it from the load. The buffer entry states its
    // 4096 bytes itself, and no file is written for it.
    LoadListEntry list[] = {
        {"data/one.dat", &first, &first_end, 0, 0},
        {"*SCRATCH", &second, nullptr, 4096, LOAD_FROM_DOS_MEMORY},
        {"data/two.dat", &third, &third_end, 0, 0},
        {"", nullptr, nullptr, 0, 0},
    };
    // Starts at a value the load cannot leave by chance, so the 0 expected below must have been
    // written by it.
    uint16_t failures = 99;
    EXPECT_EQ(load_reporting(list, &failures), "");
    EXPECT_EQ(failures, 0);
    ASSERT_NE(first, nullptr);
    // The end pointer is one past the last byte, so end minus start is the length.
    EXPECT_EQ(first_end, first + 1000);
    EXPECT_EQ(list[0].size, 1000u);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 1000), counting_bytes(1000));
    ASSERT_NE(second, nullptr);
    // The flag asks for DOS memory, so the whole buffer, not just its start, has to lie below the
    // top of conventional memory.
    EXPECT_LT(ptr_to_linear(second) + 4096, kConventionalMemoryTop);
    EXPECT_EQ(third_end, third + 33);
    EXPECT_EQ(list[2].size, 33u);
}

TEST_F(LoadListTest, APackedFileIsUnpackedWithItsEndAfterTheUnpackedData) {
    const std::vector<uint8_t> plain = counting_bytes(5000);
    const std::vector<uint8_t> packed = rnc_pack(plain);
    ASSERT_FALSE(packed.empty());
    dir.write("data/packed.dat", packed);
    LoadListEntry list[] = {{"data/packed.dat", &first, &first_end, 0, 0},
                            {"", nullptr, nullptr, 0, 0}};
    uint16_t failures = 99;
    load_reporting(list, &failures);
    EXPECT_EQ(failures, 0);
    // Size and end count the 5000 unpacked bytes, not the shorter or longer length of the file on
    // disk.
    EXPECT_EQ(list[0].size, 5000u);
    EXPECT_EQ(first_end, first + 5000);
    EXPECT_EQ(std::vector<uint8_t>(first, first_end), plain);
}

// A file that cannot be used is named with why, a missing one as missing.
TEST_F(LoadListTest, FailuresAreReportedByTheEntrysNameAndTheRestIsStillLoaded) {
    dir.write("data/empty.dat", std::vector<uint8_t>{});
    dir.write("data/two.dat", counting_bytes(10));
    std::vector<uint8_t> cut = rnc_pack(counting_bytes(5000));
    ASSERT_FALSE(cut.empty());
    // The front half keeps the start of the packed file, but its data stops early.
    cut.resize(cut.size() / 2);
    dir.write("data/cut.dat", cut);
    // The good entry comes after the four bad ones, so it is loaded only if the load carries on
    // past each failure. The buffer's size is 256 bytes short of 4 GiB, far beyond the 16 MiB
    // address space.
    LoadListEntry list[] = {
        {"data/empty.dat", &first, &first_end, 0, 0},   {"*HUGE", &second, nullptr, 0xFFFFFF00u, 0},
        {"data/missing.dat", &third, &third_end, 0, 0}, {"data/cut.dat", &fifth, nullptr, 0, 0},
        {"data/two.dat", &fourth, nullptr, 0, 0},       {"", nullptr, nullptr, 0, 0},
    };
    uint16_t failures = 0;
    const std::string printed = load_reporting(list, &failures);
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(printed,
              "ERROR: File data/empty.dat: it is empty.\nPress return to continue\n"
              "ERROR: Allocation *HUGE.\nPress return to continue\n"
              "ERROR: File data/missing.dat: it is missing.\nPress return to continue\n"
              "ERROR: File data/cut.dat: its packed data is cut short.\nPress return to "
              "continue\n");
    EXPECT_EQ(fifth, nullptr);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(third_end, nullptr);
    EXPECT_EQ(first_end, nullptr);
    EXPECT_EQ(list[0].size, 0u);
    ASSERT_NE(fourth, nullptr);
    // Index 9 is the last of the ten bytes, 9 * 7 + 3 = 66.
    EXPECT_EQ(fourth[9], counting_bytes(10)[9]);
}

// A packed file whose header gives an unpacked length past what a length can be is there and
// damaged: it is named with why, not as a missing file is.
TEST_F(LoadListTest, APackedHeaderTooLargeToBeALengthIsNamedWithWhy) {
    std::vector<uint8_t> packed = rnc_pack(counting_bytes(5000));
    ASSERT_GE(packed.size(), 8u);
    // The length 5000 is 0x00001388, so setting its top byte makes it 0x80001388, or 2147488648.
    packed[4] = 0x80;  // the unpacked length, big-endian: 2 GiB and more
    dir.write("data/huge.dat", packed);
    LoadListEntry list[] = {{"data/huge.dat", &first, &first_end, 0, 0},
                            {"", nullptr, nullptr, 0, 0}};
    uint16_t failures = 0;
    const std::string printed = load_reporting(list, &failures);
    EXPECT_EQ(failures, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the wording of the reason open.
    EXPECT_EQ(printed.rfind("ERROR: File data/huge.dat: ", 0), 0u) << printed;
    EXPECT_EQ(first, nullptr);
}

// What is there but is no file the list can load is named with the true reason: a packed
// header that gives nothing, or about 2 GiB, for a few thousand packed bytes (neither empty
// nor a failed allocation), and a folder in the file's place (not missing).
TEST_F(LoadListTest, WhatIsThereButCannotBeLoadedIsNamedWithTheTrueReason) {
    const std::vector<uint8_t> packed = rnc_pack(counting_bytes(5000));
    ASSERT_GE(packed.size(), 18u);
    // The messages quote the packed bytes without the 18 bytes of header in front of them.
    const std::string packed_bytes = std::to_string(packed.size() - 18);
    // Copies the good file and overwrites only its unpacked length, highest byte first: 0x7FFFFF00
    // is stored as 7F FF FF 00 and reported as 2147483392.
    auto giving = [&](uint32_t length) {
        std::vector<uint8_t> b = packed;
        for (int i = 0; i < 4; ++i)
            b[kRncUnpackedLengthAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        return b;
    };
    dir.write("data/nothing.dat", giving(0));
    dir.write("data/lots.dat", giving(0x7FFFFF00u));
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "data" / "folder.dat");
    const struct {
        const char* name;
        std::string said;
    } cases[] = {
        {"data/nothing.dat",
         "its packed header gives 0 bytes, though it holds " + packed_bytes + " packed bytes"},
        {"data/lots.dat", "its packed header gives 2147483392 bytes, more than its " +
                              packed_bytes + " packed bytes can unpack to"},
        {"data/folder.dat", "it is a folder, not a file"},
    };
    for (const auto& c : cases) {
        LoadListEntry list[] = {{"", &first, &first_end, 0, 0}, {"", nullptr, nullptr, 0, 0}};
        // The name is an array inside the entry, so it is copied in. strncpy adds no terminator to
        // a name that fills all kLoadNameSize characters, so the names above must be shorter.
        std::strncpy(list[0].name, c.name, kLoadNameSize);
        uint16_t failures = 0;
        EXPECT_EQ(load_reporting(list, &failures), "ERROR: File " + std::string(c.name) + ": " +
                                                       c.said + ".\nPress return to continue\n");
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(first, nullptr);
    }
}

TEST_F(LoadListTest, LoadingAgainFreesTheFirstBuffers) {
    dir.write("data/one.dat", counting_bytes(100000));
    LoadListEntry list[] = {{"data/one.dat", &first, &first_end, 0, 0},
                            {"", nullptr, nullptr, 0, 0}};
    uint16_t failures = 0;
    load_reporting(list, &failures);
    // Comparing the use with itself after a second load needs no knowledge of block overhead; a
    // first buffer left allocated would raise it.
    const uint32_t used_once = memory_statistics.used;
    load_reporting(list, &failures);
    EXPECT_EQ(memory_statistics.used, used_once);
    EXPECT_EQ(free_data_files(list), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(memory_statistics.used, 0u);
}

TEST_F(LoadListTest, FreeingAListNeverLoadedDoesNothing) {
    // No load runs in this test, so the manager is set up directly before its statistics are read.
    init_memory_manager();
    LoadListEntry list[] = {{"data/one.dat", &first, &first_end, 0, 0},
                            {"", nullptr, nullptr, 0, 0}};
    EXPECT_EQ(free_data_files(list), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(memory_statistics.used, 0u);
}

// Swaps one name and hands the others back unchanged. The returned pointer may point into the
// entry, so it is good only while the entry lives.
const char* high_resolution_name(const LoadListEntry* entry) {
    return std::strcmp(entry->name, "data/pop1-1.dat") == 0 ? "data/pop1-0.dat" : entry->name;
}

TEST_F(LoadListTest, TheNameHookChoosesTheFileWhileMessagesNameTheEntry) {
    dir.write("data/pop1-0.dat", counting_bytes(64));
    LoadListEntry list[] = {{"data/pop1-1.dat", &first, &first_end, 0, 0},
                            {"data/pop1-1.tab", &second, nullptr, 0, 0},
                            {"", nullptr, nullptr, 0, 0}};
    // The setter returns the hook now in force, not the one it replaced, which was null here.
    EXPECT_EQ(set_load_name_hook(high_resolution_name), &high_resolution_name);
    uint16_t failures = 0;
    const std::string printed = load_reporting(list, &failures);
    EXPECT_EQ(failures, 1);
    // Only the swapped name exists on disk, so 64 bytes can have come from nowhere else.
    EXPECT_EQ(list[0].size, 64u);
    EXPECT_EQ(printed, "ERROR: File data/pop1-1.tab: it is missing.\nPress return to continue\n");
}

TEST_F(LoadListTest, AFileLoadedUnderAnotherNameKeepsTheEntrysBuffers) {
    dir.write("data/a.dat", counting_bytes(300));
    dir.write("data/b.dat", counting_bytes(20));
    LoadListEntry entry = {"data/a.dat", &first, &first_end, 0, 0};
    ASSERT_EQ(load_data_file(&entry), LOAD_DATA_OK);
    EXPECT_EQ(load_data_file_named(&entry, "data/b.dat"), LOAD_DATA_OK);
    EXPECT_EQ(entry.size, 20u);
    // The start pointer is read again here because the second load may place its buffer elsewhere.
    EXPECT_EQ(first_end, first + 20);
    // A failed load also gives up what the entry held before: both pointers go null and the use
    // drops to 0, so the old data cannot be relied on afterwards.
    EXPECT_EQ(load_data_file_named(&entry, "data/none.dat"), LOAD_DATA_BAD_FILE);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(first_end, nullptr);
    EXPECT_EQ(memory_statistics.used, 0u);
}

}  // namespace
