/*
 * Feeds the loaders of four small data files good, missing and damaged input, and checks the
 * globals they fill, their results and what they print on the standard error. Each section has a
 * fixture on top of DataFilesTest that resets its own globals, since the tables outlive a test. A
 * test builds file bytes with the fixtures helpers, writes them into the scratch folder or an
 * archive there, and calls the loader. Refusal tests first plant recognisable values, so that data
 * taken from a refused file, or left from an earlier load, would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "shell/bonus_area.h"
#include "shell/data_file_hooks.h"
#include "shell/data_file_loading.h"
#include "shell/object_positions.h"
#include "shell/object_text.h"
#include "shell/person_kinds.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/archive_builder.h"
#include "tests/fixtures/small_data_files.h"
#include "tests/shell/data_files_fixture.h"

namespace {

using fixtures::Bytes;

// --- The bonus-game rectangle ---

struct BonusCall {
    int calls = 0;
    uint8_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    uint8_t* area = nullptr;
};
// Global, because the hook that fills it is a lambda without captures.
BonusCall bonus_call;

class BonusArea : public DataFilesTest {
  protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        bonus_call = {};
        data_file_hooks.reset_bonus_game = [](uint8_t x0, uint8_t z0, uint8_t x1, uint8_t z1,
                                              uint8_t* area) {
            // The old count is read before the record is replaced, so calls adds up while the
            // arguments are those of the latest call.
            bonus_call = {bonus_call.calls + 1, x0, z0, x1, z1, area};
        };
    }
    void TearDown() override {
        // Puts the hooks back, so that loads in later tests do not end up in this recorder.
        reset_data_file_hooks();
        DataFilesTest::TearDown();
    }
};

TEST_F(BonusArea, HandsTheRectangleOverSmallerCornerFirst) {
    // The file gives x, z, x, z, and each axis is ordered by itself: 3, 40, 7, 9 becomes (3, 9) to
    // (7, 40), a corner the file never names as a pair.
    const struct {
        Bytes file;
        uint8_t x0, z0, x1, z1;
    } cases[] = {
        {fixtures::bonus_area_file(10, 40, 5, 20), 5, 20, 10, 40},
        {fixtures::bonus_area_file(3, 40, 7, 9), 3, 9, 7, 40},
        {fixtures::bonus_area_file(1, 2, 3, 4), 1, 2, 3, 4},
    };
    for (const auto& c : cases) {
        dir.write("maps/map012.b&b", c.file);
        bonus_call = {};
        load_bonus_area(12);
        EXPECT_EQ(bonus_call.calls, 1);
        EXPECT_EQ(bonus_call.x0, c.x0);
        EXPECT_EQ(bonus_call.z0, c.z0);
        EXPECT_EQ(bonus_call.x1, c.x1);
        EXPECT_EQ(bonus_call.z1, c.z1);
        EXPECT_EQ(bonus_area_state, 2);
        EXPECT_EQ(Bytes(bonus_area, bonus_area + 4), c.file);  // kept as the file gives it
    }
}

TEST_F(BonusArea, MissingOrDamagedFileGivesAnEmptyRectangle) {
    // Only a file of exactly four bytes is accepted; one byte too many is refused just like one
    // too few.
    for (const Bytes& file : {Bytes{}, Bytes{1, 2, 3}, Bytes{1, 2, 3, 4, 5}}) {
        // A good load comes first, leaving state 2 and a filled rectangle; otherwise the zeros
        // checked below could simply be the starting values.
        dir.write("maps/map003.b&b", fixtures::bonus_area_file(9, 9, 20, 20));
        load_bonus_area(3);
        ASSERT_EQ(bonus_area_state, 2);
        dir.write("maps/map003.b&b", file);
        testing::internal::CaptureStderr();
        load_bonus_area(3);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(bonus_area_state, 0) << file.size();
        EXPECT_EQ(Bytes(bonus_area, bonus_area + 4), Bytes(4, 0)) << file.size();
        EXPECT_EQ(bonus_call.x1, 0);
        EXPECT_EQ(bonus_call.z1, 0);
        EXPECT_NE(message.find("ERROR: File maps/map003.b&b"), std::string::npos) << message;
    }
    bonus_call = {};
    load_bonus_area(4);  // no file at all
    // The hook is called even without a file, so the bonus game is reset in that case too.
    EXPECT_EQ(bonus_call.calls, 1);
    EXPECT_EQ(bonus_area_state, 0);
}

TEST_F(BonusArea, GameDrawsIntoTexturePageFour) {
    std::vector<uint8_t> page(65536);
    texture_pages[4] = page.data();
    load_bonus_area(1);
    // The area lies 41024 bytes into the page. Without a page the hook must get null, not null
    // plus that offset.
    EXPECT_EQ(bonus_call.area, page.data() + 41024);
    // This also keeps the global table from pointing into the vector after the test has freed it.
    texture_pages[4] = nullptr;
    load_bonus_area(1);
    EXPECT_EQ(bonus_call.area, nullptr);
}

// --- Person kinds ---

class PersonKinds : public DataFilesTest {
  protected:
    void TearDown() override {
        // Loading overwrites rows of the global table; copying the built-in rows back lets the
        // tests run in any order.
        std::memcpy(person_kinds, kBuiltInPersonKinds, sizeof person_kinds);
        DataFilesTest::TearDown();
    }
};

TEST_F(PersonKinds, BuiltInTableHasSixteenKinds) {
    // Kind: health, shield, reserve, energy, persuade cost, persuade value, speed.
    const int16_t expected[][7] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1000, 1024, 2048, 1024, 20, 5, 512},
        {600, 524, 2048, 601, 10, 2, 312},
        {4000, 1000, 800, 2001, 9999, 2, 362},
        {200, 100, 300, 200, 0, 1, 212},
        {2000, 1024, 2048, 1024, 20, 5, 512},
        {100, 100, 400, 300, 0, 1, 150},
        {110, 100, 400, 300, 0, 1, 212},
        {100, 100, 400, 300, 0, 1, 212},
    };
    // Entry i names the kind that expected[i] describes: expected[2], with health 600, is checked
    // against kind 3.
    const int kinds[] = {0, 1, 3, 7, 10, 12, 13, 14, 15};
    for (int i = 0; i < 9; ++i) {
        const PersonKindDef& k = person_kinds[kinds[i]];
        const int16_t got[7] = {k.base_health,   k.base_shield,    k.base_reserve, k.base_energy,
                                k.persuade_cost, k.persuade_value, k.base_speed};
        EXPECT_TRUE(std::equal(got, got + 7, expected[i])) << kinds[i];
    }
}

TEST_F(PersonKinds, FileReplacesTheFirstTwelveRows) {
    auto rows = fixtures::standard_person_kind_rows();
    // The first, a middle and the last row of the file are changed, to show that rows 0 to 11 are
    // taken and row 12 is not.
    rows[3].health = 777;
    rows[11].speed = -5;
    rows[0].persuade_value = 1;
    // The name is in capitals here and in small letters in the tests below; the loader finds the
    // file either way.
    dir.write("data/PEEPDEFS.DAT", fixtures::person_kinds_file(rows));
    EXPECT_EQ(load_person_kinds(), 1);
    EXPECT_EQ(person_kinds[3].base_health, 777);
    EXPECT_EQ(person_kinds[3].base_shield, 524);
    EXPECT_EQ(person_kinds[11].base_speed, -5);
    EXPECT_EQ(person_kinds[0].persuade_value, 1);
    EXPECT_EQ(person_kinds[12].base_health, 2000);  // the later kinds stay built in
    EXPECT_EQ(person_kinds[15].base_speed, 212);
}

// Missing, the file is told from a damaged one (which the game refuses) by the result.
TEST_F(PersonKinds, MissingOrWrongSizedFileLeavesTheTable) {
    EXPECT_EQ(load_person_kinds(), 0);
    auto rows = fixtures::standard_person_kind_rows();
    // A health of 1 marks the file's data: if any of it were taken from a refused file, kind 1
    // would no longer have its built-in 1000.
    rows[1].health = 1;
    const Bytes good = fixtures::person_kinds_file(rows);
    // The right size is 12 rows of 20 bytes, 240. One byte less or more is refused, as are an
    // empty file, a single row and twice the size.
    for (size_t size : {size_t{0}, size_t{20}, size_t{239}, size_t{241}, size_t{480}}) {
        Bytes file = good;
        file.resize(size, 0);
        dir.write("data/peepdefs.dat", file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_person_kinds(), -1) << size;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("ERROR: File data/peepdefs.dat"), std::string::npos) << message;
        EXPECT_EQ(person_kinds[1].base_health, 1000) << size;
    }
}

// The rows' last six bytes are unused and written as zero: a file with anything there is not the
// table (noise over it, say), though its fields could hold any value.
TEST_F(PersonKinds, AFileWhoseUnusedBytesAreNotZeroIsRefused) {
    const Bytes good = fixtures::person_kinds_file(fixtures::standard_person_kind_rows());
    // Bytes 14 and 19 are the first and last unused ones of row 0. The third is byte 237, and 237
    // / 20 = 11 is the row the message must name.
    for (const size_t at : {size_t{14}, size_t{19}, size_t{11 * 20 + 17}}) {
        Bytes file = good;
        file[at] = 0x5A;
        file[20 + 0] = 1;  // row 1's health, 1, would be taken with the rest
        dir.write("data/peepdefs.dat", file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_person_kinds(), -1) << at;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERROR: File data/peepdefs.dat: row " + std::to_string(at / 20) +
                      "'s unused bytes 14 to 19 are not all 0.\n");
        EXPECT_EQ(person_kinds[1].base_health, 1000) << at;
    }
}

// --- The object text ---

class ObjectText : public DataFilesTest {
  protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        // The entries point into the buffer passed to the loader, which here belongs to the
        // fixture and is gone after each test, so old pointers must not stay.
        std::memset(object_text_lines, 0, sizeof object_text_lines);
    }
    // The text is the second member of the archive, so a loader that took the first one, not the
    // one named OBJ.TXT, would be caught.
    void write_text(const Bytes& text) {
        fixtures::write_archive(host("qdata/alltext"),
                                {{"MAIL001.TXT", fixtures::bytes_of("other")}, {"OBJ.TXT", text}});
    }
    // Lines are numbered from 1; entry 0 stays null. The count must not go past the lines loaded,
    // because a std::string cannot be made from a null pointer.
    std::vector<std::string> lines(int count) const {
        std::vector<std::string> out;
        for (int i = 1; i <= count; ++i) out.push_back(object_text_lines[i]);
        return out;
    }
    // Filled with 0xEE, so that a test can tell whether a refused load wrote anything.
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(4096, 0xEE);
};

TEST_F(ObjectText, SplitsLinesAtEachKindOfLineEnd) {
    using Lines = std::vector<std::string>;
    // CR and LF next to each other, in either order, make one line end, while two of the same make
    // two, with an empty line between. Text after the last line end is a line even when empty, so
    // "A\r\n" gives two lines and an empty text gives one.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"A\r\nB\r\nC", {"A", "B", "C"}},
        {"A\nB\rC\n\rD", {"A", "B", "C", "D"}},
        {"one\n\rtwo", {"one", "two"}},
        {"A\n\nB\r\rC", {"A", "", "B", "", "C"}},
        {"A\r\n", {"A", ""}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        // The cases share the table, and a short one must not find a longer one's pointers past
        // its own last line.
        std::memset(object_text_lines, 0, sizeof object_text_lines);
        write_text(fixtures::bytes_of(c.text));
        uint32_t length = static_cast<uint32_t>(c.text.size());
        // The room is a multiple of four at least two bytes longer than the text: 7 bytes take 12
        // / 4 * 4 = 12, and an empty text takes 4.
        EXPECT_EQ(load_object_text(buffer_.data(), 4096), (length + 5) / 4 * 4) << c.text;
        EXPECT_EQ(object_text_lines[1], reinterpret_cast<char*>(buffer_.data())) << c.text;
        EXPECT_EQ(lines(static_cast<int>(c.lines.size())), c.lines) << c.text;
        for (size_t i = c.lines.size() + 1; i < kObjectTextLines; ++i) {
            EXPECT_EQ(object_text_lines[i], nullptr) << c.text << " entry " << i;
        }
        EXPECT_EQ(object_text_lines[0], nullptr);
    }
}

TEST_F(ObjectText, RoomTakenMatchesTheFigure) {
    // "A", "B" and "C" with CR LF between them: 7 bytes, 12 bytes of room.
    write_text(fixtures::object_text({"A", "B", "C"}));
    EXPECT_EQ(load_object_text(buffer_.data(), 4096), 12u);
    EXPECT_EQ(lines(3), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(object_text_lines[4], nullptr);
}

TEST_F(ObjectText, KeepsOnlyTheFirst169Lines) {
    std::vector<std::string> many;
    // Appended, not "L" + ...: g++ 12 at -O3 warns falsely about the operator's copy.
    for (int i = 0; i < 200; ++i) many.push_back(std::string("L").append(std::to_string(i)));
    write_text(fixtures::object_text(many, "\n"));
    EXPECT_GT(load_object_text(buffer_.data(), 4096), 0u);
    EXPECT_STREQ(object_text_lines[1], "L0");
    // Line L0 is entry 1, so entry 169 holds L168, and the 31 lines after it are dropped without
    // failing the load.
    EXPECT_STREQ(object_text_lines[169], "L168");
}

TEST_F(ObjectText, MissingOrOversizedTextTakesNoRoom) {
    EXPECT_EQ(load_object_text(buffer_.data(), 4096), 0u);  // no archive
    write_text(Bytes(100, 'x'));
    // 100 bytes take 104 bytes of room; 103 bytes of buffer cannot hold them.
    EXPECT_EQ(load_object_text(buffer_.data(), 103), 0u);
    // The size is checked before anything is written: the buffer keeps its filling and the table
    // stays empty.
    EXPECT_EQ(buffer_[0], 0xEE);
    EXPECT_EQ(object_text_lines[1], nullptr);
    // Exactly the needed room is enough, and the byte after the 100 of text is the zero that ends
    // the line.
    EXPECT_EQ(load_object_text(buffer_.data(), 104), 104u);
    EXPECT_EQ(buffer_[100], 0);
}

// --- Briefing positions ---

class ObjectPositions : public DataFilesTest {
  protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        std::memset(object_positions, 0, sizeof object_positions);
        object_position_count = 0;
    }
    void write_member(const Bytes& member, const std::string& name = "OBJ0102.DAT") {
        // The name holds city and level as two digits each, so OBJ0102.DAT is city 1, level 2. The
        // member before it belongs to level 1 and counts no entries, so reading it by mistake
        // would give a count of 0.
        fixtures::write_archive(host("qdata/posdefs"), {{"OBJ0101.DAT", Bytes{0}}, {name, member}});
    }
};

TEST_F(ObjectPositions, ReadsTheEntriesOfACityAndLevel) {
    fixtures::BriefingEntrySpec first;
    first.cost = 250;
    first.animation = 3;
    first.target_x = {10, 20, 0, 0, 0};
    first.target_z = {11, 21, 0, 0, 0};
    fixtures::BriefingEntrySpec second;
    second.cost = 1;
    // Only the last of the five targets is set, which shows that the record is read to the end of
    // its x list.
    second.target_x = {0, 0, 0, 0, 99};
    write_member(fixtures::object_positions_member({first, second}),
                 fixtures::object_positions_member_name(1, 2));
    load_object_positions(1, 2);
    ASSERT_EQ(object_position_count, 2);
    EXPECT_EQ(object_positions[0].cost, 250);
    EXPECT_EQ(object_positions[0].animation, 3);
    EXPECT_EQ(object_positions[0].target_x[1], 20);
    EXPECT_EQ(object_positions[0].target_z[1], 21);
    EXPECT_EQ(object_positions[1].cost, 1);
    EXPECT_EQ(object_positions[1].target_x[4], 99);

    // The count is 2 from the load above, so 0 here shows that a missing member resets it.
    load_object_positions(1, 3);  // no such member
    EXPECT_EQ(object_position_count, 0);
}

TEST_F(ObjectPositions, DamagedMemberCountsAsNone) {
    // One more than the ten entries the table holds; the end of this test loads ten and gets them
    // all.
    std::vector<fixtures::BriefingEntrySpec> eleven(11);
    for (auto& e : eleven) e.cost = 5;
    const struct {
        const char* what;
        Bytes member;
    } cases[] = {
        {"more entries than the table holds", fixtures::object_positions_member(eleven)},
        {"fewer records than the count",
         fixtures::object_positions_member(std::vector<fixtures::BriefingEntrySpec>(2), 3)},
        {"no count byte", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The message about a file is given once, and each case damages the same member of the
        // same archive, so the record of what was said must be cleared for the next case to speak.
        forget_words_on_files();
        // Planted values: a refused member must set the count to 0 yet leave the records as they
        // were.
        object_positions[0].cost = 1234;
        object_position_count = 7;
        write_member(c.member);
        testing::internal::CaptureStderr();
        // Read at every briefing: the archive that holds the member is named, once.
        for (int briefing = 0; briefing < 3; ++briefing) {
            load_object_positions(1, 2);
            EXPECT_EQ(object_position_count, 0);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(object_positions[0].cost, 1234);
        // Searching backwards from position 0 can only match at the very start, so the output must
        // begin with this text; the single line end checked next shows that three loads gave one
        // message.
        EXPECT_EQ(said.rfind("ERROR: File qdata/posdefs.WAD: member OBJ0102.DAT: ", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    std::vector<fixtures::BriefingEntrySpec> ten(10);
    ten[9].cost = 9;
    write_member(fixtures::object_positions_member(ten));
    load_object_positions(1, 2);
    EXPECT_EQ(object_position_count, 10);
    EXPECT_EQ(object_positions[9].cost, 9);
}

}  // namespace
