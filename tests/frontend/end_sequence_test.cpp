/*
 * Exercises the end sequence: the credits and outro text readers, the credit page timer, the
 * screen wipe and the camera flight. The reader tests hand over short texts and inspect the
 * EndCredits that come back. The page test steps the global end_credits frame by frame while
 * replaced sample hooks record what is played and stopped. The wipe and flight tests run on the
 * world fixture and build their shade row or traffic nodes by hand, so what they change in global
 * tables has to be put back or emptied afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/end_sequence.h"
#include "frontend/end_sequence_credits.h"
#include "frontend/end_sequence_flight.h"
#include "frontend/front_end_hooks.h"
#include "nav/traffic_nodes.h"
#include "shell/colour_tables.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "tests/shell/world_fixture.h"

namespace {

std::string upto_bracket(const char* p) {
    std::string s;
    // A null pointer gives an empty string. The copy stops at '[' because an outro text is
    // followed directly by the rest of the file's text.
    for (; p && *p && *p != '['; ++p) s += *p;
    return s;
}

std::vector<uint8_t> list_of(const CreditPage& page) {
    std::vector<uint8_t> out;
    // The index may reach kCreditPeople, which leaves room for the end mark behind a list that
    // names everyone; a list without a mark stops there too.
    for (int i = 0; i <= kCreditPeople && page.people[i] != kPageListEnd; ++i)
        out.push_back(page.people[i]);
    return out;
}

TEST(EndCreditsTest, PeopleAndPagesAreReadFromTheirText) {
    std::string text =
        "#0[ANNA][SHE WROTE IT]\r\n#1[BOB]#2[QUOTE OF TWO]\r\n#77[NOBODY][X]\r\n[END]\r\n"
        "#0[FIRST PAGE][3, 7, 12]\r\n#1[SECOND][3,7,12,99]\r\n[END]\r\n#5[AFTER][1]";
    EndCredits credits{};
    // BOB gets no quote because #2 stands before the next bracket, so QUOTE OF TWO goes to person
    // 2. The first [END] switches from people to pages and the second ends the reading.
    read_people_text(text.data(), text.size(), credits);
    EXPECT_STREQ(credits.people[0].name, "ANNA");
    EXPECT_STREQ(credits.people[0].quote, "SHE WROTE IT");
    EXPECT_STREQ(credits.people[1].name, "BOB");
    EXPECT_EQ(credits.people[1].quote, nullptr);
    EXPECT_STREQ(credits.people[2].quote, "QUOTE OF TWO");  // a number between changes it
    EXPECT_STREQ(credits.pages[0].title, "FIRST PAGE");
    EXPECT_EQ(list_of(credits.pages[0]), (std::vector<uint8_t>{3, 7, 12}));
    EXPECT_EQ(list_of(credits.pages[1]), (std::vector<uint8_t>{3, 7, 12}));  // 99 is no one
    EXPECT_EQ(credits.page_count, 2);
    EXPECT_EQ(credits.pages[5].title, nullptr);  // after the second "[END]"
}

TEST(EndCreditsTest, ATextCutShortStopsAtItsEnd) {
    for (const char* cut :
         {"#0[ANNA][SHE", "#0[ANNA]", "[EN", "#", "#1[A][B]\r\n[END]\r\n#3[T][1,"}) {
        // The buffer stops right behind the zero and the size passed on leaves that zero out, so
        // each cut, in a quote, a number or a page list, falls exactly at the end of the input.
        std::vector<char> text(cut, cut + std::strlen(cut) + 1);  // zero after the text
        EndCredits credits{};
        read_people_text(text.data(), text.size() - 1, credits);
        SCOPED_TRACE(cut);
        EXPECT_LE(credits.page_count, kCreditPages);
    }
    std::string text = "#0[ANNA][SHE";
    EndCredits credits{};
    read_people_text(text.data(), text.size(), credits);
    EXPECT_STREQ(credits.people[0].quote, "SHE");
}

TEST(EndCreditsTest, TheOutroHoldsOneTextForEachSide) {
    // A side's text starts after a ']' and runs to the next '[', so "notes" and "ignored" belong
    // to neither side. Letters come back as capitals and the line break stays.
    std::string text = "notes]Text a\nline two[ignored]text b[";
    EndCredits credits{};
    read_outro_text(text.data(), text.size(), credits);
    EXPECT_EQ(upto_bracket(credits.outro[0]), "TEXT A\nLINE TWO");
    EXPECT_EQ(upto_bracket(credits.outro[1]), "TEXT B");
    std::string none = "no brackets";
    EndCredits empty{};
    read_outro_text(none.data(), none.size(), empty);
    EXPECT_EQ(empty.outro[0], nullptr);
}

struct Played {
    int32_t frame;
    uint16_t sample;
};
// These live outside the test because the hook lambdas capture nothing and can reach only names
// with static storage.
std::vector<Played> played;
std::vector<uint16_t> stopped;

// Two people of four letters on page 0 under a title of one letter; page 1 is empty.
TEST(EndCreditsTest, APageStaysFiftyFramesAfterItsLastLetterAndEachPersonSounds) {
    reset_front_end_hooks();
    played.clear();
    stopped.clear();
    front_end_hooks.play_sample = [](int32_t, uint16_t sample, uint8_t, uint8_t, uint16_t, int8_t,
                                     uint8_t) {
        played.push_back({end_credits.frame_counter, sample});
    };
    front_end_hooks.stop_sample = [](int32_t, uint16_t sample) { stopped.push_back(sample); };
    end_credits = EndCredits{};
    end_credits.sample = -1;
    end_credits.active = 1;
    end_credits.people[0] = {"AB", "C D"};
    end_credits.people[1] = {"EF", "G H"};
    end_credits.pages[0].title = "T";
    const uint8_t list[] = {0, 1, kPageListEnd};
    std::memcpy(end_credits.pages[0].people, list, sizeof list);
    end_credits.pages[1].people[0] = kPageListEnd;
    end_credits.page_count = 2;
    int32_t frames_on_page = 0;
    while (end_credits.page == 0 && frames_on_page < 200) {
        advance_credit_page();
        ++frames_on_page;
    }
    EXPECT_EQ(frames_on_page, 9 + 50 + 1);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].frame, 1);  // the frame of the person's first letter
    // The title's one letter takes frame 0, so the first person starts at frame 1 and, four
    // letters later, the second at 5. Spaces in the quotes take no frame.
    EXPECT_EQ(played[1].frame, 5);
    EXPECT_GE(played[0].sample, 2);
    EXPECT_LE(played[0].sample, 6);
    EXPECT_EQ(stopped, std::vector<uint16_t>{played[0].sample});
    // An empty page has no letters to wait for and lasts 0 + 50 + 1 = 51 frames. The other 9 calls
    // fall on page 0 again, well short of its 60.
    for (int f = 0; f < 60; ++f) advance_credit_page();
    EXPECT_EQ(end_credits.page, 0);  // after the last page, the first
    reset_front_end_hooks();
    end_credits = EndCredits{};
}

// Starts and ends with an empty node list. Slot 0 stands for no node, so next_traffic is 1 when
// the city has none.
class EndSequenceWorldTest : public WorldTest {
  protected:
    static TrafficNode& node(int n) { return traffic_nodes[n]; }
    void SetUp() override {
        WorldTest::SetUp();
        next_traffic = 1;
    }
    void TearDown() override {
        next_traffic = 1;
        WorldTest::TearDown();
    }
    static void add_node(int n, int16_t x, int16_t z, uint16_t flags) {
        // The slot is cleared first, so links and link kinds have to be set after this call.
        node(n) = TrafficNode{};
        node(n).x = x;
        node(n).z = z;
        node(n).flags = flags;
        // Taking the larger value keeps next_traffic one past the highest slot, whatever order the
        // nodes are added in.
        next_traffic = static_cast<uint16_t>(std::max<int>(next_traffic, n + 1));
    }
};

TEST_F(EndSequenceWorldTest, AWipeColumnSpeedsUpAndNeverFallsMoreThanFifteenRows) {
    std::vector<uint8_t> saved_row(shade_table + 16 * 256, shade_table + 17 * 256);
    // With row 16 all zero, a pixel shaded through it becomes 0. The screen starts at 9, so
    // counting zeros later counts the wiped pixels. The row is global and is copied back at the
    // end.
    for (int c = 0; c < 256; ++c) shade_table[16 * 256 + c] = 0;
    std::vector<uint8_t> screen(kWipeWidth * kWipeHeight, 9);
    ScreenWipe wipe{};
    // A step moves the column by its present speed and then raises the speed: 0 + 0 leaves it at
    // 0, and the next step adds 1.
    wipe.speed[0] = 0;
    step_screen_wipe(wipe, screen.data());
    EXPECT_EQ(wipe.position[0], 0);
    step_screen_wipe(wipe, screen.data());
    EXPECT_EQ(wipe.position[0], 1);

    random_seed = kInitialRandomSeed;
    start_screen_wipe(wipe);
    for (int i = 0; i < kWipeWidth; ++i) {
        EXPECT_GE(wipe.speed[i], 0);
        EXPECT_LE(wipe.speed[i], 12);
    }
    int frames = 0;
    int32_t done = 0;
    while (done < kWipeWidth && frames < 1000) {
        const ScreenWipe before = wipe;
        done = step_screen_wipe(wipe, screen.data());
        // Positions count sixteenths of a row, so both are divided by 16 before the fall in whole
        // rows is compared.
        for (int i = 0; i < kWipeWidth; ++i)
            EXPECT_LE(wipe.position[i] / 16 - before.position[i] / 16, 15);
        ++frames;
    }
    EXPECT_EQ(done, kWipeWidth);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), kWipeWidth * kWipeHeight);
    std::copy(saved_row.begin(), saved_row.end(), shade_table + 16 * 256);
}

struct FlightCase {
    uint16_t flags;
    int32_t speed;
    int32_t pitch_target;
};

class FlightTable : public EndSequenceWorldTest, public testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTable, TheNextNodeSetsSpeedAndPitch) {
    add_node(1, 100, 100, 0x1000);
    add_node(2, 5000, 100, GetParam().flags);
    // A link holds the negated number of the node it leads to, here node 2.
    node(1).links[0] = -2;
    CameraFlight flight = new_camera_flight();
    run_camera_flight(flight);
    EXPECT_EQ(flight.node, 2);
    EXPECT_EQ(flight.speed, GetParam().speed);
    EXPECT_EQ(flight.pitch_target, GetParam().pitch_target);
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(flight.velocity[axis]), 200);
    EXPECT_GT(flight.x, 100);  // on its way
}

// 0x0400 alone leaves the speed at 1024, 0x0008 gives 2048 and 0x0C08 gives 4096. For the pitch,
// 0x0010 wins over 0x0020: 0x0030 gives -70 just as 0x0010 does, not -250.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlightTable,
    testing::Values(FlightCase{0x0000, 1024, -125}, FlightCase{0x0400, 1024, -125},
                    FlightCase{0x0008, 2048, -125}, FlightCase{0x0C08, 4096, -125},
                    FlightCase{0x0010, 1024, -70}, FlightCase{0x0030, 1024, -70},
                    FlightCase{0x0020, 1024, -250}));

TEST_F(EndSequenceWorldTest, TheFlightStartsLookingAlongItsLookOnlyLink) {
    add_node(1, 100, 100, 0);  // no start flag: passed over
    add_node(2, 300, 300, 0x1000);
    add_node(3, 300, 2300, 0);
    node(2).links[1] = -3;
    node(2).link_kinds[1] = 0xC0;
    CameraFlight flight = new_camera_flight();
    run_camera_flight(flight);
    // The angle is taken from the difference node 2 minus node 3, x 300 - 300 and z 300 - 2300,
    // and headings are kept in steps 32 times finer.
    const int32_t expected = compute_angle(0, -2000) * 32;
    EXPECT_EQ(flight.heading_target, expected);
    EXPECT_EQ(flight.node, 2);  // only looked along: stays
}

TEST_F(EndSequenceWorldTest,
       ACityWithoutAStartNodeStartsAtItsFirstRoadAndOneWithoutRoadsStaysStill) {
    add_node(1, 100, 100, kNodeVacant);
    add_node(2, 700, 700, 0);
    CameraFlight flight = new_camera_flight();
    run_camera_flight(flight);
    EXPECT_EQ(flight.node, 2);
    // Lowering the count is enough to empty the city; the old contents of slots 1 and 2 are no
    // longer looked at.
    next_traffic = 1;
    CameraFlight still = new_camera_flight();
    run_camera_flight(still);
    EXPECT_EQ(still.node, 0);
    EXPECT_EQ(still.x, 0);
}

}  // namespace
