/*
 * Runs the front end's loaders for cities, region names, item texts, mission names, mail and
 * briefing entries on files built for each case. A test writes its input into the game folder,
 * calls the loader and then reads the global tables and text buffers it fills. Several results
 * depend on player_side, so some tests load the same archive again for the other side. Refused or
 * absent input is covered too, with what must survive it. The fixture swaps known weapon names
 * into language_strings and puts the old pointers back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "shell/object_positions.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/archive_builder.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/front_end_files.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/gfx/game_folder.h"

namespace {

using fixtures::Bytes;
using fixtures::CitySpec;

class FrontEndDataTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        city_count = 0;
        std::memset(cities, 0, sizeof cities);
        player_side = 0;
        saved_strings_.assign(language_strings, language_strings + kLanguageStringCount);
        // Thirty weapons for two sides make 60 names. If the vector grew, its strings would move
        // and the pointers already stored in language_strings would dangle.
        names_.reserve(60);  // the texts point into it
        for (int w = 0; w < 30; ++w) {
            names_.push_back("GUN " + std::to_string(w));
            language_strings[w] = names_.back().c_str();
            names_.push_back("ZGUN " + std::to_string(w));
            // The second side's names follow 30 places behind the first side's, so weapon 3 is
            // "GUN 3" at 3 and "ZGUN 3" at 33.
            language_strings[30 + w] = names_.back().c_str();
        }
    }
    void TearDown() override {
        // The old pointers must be back before the fixture is destroyed, as names_ and its
        // characters go with it.
        std::copy(saved_strings_.begin(), saved_strings_.end(), language_strings);
        player_side = 0;
        FrontEndTest::TearDown();
    }
    void write(const std::string& name, const Bytes& bytes) {
        // A failed ASSERT here leaves only this helper; the calling test records the failure but
        // runs on.
        ASSERT_TRUE(fixtures::write_file_bytes(folder_.path() / name, bytes));
    }
    void write_texts(const std::vector<fixtures::ArchiveMember>& members) {
        ASSERT_TRUE(fixtures::write_archive(folder_.path() / "qdata/alltext", members));
    }

    GameFolder folder_;
    std::vector<const char*> saved_strings_;
    std::vector<std::string> names_;
};

TEST_F(FrontEndDataTest, CitiesAreReadWithTheirRecords) {
    // The second city at the world map's last point.
    write(kCitiesFile, fixtures::cities_file({{10, 20, 3, 4, 0, 0}, {517, 353, 7, 1, 0, 2}}));
    ASSERT_EQ(load_cities(), 1);
    ASSERT_EQ(city_count, 2);
    EXPECT_EQ(cities[1].map_x, 517);
    EXPECT_EQ(cities[1].map_y, 353);
    EXPECT_EQ(cities[1].map, 7);
    EXPECT_EQ(cities[1].entries_bought, 2);
}

TEST_F(FrontEndDataTest, DamagedCitiesAreRefusedAndTheOldOnesKept) {
    write(kCitiesFile, fixtures::cities_file({{10, 20, 3, 4, 0, 0}}));
    ASSERT_EQ(load_cities(), 1);
    // The refused files hold two cities with map 9, while the one loaded before has map 3. A
    // loader that copied anything before its checks were done would show in the count or in the
    // first record.
    const std::vector<CitySpec> two(2, CitySpec{1, 1, 9, 9, 0, 0});
    // A city outside the world map, each way past its edges.
    auto outside = [&two](int16_t x, int16_t y) {
        // This local list hides the global cities table inside the lambda, so building a file
        // leaves the loaded cities alone.
        std::vector<CitySpec> cities = two;
        cities[1].map_x = x;
        cities[1].map_y = y;
        return fixtures::cities_file(cities);
    };
    const struct {
        Bytes bytes;
        const char* why;
    } damaged[] = {
        {fixtures::cities_file(two, 3), "81 bytes, too short for 3 cities"},
        {Bytes{}, "it is empty"},
        {outside(-1, -1), "city 2 lies at (-1, -1), outside the 518 x 354 world map"},
        {outside(518, 10), "city 2 lies at (518, 10), outside the 518 x 354 world map"},
        {outside(10, 354), "city 2 lies at (10, 354), outside the 518 x 354 world map"},
        {outside(-5, 300), "city 2 lies at (-5, 300), outside the 518 x 354 world map"},
    };
    for (const auto& [bytes, why] : damaged) {
        SCOPED_TRACE(why);
        write(kCitiesFile, bytes);
        testing::internal::CaptureStderr();
        // The loader returns -1 for a file it refuses, 0 when there is no file and 1 on success.
        // Messages count cities from 1, so the record at index 1 is reported as city 2.
        EXPECT_EQ(load_cities(), -1);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, std::string("ERROR: File data/cities.dat: ") + why + ".\n");
        EXPECT_EQ(city_count, 1);
        EXPECT_EQ(cities[0].map, 3);
    }
    // An absent file is not an error in the same sense: the result is 0 and the city loaded at the
    // start is still there.
    std::filesystem::remove(folder_.path() / kCitiesFile);
    EXPECT_EQ(load_cities(), 0);
    EXPECT_EQ(city_count, 1);
}

TEST_F(FrontEndDataTest, MoreCitiesThanThereIsRoomForKeepTheFirst28) {
    std::vector<CitySpec> many;
    for (int c = 0; c < 30; ++c)
        many.push_back({static_cast<int16_t>(c), 0, static_cast<uint8_t>(c), 1, 0, 0});
    write(kCitiesFile, fixtures::cities_file(many));
    // Two cities too many still count as a success, with 28 named in the message. Each map number
    // equals the city's index, so the last check proves the first 28 were kept in order.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_cities(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("28"), std::string::npos);
    EXPECT_EQ(city_count, kMaxCities);
    EXPECT_EQ(cities[27].map, 27);
}

TEST_F(FrontEndDataTest, RegionNamesReplaceTheirTextsAndCitiesGetTheirLines) {
    city_count = 2;
    // Six region names for the first side come first, then six for the second, then six lines for
    // each city. Comments and blank lines are passed over. The first name of a side goes to text
    // 404 and the other five to 490 to 494, which puts "isles" at 494.
    const std::vector<std::string> lines = {"north",   "# a comment between names",
                                            "south",   "",
                                            "east",    "west",
                                            "centre",  "isles",
                                            "UPLAND",  "LOWLAND",
                                            "COAST",   "DESERT",
                                            "FOREST",  "REEF",
                                            "HARBOUR", "\\C5POP 2M",
                                            "C",       "D",
                                            "E",       "F",
                                            "FROST",   "B"};  // the second city's lines stop short
    write_texts({{"CITY.TXT", fixtures::text_member(lines)}});
    ASSERT_EQ(load_city_texts(), 1);
    EXPECT_STREQ(language_strings[404], "NORTH");
    EXPECT_STREQ(language_strings[490], "SOUTH");
    EXPECT_STREQ(language_strings[494], "ISLES");
    EXPECT_STREQ(city_line(0, 0), "HARBOUR");
    EXPECT_STREQ(city_line(0, 1), "\x0e\x05\x1fPOP 2M");
    EXPECT_STREQ(city_line(1, 1), "B");
    EXPECT_STREQ(city_line(1, 2), "");
    // The other side reads the second group of six, so 404 becomes UPLAND, while the cities' lines
    // are the same for both sides.
    player_side = 1;
    ASSERT_EQ(load_city_texts(), 1);
    EXPECT_STREQ(language_strings[404], "UPLAND");
    EXPECT_STREQ(city_line(0, 0), "HARBOUR");
}

TEST_F(FrontEndDataTest, AMissingCityTextChangesNothing) {
    write_texts({{"OTHER.TXT", fixtures::text_member({"X"})}});
    const char* before = language_strings[404];
    EXPECT_EQ(load_city_texts(), -1);
    // The pointers are compared, not the letters, so even an equal text at a new place would fail.
    EXPECT_EQ(language_strings[404], before);
}

TEST_F(FrontEndDataTest, WeaponTextsMatchTheSidesNamesAndModsFollowInOrder) {
    fixtures::SideItems side0, side1;
    // Weapons are matched by name against the side's language strings, so their order in the file
    // does not matter and "NOBODY" finds no weapon. Mods are taken by position: M1 is the second
    // one and gets offset 1.
    side0.weapons = {{"GUN 3", "third gun"}, {"NOBODY", "skipped"}, {"GUN 0", "first \\C2gun"}};
    side0.mods = {{"M0", "mod zero"}, {"M1", "mod one"}};
    side1.weapons = {{"ZGUN 3", "z third"}};
    write_texts({{"WMS.TXT", fixtures::item_text_member({side0, side1})}});
    std::memset(weapon_text_offsets, 0, sizeof weapon_text_offsets);
    weapon_text_offsets[5] = 77;
    load_item_texts();
    EXPECT_STREQ(item_text + weapon_text_offsets[3], "third gun");
    EXPECT_STREQ(item_text + weapon_text_offsets[0], "first \x0e\x02\x1fgun");
    EXPECT_EQ(weapon_text_offsets[5], 77);  // not in the file: kept
    EXPECT_STREQ(item_text + mod_text_offsets[1], "mod one");
    player_side = 1;
    load_item_texts();
    EXPECT_STREQ(item_text + weapon_text_offsets[3], "z third");
}

TEST_F(FrontEndDataTest, MissionNamesAreFoundByTheirRunningNumber) {
    const std::string long_name(60, 'x');
    // Number and name may be split over two lines, as with "2" and ".wrapped name". The comment
    // line is passed over and does not shift the numbering.
    write_texts({{"NAMES.TXT", fixtures::text_member({"# names", "1.first", "2", ".wrapped name",
                                                      "3." + long_name})}});
    load_mission_name(1);
    EXPECT_STREQ(mission_name, "FIRST");
    load_mission_name(2);
    EXPECT_STREQ(mission_name, "WRAPPED NAME");
    load_mission_name(3);
    // Sixty letters are cut to 49, in capitals like the other names.
    EXPECT_EQ(std::string(mission_name), std::string(49, 'X'));
    // A mission the file does not name has no name, not the last one found.
    load_mission_name(9);
    EXPECT_STREQ(mission_name, "");
}

TEST_F(FrontEndDataTest, AMessageIsLoadedBehindItsColourPrefixWithItsMarkup) {
    std::strcpy(player_name, "JO");
    write_texts({{"MAIL001.TXT", fixtures::text_member({"Hello \\L,", "bye"})},
                 {"BIG.TXT", Bytes(kMessageTextBytes, 'A')}});
    // A count left from an earlier message must not survive, so it is set to 5 to show that
    // loading clears it to 0.
    widgets.message_box.line_count = 5;
    ASSERT_EQ(load_text_file("textdata/mail001.txt"), 1);
    EXPECT_STREQ(message_text,
                 "\x0e\x03\x1fHello JO, \x1f"
                 "bye \x1f");
    EXPECT_EQ(widgets.message_box.line_count, 0);
    testing::internal::CaptureStderr();
    // The file alone is as large as the message buffer, which leaves no room for the colour
    // prefix, so it is refused.
    EXPECT_EQ(load_text_file("textdata/big.txt"), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(load_text_file("textdata/mail099.txt"), 0);
    // After a failed load the buffer holds just the prefix in its markup form, not the previous
    // mail. On success the same prefix is converted along with the text.
    EXPECT_STREQ(message_text, "\\c3");
    player_name[0] = 0;
}

// Gives one city, map 1 at level 2, with three entries costing 0, 5 and 10. The first is free, so
// it counts as bought as soon as the entries are loaded.
class BriefingEntriesTest : public FrontEndDataTest {
  protected:
    void SetUp() override {
        FrontEndDataTest::SetUp();
        create_front_end_widgets();
        city_count = 1;
        cities[0].map = 1;
        cities[0].level = 2;
        object_position_count = 3;
        std::memset(object_positions, 0, sizeof object_positions);
        object_positions[1].cost = 5;
        object_positions[2].cost = 10;
    }
};

TEST_F(BriefingEntriesTest, TheCitysBlockGivesEachEntryItsText) {
    write_texts(
        {{"NETSCAN.TXT", fixtures::netscan_member({{1, 1, {"wrong level"}},
                                                   {1, 2, {"free one", "bought two", "three"}}})}});
    // The block must match both the city's map and the level passed here; the one for map 1 at
    // level 1 comes first in the file and is passed over.
    load_briefing_entries(0, 2);
    EXPECT_STREQ(briefing_text_area + object_positions[0].text_offset, "free one");
    EXPECT_STREQ(briefing_text_area + object_positions[2].text_offset, "three");
    EXPECT_EQ(object_positions[0].text_lines, 1);
    EXPECT_EQ(widgets.entries_box.line_count, 1);  // the free entry shows at once
    EXPECT_EQ(cities[0].entries_bought, 1);
    // The price shown is that of the next entry to buy: cost 5 times 100.
    EXPECT_STREQ(briefing_price_text, "500");
}

TEST_F(BriefingEntriesTest, WithoutItsBlockTheEntriesHaveNoTextAndTheWalkEnds) {
    write_texts({{"NETSCAN.TXT",
                  fixtures::netscan_member({{1, 1, {"a", "b", "c"}}, {1, 2, {"only one"}}})}});
    // No block has level 7, so the entries keep text offset 0, which stands for no text, and the
    // box stays empty.
    load_briefing_entries(0, 7);
    EXPECT_EQ(object_positions[0].text_offset, 0);
    EXPECT_EQ(widgets.entries_box.line_count, 0);
    load_briefing_entries(0, 2);
    EXPECT_STREQ(briefing_text_area + object_positions[0].text_offset, "only one");
    // The block holds one text for three entries. The walk stops at its end and leaves the second
    // entry without text.
    EXPECT_EQ(object_positions[1].text_offset, 0);
}

// An entry that names the player holds the whole name, and the entries after it keep their
// own texts.
TEST_F(BriefingEntriesTest, AnEntryNamingThePlayerHoldsTheWholeName) {
    // The two characters of the code grow to ten letters, so offsets worked out from the
    // unconverted text would point into the wrong entry.
    std::strcpy(player_name, "MARGUERITE");
    write_texts(
        {{"NETSCAN.TXT", fixtures::netscan_member({{1, 2, {"agent \\L waits", "\\l", "three"}}})}});
    load_briefing_entries(0, 2);
    EXPECT_STREQ(briefing_text_area + object_positions[0].text_offset, "agent MARGUERITE waits");
    EXPECT_STREQ(briefing_text_area + object_positions[1].text_offset, "MARGUERITE");
    EXPECT_STREQ(briefing_text_area + object_positions[2].text_offset, "three");
    player_name[0] = 0;
}

TEST_F(BriefingEntriesTest, AllBoughtShowsNoPrice) {
    // Three bought out of three leaves no next entry to price, so the price is empty and the box
    // shows text 495 instead.
    cities[0].entries_bought = 3;
    load_briefing_entries(0, 2);
    EXPECT_STREQ(briefing_price_text, "");
    EXPECT_EQ(widgets.briefing_price_box.left_text, game_text(495));
}

}  // namespace
