/*
 * Builds mission files from specs, has load_missions read them and checks the globals it leaves
 * behind. Each file goes through write() to disk, and the loader then fills the mission table, the
 * briefing text at the end of the main buffer and the objective records, and calls a hook that
 * clears the statistics. Those globals outlive a load, so the fixture blanks them around each
 * test, while some tests load repeatedly on purpose to see what an earlier load leaves in place.
 */
#include "shell/missions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/data_file_hooks.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "tests/fixtures/level_arrays_layout.h"
#include "tests/fixtures/missions_file_builder.h"
#include "tests/shell/data_files_fixture.h"

namespace {

using fixtures::MissionsFileSpec;
using fixtures::MissionSpec;
using fixtures::ObjectiveSpec;

// Counts the calls of the clear_mission_stats hook. It sits at namespace scope so that the lambda
// set in SetUp reaches it without a capture.
int stats_clears = 0;

class Missions : public DataFilesTest {
  protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test loads into arrays
        // that were not laid out.
        ASSERT_TRUE(fixtures::lay_out_default_level_arrays(buffer_));
        // The table is static and would otherwise carry the records of the test before.
        std::memset(mission_table, 0, sizeof mission_table);
        missions = nullptr;
        mission_count = 0;
        briefing_text = nullptr;
        briefing_text_length = 0;
        used_objective_count = 0;
        network_game = 0;
        stats_clears = 0;
        data_file_hooks.clear_mission_stats = [] { ++stats_clears; };
    }
    // After a load briefing_text points into buffer_, which dies with the fixture, so the globals
    // are dropped here. The base class is torn down last, in the reverse order of SetUp.
    void TearDown() override {
        reset_data_file_hooks();
        missions = nullptr;
        mission_count = 0;
        briefing_text = nullptr;
        network_game = 0;
        reset_memory_arena_table();
        DataFilesTest::TearDown();
    }
    // The default name is the file that load_missions(0) reads. A failed assertion leaves only
    // this helper: the calling test is marked as failed but goes on.
    void write(const MissionsFileSpec& spec, const char* name = "levels/all000.mis") {
        ASSERT_TRUE(fixtures::write_missions_file(host(name), spec));
    }
    // The briefing text has the last 64000 bytes of the main buffer to itself.
    const uint8_t* briefing_room() const { return buffer_.data() + buffer_.size() - 64000; }
    // Objectives are looked at as raw 32-byte records, so the tests also pin the place of each
    // field within a record.
    const uint8_t* objective_bytes(int index) const {
        return reinterpret_cast<const uint8_t*>(used_objectives) + index * 32;
    }

    // Record 0 and three missions, the third with every field set; two objectives.
    static MissionsFileSpec small_campaign(uint32_t version) {
        MissionsFileSpec spec;
        spec.version = version;
        // The length is given because the text holds NUL bytes: 6 bytes for the first string and 7
        // for the second. Without it the string would end after the 5 letters of FIRST.
        spec.briefing_text = std::string("FIRST\0SECOND\0", 13);
        MissionSpec first;
        first.map = 1;
        first.level = 2;
        first.alternative_level = 3;
        first.result = 1;
        first.success_chain = 1;
        MissionSpec second;
        second.map = 9;
        second.level = 1;
        // Like the 1 in the first mission, a result that is not 0, so that the clearing on load
        // can be seen.
        second.result = 255;
        MissionSpec full;
        full.success_chain = 1;
        full.failure_chain = 2;
        full.briefing_text = 17;
        full.win_mail = -3;
        full.fail_mail = 4;
        full.next_mission = 1;
        full.alt_mission = 2;
        full.chain_head = 3;
        full.win_unlocks = {4, 5, 6};
        full.fail_unlocks = {7, 8, 9};
        full.stage = 2;
        full.map = 46;
        full.level = 5;
        full.level_start_clear = 11;
        full.prerequisites = {1, 2, 0, 0, 2};
        full.alternative_level = 6;
        full.reward = 750;
        full.end_delay = 300;
        full.pre_run_turns = 12;
        // Record 0 is counted although it is no mission, so this file gives a mission_count of 4.
        spec.missions = {MissionSpec{}, first, second, full};
        ObjectiveSpec win;
        win.next = 0;
        win.map = 46;
        win.level = 5;
        win.kind = 3;
        // Negative here and in z, to show that 16-bit fields keep their sign bits.
        win.target = -7;
        win.x = 1000;
        win.z = -200;
        win.stage = 1;
        win.target_serial = 0xBEEF;
        ObjectiveSpec lose;
        lose.kind = 24;
        lose.message = 9;
        spec.objectives = {ObjectiveSpec{}, win, lose};
        return spec;
    }

