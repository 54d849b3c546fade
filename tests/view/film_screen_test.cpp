// The yard's film screen: while it is in sight the view plays the city's film, and the screen's
// face shows the film's picture frame by frame; a damaged film is refused by its name and the
// screen stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/fli_player.h"
#include "game/audio_links.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_buildings.h"
#include "tests/fixtures/demo_film_screen.h"
#include "tests/fixtures/demo_movies.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/view/city_view_fixture.h"
#include "view/building_drawing.h"
#include "view/face_drawing.h"

namespace {

constexpr size_t kFilmBytes = 256 * 48;  // the film's rows at the top of its page
constexpr int kFilms = 4;
constexpr uint8_t kMarkA = 0x11, kMarkB = 0x22;
// Looking along the street at the board's face.
constexpr CityCamera kFacingTheScreen{9344, 11950, 0, 0, kCameraStartPitch, 400, 24};
// Each frame moves the film's counter past its frame time every second frame.
constexpr uint16_t kQuickSpeed = 50;

class FilmScreenTest : public CityViewTest {
  protected:
    FilmScreenTest() { mission_ = fixtures::kDemoYardMission; }

    static uint8_t* film_rows() { return texture_pages[kFilmPage]; }

    // A dry frame at the camera facing the screen; the camera is set again each time, so that
    // the frame's easing of the zoom leaves the screen where it was.
    static std::vector<uint8_t> frame() {
        weather = WEATHER_NONE;
        aim(kFacingTheScreen);
        game_speed = kQuickSpeed;
        return draw_frame();
    }

    // The pixels of a frame that show the film's page: those that follow two plain fillings
    // of its rows. No film frame may be played in between.
    static std::vector<size_t> pixels_showing_the_film() {
        const std::vector<uint8_t> film(film_rows(), film_rows() + kFilmBytes);
        const uint32_t flags = game_flags;
        game_flags &= ~GAME_FLAG_FILM_FRAMES;
        std::fill_n(film_rows(), kFilmBytes, kMarkA);
        const std::vector<uint8_t> a = frame();
        std::fill_n(film_rows(), kFilmBytes, kMarkB);
        const std::vector<uint8_t> b = frame();
        std::copy(film.begin(), film.end(), film_rows());
        game_flags = flags;
        std::vector<size_t> shown;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] == kMarkA && b[i] == kMarkB) shown.push_back(i);
        return shown;
    }

    static std::vector<uint8_t> at(const std::vector<uint8_t>& frame,
                                   const std::vector<size_t>& pixels) {
        std::vector<uint8_t> out;
        for (size_t i : pixels) out.push_back(frame[i]);
        return out;
    }
};

TEST_F(FilmScreenTest, TheScreenShowsTheFilmsFramesAsTheyPlay) {
    // The mission was started straight away, yet its film is open and has shown a frame.
    EXPECT_GE(fli_slots[0].file, 0);
    EXPECT_GE(fli_slots[0].frames_shown, 1);
    ASSERT_TRUE(game_flags & GAME_FLAG_FILM_FRAMES);
    use_screen(MODE_640_480_8);
    const std::vector<size_t> screen = pixels_showing_the_film();
    if (screen.size() < 3000) {
        ADD_FAILURE() << screen.size() << " pixels show the film's page; the frame is in "
                      << write_picture("film-screen", frame());
        return;
    }
    ASSERT_NE(film_screen_building, 0);
    EXPECT_EQ(thing_at(film_screen_building)->subtype, fixtures::kDemoFilmScreenKind);

    // Frame by frame the screen shows the colours of the film's picture and nothing else, and
    // the picture moves as the film plays on.
    std::vector<std::vector<uint8_t>> pictures;
    int32_t shown = fli_slots[0].frames_shown;
    for (int k = 0; k < 12; ++k) {
        const std::vector<uint8_t> pixels = frame();
        const std::set<uint8_t> film_colours(film_rows(), film_rows() + kFilmBytes);
        const std::vector<uint8_t> on_screen = at(pixels, screen);
        for (uint8_t p : on_screen) ASSERT_TRUE(film_colours.count(p)) << int(p);
        if (fli_slots[0].frames_shown == shown) continue;
        shown = fli_slots[0].frames_shown;
        pictures.push_back(on_screen);
    }
    ASSERT_GE(pictures.size(), 3u);
    for (size_t k = 1; k < pictures.size(); ++k) EXPECT_NE(pictures[k], pictures[k - 1]) << k;
}

// Each damage is refused with the film's name, the first time that film is refused; the film
// stops being asked for, its page keeps what it showed and the view goes on drawing.
TEST_F(FilmScreenTest, ADamagedFilmIsRefusedByNameAndTheScreenStandsStill) {
    const fixtures::Bytes good = fixtures::demo_film(0);
    struct Damage {
        const char* what;
        size_t at;       // a 4-byte field written
        uint32_t value;  // 0: the file is cut there instead
    };
    const size_t first_frame = fixtures::kFliHeaderBytes;
    const Damage damages[] = {
        {"a picture larger than its page", 8, 512 | 256u << 16},
        {"a frame larger than the frame buffer", first_frame, 0x40000},
        {"a frame shorter than its header", first_frame, 4},
        {"a file that ends inside its first frame", first_frame + 40, 0},
    };
    use_screen(MODE_640_480_8);
    std::set<std::string> named;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        fixtures::Bytes file = good;
        if (d.value != 0) {
            fixtures::set_field(file, d.at, d.value, 4);
        } else {
            file.resize(d.at);
        }
        for (int film = 0; film < kFilms; ++film)
            dir.write("qdata/demo-1" + std::to_string(film) + ".fli", file);
        game_flags |= GAME_FLAG_FILM_FRAMES;
        const std::vector<uint8_t> before(film_rows(), film_rows() + kFilmBytes);
        testing::internal::CaptureStderr();
        start_city_film();
        for (int k = 0; k < 6; ++k) frame();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string chosen = fli_slots[0].name;
        EXPECT_EQ(chosen.rfind("qdata/demo-1", 0), 0u) << chosen;
        if (named.insert(chosen).second) {
            EXPECT_EQ(said.rfind("ERROR: File " + chosen + ": ", 0), 0u) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_EQ(game_flags & GAME_FLAG_FILM_FRAMES, 0u);
        EXPECT_EQ(fli_slots[0].file, -1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), film_rows()));
    }
}

}  // namespace
