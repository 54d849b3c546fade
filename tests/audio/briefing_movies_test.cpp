// The movie after a mission: which file plays for each side, outcome and map, and what is
// done around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_hooks.h"
#include "audio/briefing_movies.h"
#include "audio/danger_music.h"
#include "frontend/campaign_state.h"
#include "gfx/screen_modes.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "shell/start_up_settings.h"
#include "tests/audio/movie_test_support.h"
#include "tests/gfx/screen_machine.h"
#include "view/camera.h"
#include "view/fly_over.h"

namespace {

using fixtures::Bytes;

TEST(BriefingMovieName, FollowsTheSideTheOutcomeAndTheMap) {
    struct Case {
        uint8_t side, kind;
        uint16_t map;
        const char* name;  // null: no movie
    };
    // The rows for side 1 show kinds 0 and 2 sharing a movie, and kind 1 gives both sides the same
    // file. A side of 2 or a kind of 4 has none. The last row shows that map 46 changes nothing
    // for kind 1.
    const Case cases[] = {
        {0, 0, 3, "qdata/vnt_mc.smk"},
        {1, 0, 3, "qdata/zel-mc.smk"},
        {1, 2, 3, "qdata/zel-mc.smk"},
        {0, 1, 3, "qdata/vnt_fail.smk"},
        {1, 1, 3, "qdata/vnt_fail.smk"},
        {0, 3, 3, "qdata/vnt_go.smk"},
        {1, 3, 3, "qdata/zel-go.smk"},
        {2, 0, 3, nullptr},
        {0, 4, 3, nullptr},
        {0, 1, 46, "qdata/vnt_fail.smk"},
    };
    for (const Case& c : cases) {
        char name[200] = "";
        const bool found = briefing_movie_name(c.side, c.kind, c.map, name, sizeof name);
        EXPECT_EQ(found, c.name != nullptr) << int{c.side} << " " << int{c.kind};
        if (c.name) {
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(BriefingMovieName, TheMap46MovieComesFromTheInstallationWhileTheDataDo) {
    // The directory table is shared with the other tests, so its flag is kept here and put back at
    // the end.
    const uint8_t redirect = directory_table[0].redirect;
    std::snprintf(install_path, sizeof install_path, "D:\\GAME\\");
    std::snprintf(language_code, sizeof language_code, "ger");
    char name[200];
    // With the flag set the path is the installation folder, which brings its own trailing
    // backslash, then "language/", the language code and the file. With the flag at 0 neither
    // setting is used and the movie comes from data/.
    directory_table[0].redirect = 1;
    ASSERT_TRUE(briefing_movie_name(0, 0, 46, name, sizeof name));
    EXPECT_STREQ(name, "D:\\GAME\\language/ger/vnt_ele.smk");
    directory_table[0].redirect = 0;
    ASSERT_TRUE(briefing_movie_name(1, 2, 46, name, sizeof name));
    EXPECT_STREQ(name, "data/chu_ele.smk");
    directory_table[0].redirect = redirect;
    install_path[0] = 0;
    language_code[0] = 0;
}

// The hooks below capture nothing, so their record lives outside the fixture. It outlives each
// test, which is why SetUp empties it.
std::vector<std::string> calls;

class BriefingMovieTest : public ScreenMachine {
  protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        calls.clear();
        // This hook also sets the mode for real, so that the movie gets its screen; the other two
        // just record that they were called.
        audio_hooks.setup_screen_mode = [](uint16_t mode) {
            calls.push_back("mode " + std::to_string(mode));
            set_video_mode(mode, 640, 480, nullptr);
        };
        audio_hooks.clear_and_present_screen = [] { calls.push_back("clear"); };
        audio_hooks.reset_movie_memory = [] { calls.push_back("reset memory"); };
        // An ordinary map, with neither the special movie of map 46 nor the flight map's silence
        // of 51.
        map_number = 3;
    }
    void TearDown() override {
        reset_audio_hooks();
        player_side = 0;
        map_number = 0;
        // Checked after each test: whatever a movie took from the counted memory must have been
        // given back by now.
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u);
        ScreenMachine::TearDown();
    }

    CountedMovieMemory memory_;
    GameFolder folder_;
};

TEST_F(BriefingMovieTest, PlaysTheMovieIn640x480AndCleansUpAfterIt) {
    fixtures::MovieSpec spec = fixtures::test_movie_spec(64, 32, 2);
    spec.rate = 0;
    // A palette of its own, so that finding it in the DAC afterwards shows that this movie's first
    // frame reached the screen.
    spec.frames[0].palette = fixtures::test_palette(99);
    fixtures::write_file_bytes(folder_.path() / "qdata/zel-go.smk", build_movie(spec));
    player_side = 1;
    screen_mode = MODE_INVALID;  // another screen: the movie's is set
    danger_music_request = 1;
    play_briefing_movie(kMovieCampaignLost);
    EXPECT_EQ(danger_music_request, 0);  // the danger music was faded out
    EXPECT_EQ(calls, (std::vector<std::string>{"mode 13", "clear", "reset memory", "clear"}));
    EXPECT_EQ(dac_colours(), spec.frames[0].palette);  // the movie was shown
}

TEST_F(BriefingMovieTest, WithoutAMovieTheScreenIsStillClearedTwice) {
    // The screen is already in the movie's mode, so no mode call is expected. This call goes past
    // the hook and leaves no entry in the record.
    ASSERT_EQ(set_video_mode(MODE_640_480_8, 640, 480, nullptr), 1);
    player_side = 2;
    play_briefing_movie(kMovieMissionWon);
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "reset memory", "clear"}));
}

// On map 51 the function does no screen work and leaves the danger music alone, but it still moves
// flyby_active from 3 to 2 and sets the zoom to 256.
TEST_F(BriefingMovieTest, OnTheFlightMapNoMoviePlays) {
    map_number = 51;
    danger_music_request = 1;
    flyby_active = 3;
    zoom = 40;
    play_briefing_movie(kMovieMissionWon);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(danger_music_request, 1);  // left alone
    EXPECT_EQ(flyby_active, 2);
    EXPECT_EQ(zoom, 256);
    // Put back by hand, as this fixture's own TearDown resets just the side, the map and the
    // hooks.
    danger_music_request = 0;
    flyby_active = 0;
}

}  // namespace