    std::vector<uint8_t> buffer_;
};

TEST_F(Missions, LoadsEveryPartOfTheFile) {
    write(small_campaign(2));
    load_missions(0);
    ASSERT_EQ(missions, mission_table);
    ASSERT_EQ(mission_count, 4);
    EXPECT_EQ(missions[1].map, 1);
    EXPECT_EQ(missions[1].level, 2);
    EXPECT_EQ(missions[2].map, 9);

    const Mission& m = missions[3];
    EXPECT_EQ(m.success_chain, 1);
    EXPECT_EQ(m.failure_chain, 2);
    EXPECT_EQ(m.briefing_text, 17);
    EXPECT_EQ(m.win_mail, -3);
    EXPECT_EQ(m.fail_mail, 4);
    EXPECT_EQ(m.next_mission, 1);
    EXPECT_EQ(m.alt_mission, 2);
    EXPECT_EQ(m.chain_head, 3);
    EXPECT_EQ(m.win_unlocks[0], 4);
    EXPECT_EQ(m.win_unlocks[2], 6);
    EXPECT_EQ(m.fail_unlocks[0], 7);
    EXPECT_EQ(m.fail_unlocks[2], 9);
    EXPECT_EQ(m.stage, 2);
    EXPECT_EQ(m.map, 46);
    EXPECT_EQ(m.level, 5);
    EXPECT_EQ(m.level_start_clear, 11);
    EXPECT_EQ(m.prerequisites[0], 1);
    EXPECT_EQ(m.prerequisites[4], 2);
    EXPECT_EQ(m.alternative_level, 6);
    EXPECT_EQ(m.reward, 750);
    EXPECT_EQ(m.end_delay, 300);
    EXPECT_EQ(m.pre_run_turns, 12);

    // The results are cleared on loading; a version-2 file keeps its alternative levels.
    EXPECT_EQ(missions[1].result, 0);
    EXPECT_EQ(missions[2].result, 0);
    EXPECT_EQ(missions[1].alternative_level, 3);

    EXPECT_EQ(briefing_text, briefing_room());
    EXPECT_EQ(briefing_text_length, 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(briefing_text), 13),
              std::string("FIRST\0SECOND\0", 13));

    ASSERT_EQ(used_objective_count, 3);
    // The file's second objective record. Values of two bytes are put together low byte first: -7
    // is stored as F9 FF and reads back as 65536 - 7 = 0xFFF9.
    const uint8_t* win = objective_bytes(1);
    EXPECT_EQ(win[2], 46);
    EXPECT_EQ(win[3], 5);
    EXPECT_EQ(win[6], 3);
    EXPECT_EQ(win[10] | win[11] << 8, 0xFFF9);  // -7
    EXPECT_EQ(win[12] | win[13] << 8, 1000);
    EXPECT_EQ(win[16] | win[17] << 8, 0xFF38);  // -200
    EXPECT_EQ(win[20], 1);
    EXPECT_EQ(win[24] | win[25] << 8, 0xBEEF);
    EXPECT_EQ(objective_bytes(2)[6], 24);
    EXPECT_EQ(objective_bytes(2)[26], 9);
    EXPECT_EQ(stats_clears, 1);
}

// Versions 0 and 1 lose their alternative levels, version 2 and the later ones tried keep them.
// The clearing cases run first, so a 3 found afterwards must come from a fresh read and cannot be
// left over.
TEST_F(Missions, VersionDecidesWhetherAlternativeLevelsStay) {
    const struct {
        uint32_t version;
        uint8_t alternative;
    } cases[] = {{0, 0}, {1, 0}, {2, 3}, {30, 3}, {31, 3}};
    for (const auto& c : cases) {
        write(small_campaign(c.version));
        load_missions(0);
        ASSERT_EQ(mission_count, 4) << c.version;
        EXPECT_EQ(missions[1].alternative_level, c.alternative) << c.version;
        EXPECT_EQ(missions[3].alternative_level, c.alternative ? 6 : 0) << c.version;
    }
}

