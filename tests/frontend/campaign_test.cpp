/*
 * Covers the campaign's messages, city flags, starting values, price button and text entry. A
 * message takes two steps, first into the incoming queue and then by filing into the mission or
 * mail list. Outside a network game the city flags come from the filed missions, so tests file a
 * briefing before they look at the cities. Text entry is driven by writing keys straight into the
 * key queue and reading them back through the filter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/calendar.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "mission_ui/mission_frame.h"
#include "shell/missions.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

class CampaignTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        create_front_end_widgets();
        front_end_mode = FRONT_END_MODE_CAMPAIGN;
        // Depends on the mode set above: in network mode it would hand out the network game's
        // money.
        reset_campaign();
        std::memset(mission_table, 0, sizeof mission_table);
        missions = mission_table;
        mission_count = 120;
        city_count = 0;
    }
    void TearDown() override {
        mission_count = 0;
        FrontEndTest::TearDown();
    }
    // The briefing defaults to 1 because a mission whose briefing text is 0 sends no message, and
    // open_mission would then have nothing to file.
    static void make_mission(uint8_t m, uint8_t map, uint8_t level, uint16_t briefing = 1) {
        missions[m].map = map;
        missions[m].level = level;
        missions[m].briefing_text = briefing;
    }
    static void add_city(uint8_t map, uint8_t bought = 0) {
        // Setting city_count to 0 leaves old records in place, so the new one is cleared before
        // use.
        cities[city_count] = City{};
        cities[city_count].map = map;
        cities[city_count].entries_bought = bought;
        ++city_count;
    }
    static void open_mission(uint8_t m) {
        // Expects an empty queue, since one call files one message.
        add_incoming_message(MESSAGE_BRIEFING, m);
        file_incoming_message();
    }
};

TEST_F(CampaignTest, AMissionWithoutBriefingSendsNothingAndMailIsQueuedByItsNumber) {
    make_mission(5, 1, 1, 0);
    add_incoming_message(MESSAGE_BRIEFING, 5);
    EXPECT_FALSE(has_new_messages());
    // A negative number makes it mail even though a briefing was asked for: -7 becomes mail 7.
    add_incoming_message(MESSAGE_BRIEFING, -7);
    ASSERT_EQ(incoming_count, 1);
    EXPECT_EQ(incoming_messages[0].kind, MESSAGE_MAIL);
    EXPECT_EQ(incoming_messages[0].number, 7);
    add_incoming_message(MESSAGE_BRIEFING, 300);  // no such mission
    EXPECT_EQ(incoming_count, 1);
}

TEST_F(CampaignTest, AFullQueueDropsTheNewMessage) {
    testing::internal::CaptureStderr();
    // Three more than fit. The surplus is refused with output on stderr, which is captured so that
    // it can be checked.
    for (int i = 0; i < kIncomingRoom + 3; ++i) add_incoming_message(MESSAGE_MAIL, -1);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(incoming_count, kIncomingRoom);
}

TEST_F(CampaignTest, FilingDatesABriefingTodayAndMailByItsArrival) {
    make_mission(9, 1, 1);
    set_game_date(3, 4, 75);
    add_incoming_message(MESSAGE_BRIEFING, 9);
    add_incoming_message(MESSAGE_MAIL, -2);
    set_game_date(20, 5, 75);
    // A leftover in the slot that the first mission entry uses; filing has to zero it, or the new
    // mission would begin with old counts.
    mission_stats[1].counts[0] = 99;
    EXPECT_EQ(file_incoming_message(), 1);
    EXPECT_EQ(file_incoming_message(), 0);
    EXPECT_FALSE(has_new_messages());
    ASSERT_EQ(mission_list_count, 1);
    EXPECT_EQ(mission_list[0].day, 20);
    EXPECT_EQ(mission_list[0].number, 9);
    EXPECT_EQ(mission_list[0].ref, 0);
    EXPECT_EQ(mission_stats[1].counts[0], 0);
    ASSERT_EQ(mail_list_count, 1);
    EXPECT_EQ(mail_list[0].day, 3);
    EXPECT_EQ(mail_list[0].ref, 1);
    EXPECT_EQ(file_incoming_message(), 0);  // nothing left
}

TEST_F(CampaignTest, RemovingAMissionEntryMovesTheLaterEntriesWithTheirStatistics) {
    for (uint8_t m : {10, 11, 12}) {
        make_mission(m, 1, 1);
        open_mission(m);
    }
    // Entry i keeps its figures in slot i + 1. Once entry 0 is gone, mission 11 is entry 0 and its
    // 20 must have moved from slot 2 to slot 1.
    for (int r = 1; r <= 3; ++r) mission_stats[r].counts[1] = static_cast<uint16_t>(r * 10);
    remove_message(0, MESSAGE_BRIEFING);
    ASSERT_EQ(mission_list_count, 2);
    EXPECT_EQ(mission_list[0].number, 11);
    EXPECT_EQ(mission_list[1].number, 12);
    EXPECT_EQ(mission_stats[1].counts[1], 20);
    EXPECT_EQ(mission_stats[2].counts[1], 30);
    remove_message(5, MESSAGE_BRIEFING);
    EXPECT_EQ(mission_list_count, 2);
}

TEST_F(CampaignTest, CitiesAreFlaggedByTheMissionsOfTheirMap) {
    make_mission(20, 4, 3);
    // One open mission marks two cities: 20 on map 4 with level 3, and its successor 21 on map 5
    // with level 6.
    missions[20].next_mission = 21;
    make_mission(21, 5, 6);
    make_mission(30, 6, 1);
    missions[30].chain_head = 29;  // in a chain it does not head
    add_city(4);
    add_city(5);
    add_city(6);
    open_mission(20);
    open_mission(30);
    update_city_flags(0);
    EXPECT_EQ(cities[0].flags, CITY_MISSION);
    EXPECT_EQ(cities[0].level, 3);
    EXPECT_EQ(cities[1].flags, CITY_MISSION);
    EXPECT_EQ(cities[1].level, 6);
    EXPECT_EQ(cities[2].flags, 0);
    // 0 went over the whole list and passed by 30, which does not head its chain. 2 picks the
    // second entry alone, counted from 1, so now 30 marks its city and city 0 loses its flag.
    update_city_flags(2);
    EXPECT_EQ(cities[0].flags, 0);
    EXPECT_EQ(cities[2].flags, CITY_MISSION);
}

TEST_F(CampaignTest, AChainThatLoopsEndsTheWalk) {
    make_mission(40, 4, 1);
    // 40 and 41 point at each other, so the walk has to stop by itself or the call would not
    // return.
    missions[40].next_mission = 41;
    make_mission(41, 4, 2);
    missions[41].next_mission = 40;
    add_city(4);
    open_mission(40);
    update_city_flags(1);
    EXPECT_EQ(cities[0].flags, CITY_MISSION);
}

TEST_F(CampaignTest, MarkedCitiesNeedTheirMissionsCountOfEntries) {
    // For mission 72, 7 entries are too few and 8 are enough, while mission 17 is content with 7.
    // City 5 is past the two added here and counts as unmarked.
    add_city(1, 7);
    add_city(2, 8);
    EXPECT_FALSE(is_city_marked(72, 0));
    EXPECT_TRUE(is_city_marked(72, 1));
    EXPECT_TRUE(is_city_marked(17, 0));
    EXPECT_FALSE(is_city_marked(99, 1));
    EXPECT_FALSE(is_city_marked(72, 5));
}

TEST_F(CampaignTest, ANetworkGameFlagsTheCityOfEveryMission) {
    make_mission(3, 7, 2);
    add_city(7);
    // No message was filed: in this mode the flags come from the mission table itself.
    front_end_mode = FRONT_END_MODE_NETWORK;
    update_city_flags(0);
    EXPECT_EQ(cities[0].flags, CITY_MISSION);
    EXPECT_EQ(cities[0].level, 2);
}

TEST_F(CampaignTest, ANewCampaignStartsWithItsMoneyDateAndNothingSelected) {
    // Leftovers of an earlier game that the reset has to wipe.
    selected_weapon = 3;
    mission_stats_slot = 2;
    world_map_message = 2;  // F6 on the new campaign's world map would open this old message
    credits = 7;
    set_game_date(9, 9, 80);
    front_end_mode = FRONT_END_MODE_NETWORK;
    // The money is chosen by the old mode before the mode goes back to campaign, so it takes a
    // second reset to get kStartingCredits.
    reset_campaign();
    EXPECT_EQ(credits, 2000000);  // the network game's money, as the mode was
    EXPECT_EQ(front_end_mode, FRONT_END_MODE_CAMPAIGN);
    reset_campaign();
    EXPECT_EQ(credits, kStartingCredits);
    EXPECT_EQ(start_credits, kStartingCredits);
    EXPECT_EQ(selected_weapon, kNothing);
    EXPECT_EQ(mission_stats_slot, 0);
    EXPECT_EQ(world_map_message, 0);
    EXPECT_EQ(mission_status, 1);
    EXPECT_EQ(network_options, 0x3c);
    EXPECT_EQ(game_day, 2);
    EXPECT_EQ(game_month, 6);
    reset_research();
    EXPECT_EQ(weapons_researched, (1u << 0) | (1u << 1) | (1u << 6) | (1u << 26));
    EXPECT_EQ(researched_weapon, kNothing);
}

TEST_F(CampaignTest, ThePriceOffersToSellOnlyWhatTheSelectedAgentsCarry) {
    front_end_screen = SCREEN_EQUIPMENT;
    selected_weapon = 4;
    Player& local = local_player_record();
    for (int a = 0; a < 4; ++a) local.agent_weapons[a] = 1u << 4;
    // 4 stands for the whole squad, where selling needs the weapon on all four agents: taking it
    // from agent 2 turns the button to buying. With 2 or 0 selected, that agent's weapons alone
    // decide.
    selected_agent = 4;
    update_price();
    EXPECT_EQ(widgets.buy_button.click, sell_weapon);
    local.agent_weapons[2] = 0;
    update_price();
    EXPECT_EQ(widgets.buy_button.click, buy_item);
    selected_agent = 2;
    update_price();
    EXPECT_EQ(widgets.buy_button.click, buy_item);
    selected_agent = 0;
    update_price();
    EXPECT_EQ(widgets.buy_button.click, sell_weapon);
    selected_agent = kNothing;  // nobody selected: nothing to sell
    update_price();
    EXPECT_EQ(widgets.buy_button.click, buy_item);
    // The record is global and would carry these weapons into later tests.
    std::memset(&local, 0, sizeof local);
}

// One key typed into a name through the entry's filter.
struct EntryCase {
    const char* name;
    uint8_t key;
    uint8_t filter;
    bool shift;
    const char* before;
    const char* after;
};

class TextEntryTest : public FrontEndTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TextEntryTest, TakesOrRefusesTheKey) {
    const EntryCase& c = GetParam();
    use_font(FONT_4);
    char text[16] = {};
    std::strcpy(text, c.before);
    shift_state = c.shift ? SHIFT_STATE_SHIFT : 0;
    clear_key_queue();
    // The key goes in at the write index, which wraps at the queue's size. The queue was cleared
    // first so that this key is the next one read.
    key_queue[key_queue_write] = c.key;
    key_queue_write = (key_queue_write + 1) % kKeyQueueSize;
    // The limit is five characters, so ABCDE is already full. The call returns false because none
    // of the cases sends Enter.
    EXPECT_FALSE(read_text_entry(text, 5, c.filter));
    EXPECT_STREQ(text, c.after);
    shift_state = 0;
}

// Letter mode gives a capital without shift, while hex mode ignores shift and gives a small a. A
// space is refused in an empty text and taken after an A.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEntryTest,
    ::testing::Values(EntryCase{"LettersBecomeCapitals", KEY_A, TEXT_ENTRY_LETTERS, false, "", "A"},
                      EntryCase{"AnyKeepsCase", KEY_A, TEXT_ENTRY_ANY, false, "", "a"},
                      EntryCase{"ShiftGivesTheShiftedSign", KEY_1, TEXT_ENTRY_ANY, true, "", "!"},
                      EntryCase{"HexTakesTheUnshiftedLetter", KEY_A, TEXT_ENTRY_HEX, true, "", "a"},
                      EntryCase{"HexRefusesOtherLetters", KEY_G, TEXT_ENTRY_HEX, false, "", ""},
                      EntryCase{"DigitsOnly", KEY_A, TEXT_ENTRY_DIGITS, false, "1", "1"},
                      EntryCase{"NoLeadingSpace", KEY_SPACE, TEXT_ENTRY_ANY, false, "", ""},
                      EntryCase{"LaterSpacesStay", KEY_SPACE, TEXT_ENTRY_ANY, false, "A", "A "},
                      EntryCase{"AFullTextTakesNoMore", KEY_B, TEXT_ENTRY_ANY, false, "ABCDE",
                                "ABCDE"},
                      EntryCase{"KeysWithoutACharacter", KEY_F1, TEXT_ENTRY_ANY, false, "A", "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, BackspaceRemovesTheLastCharacterAndReturnIsReported) {
    use_font(FONT_4);
    char text[16] = "AB";
    clear_key_queue();
    key_queue[key_queue_write] = KEY_BACKSPACE;
    key_queue_write = (key_queue_write + 1) % kKeyQueueSize;
    key_table[KEY_BACKSPACE] = 1;
    read_text_entry(text, 15, TEXT_ENTRY_ANY);
    EXPECT_STREQ(text, "A");
    key_queue[key_queue_write] = KEY_ENTER;
    key_queue_write = (key_queue_write + 1) % kKeyQueueSize;
    EXPECT_TRUE(read_text_entry(text, 15, TEXT_ENTRY_ANY));
    EXPECT_FALSE(read_text_entry(text, 15, TEXT_ENTRY_ANY));  // nothing queued
}

TEST_F(FrontEndTest, ABackspaceTakenFromTheQueueRubsOutThoughTheKeyIsUpAgain) {
    use_font(FONT_4);
    char text[16] = "ABC";
    clear_key_queue();
    for (uint16_t key : {KEY_BACKSPACE, KEY_BACKSPACE}) {
        key_queue[key_queue_write] = key;
        key_queue_write = (key_queue_write + 1) % kKeyQueueSize;
    }
    // With the key up, the two queued presses have to do the work by themselves: ABC ends as A.
    key_table[KEY_BACKSPACE] = 0;
    read_text_entry(text, 15, TEXT_ENTRY_ANY);
    read_text_entry(text, 15, TEXT_ENTRY_ANY);
    EXPECT_STREQ(text, "A");
}

}  // namespace