TEST_F(Missions, ReadsTheNumberedFile) {
    MissionsFileSpec spec = small_campaign(2);
    // A map number that small_campaign does not use shows that the values come from this file. The
    // number passed to the loader becomes three digits in the name, 7 giving all007.
    spec.missions[1].map = 77;
    write(spec, "levels/all007.mis");
    load_missions(7);
    ASSERT_EQ(mission_count, 4);
    EXPECT_EQ(missions[1].map, 77);
}

TEST_F(Missions, PatchesMissionsFiveAndFiftyTwoWhenTheyExist) {
    MissionsFileSpec spec;
    MissionSpec filled;
    filled.briefing_text = 1;
    filled.next_mission = 2;
    filled.alt_mission = 3;
    filled.chain_head = 4;
    filled.win_unlocks = {5, 6, 7};
    filled.fail_unlocks = {8, 9, 10};
    // 53 records have the indices 0 to 52, just enough for mission 52 to exist. All of them start
    // with the same nonzero values, so a patched field stands out from a loaded one.
    spec.missions.assign(53, filled);
    write(spec);
    load_missions(0);
    ASSERT_EQ(mission_count, 53);
    const Mission& five = missions[5];
    EXPECT_EQ(five.briefing_text, 42);
    EXPECT_EQ(five.win_unlocks[0], 52);
    EXPECT_EQ(five.win_unlocks[1], 0);
    EXPECT_EQ(five.win_unlocks[2], 0);
    EXPECT_EQ(five.next_mission, 2);  // the rest as loaded
    EXPECT_EQ(five.fail_unlocks[0], 8);
    const Mission& fifty_two = missions[52];
    EXPECT_EQ(fifty_two.briefing_text, 43);
    EXPECT_EQ(fifty_two.next_mission, 0);
    EXPECT_EQ(fifty_two.alt_mission, 0);
    EXPECT_EQ(fifty_two.chain_head, 0);
    EXPECT_EQ(fifty_two.win_unlocks[0], 5);
    // The neighbours 4 and 51 keep their loaded values, which would catch a patch applied one
    // record off.
    EXPECT_EQ(missions[4].briefing_text, 1);
    EXPECT_EQ(missions[51].next_mission, 2);

    // Six missions: mission 5 is patched, the record that would be mission 52 is not touched.
    mission_table[52].briefing_text = 777;
    // Indices 0 to 5 remain. Record 52 is now beyond mission_count, though its memory in the
    // static table is still there to be checked.
    spec.missions.resize(6);
    write(spec);
    load_missions(0);
    ASSERT_EQ(mission_count, 6);
    EXPECT_EQ(missions[5].briefing_text, 42);
    EXPECT_EQ(mission_table[52].briefing_text, 777);

    // Five missions: nothing to patch.
    spec.missions.resize(5);
    write(spec);
    load_missions(0);
    EXPECT_EQ(missions[4].briefing_text, 1);
    EXPECT_EQ(mission_table[5].briefing_text, 42);  // left from the earlier load, not rewritten
}

// The missions load as usual in a network game; only the statistics hook is left uncalled.
TEST_F(Missions, StatisticsAreKeptInANetworkGame) {
    write(small_campaign(2));
    network_game = 1;
    load_missions(0);
    EXPECT_EQ(mission_count, 4);
    EXPECT_EQ(stats_clears, 0);
}

TEST_F(Missions, MissingFileStillClearsTheMissionsInMemory) {
    Mission table[3] = {};
    for (Mission& m : table) {
        m.alternative_level = 4;
        m.result = 1;
        m.map = 8;
    }
    // The globals point at a local array here, so the clearing is seen to go through missions and
    // mission_count and not straight to mission_table.
    missions = table;
    mission_count = 3;
    load_missions(0);
    EXPECT_EQ(missions, table);
    EXPECT_EQ(mission_count, 3);
    EXPECT_EQ(table[0].alternative_level, 4);  // record 0 is not a mission
    EXPECT_EQ(table[0].result, 1);
    for (int m = 1; m < 3; ++m) {
        EXPECT_EQ(table[m].alternative_level, 0) << m;
        EXPECT_EQ(table[m].result, 0) << m;
        EXPECT_EQ(table[m].map, 8) << m;
    }
    // The hook belongs to a successful load; clearing the results in memory does not call it.
    EXPECT_EQ(stats_clears, 0);
    missions = nullptr;
    mission_count = 0;
    load_missions(0);  // nothing in memory: nothing to clear
    EXPECT_EQ(mission_count, 0);
}

TEST_F(Missions, DamagedFilesAreRefusedAndChangeNothing) {
    write(small_campaign(2));
    load_missions(0);
    ASSERT_EQ(mission_count, 4);
    // Eight records are kept though four are loaded, so a write past the loaded ones shows up too.
    // The objectives are treated the same way, with three of eight in use.
    const std::vector<uint8_t> table_before(reinterpret_cast<uint8_t*>(mission_table),
                                            reinterpret_cast<uint8_t*>(mission_table + 8));
    const std::vector<uint8_t> briefing_before(briefing_room(), briefing_room() + 64000);
    const std::vector<uint8_t> objectives_before(objective_bytes(0), objective_bytes(8));

    // Version 1 is chosen because accepting such a file would zero the alternative levels 3 and 6,
    // which the comparison of the table would notice.
    auto with = [](auto change) {
        MissionsFileSpec spec = small_campaign(1);
        change(spec);
        return spec;
    };
    // The cuts follow the file's layout: 4 bytes of version, 2 of text length, 13 of text, 2 of
    // mission count, 76 per mission, 2 of objective count, 32 per objective. The last cut leaves
    // 95 of the 96 objective bytes. The three oversized cases are each one above the limits of
    // 64000, 256 and 1200.
    const struct {
        const char* what;
        MissionsFileSpec spec;
    } cases[] = {
        {"cut in the version", with([](MissionsFileSpec& s) { s.cut_to = 3; })},
        {"cut in the briefing text", with([](MissionsFileSpec& s) { s.cut_to = 10; })},
        {"cut in the missions", with([](MissionsFileSpec& s) { s.cut_to = 4 + 2 + 13 + 2 + 100; })},
        {"cut in the objectives",
         with([](MissionsFileSpec& s) { s.cut_to = 4 + 2 + 13 + 2 + 4 * 76 + 2 + 95; })},
        {"briefing text longer than its room",
         with([](MissionsFileSpec& s) { s.briefing_text.assign(64001, 'B'); })},
        {"more missions than the table holds",
         with([](MissionsFileSpec& s) { s.missions.resize(257); })},
        {"more objectives than their array holds",
         with([](MissionsFileSpec& s) { s.objectives.resize(1201); })},
        {"a count larger than the records that follow",
         with([](MissionsFileSpec& s) { s.declared_objective_count = 4; })},
    };
    // The cases share one loaded state without reloading it, which works because each refusal must
    // leave everything as it was.
    for (const auto& c : cases) {
        write(c.spec);
        testing::internal::CaptureStderr();
        load_missions(0);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("ERROR: File levels/all000.mis"), std::string::npos)
            << c.what << ": " << message;
        EXPECT_EQ(mission_count, 4) << c.what;
        EXPECT_EQ(used_objective_count, 3) << c.what;
        EXPECT_EQ(briefing_text_length, 13) << c.what;
        // Not even the version-1 clearing of the alternative levels happens.
        EXPECT_TRUE(std::equal(table_before.begin(), table_before.end(),
                               reinterpret_cast<uint8_t*>(mission_table)))
            << c.what;
        EXPECT_TRUE(std::equal(briefing_before.begin(), briefing_before.end(), briefing_room()))
            << c.what;
        EXPECT_TRUE(
            std::equal(objectives_before.begin(), objectives_before.end(), objective_bytes(0)))
            << c.what;
    }
    // The one call comes from the good load at the start; the refused files add none.
    EXPECT_EQ(stats_clears, 1);
}

// The counterpart of the oversized cases: each part is exactly at its limit, and its last element
// is marked to show that it arrived. A length of 64000 also needs the 2-byte field to be read as
// unsigned, since it is above 32767.
TEST_F(Missions, FilesThatFillTheirRoomExactlyLoad) {
    MissionsFileSpec spec;
    spec.briefing_text.assign(64000, 'T');
    spec.missions.resize(256);
    spec.missions[255].map = 3;
    spec.objectives.resize(1200);
    spec.objectives[1199].kind = 7;
    write(spec);
    load_missions(0);
    EXPECT_EQ(briefing_text_length, 64000);
    EXPECT_EQ(briefing_room()[63999], 'T');
    EXPECT_EQ(mission_count, 256);
    EXPECT_EQ(missions[255].map, 3);
    EXPECT_EQ(used_objective_count, 1200);
    EXPECT_EQ(objective_bytes(1199)[6], 7);
}

}  // namespace
