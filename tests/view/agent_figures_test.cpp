// One figure per agent: the marks drawn over the squad in the demo city (the agents' markers)
// add no second person to the agent they mark, in either screen mode.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/screen_state.h"
#include "shell/services/frame_state.h"
#include "shell/services/players.h"
#include "shell/services/thing_pools.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/view/city_view_fixture.h"
#include "view/projection.h"

namespace {

// The colours of a person's figure as its art draws them: jacket, trousers, hair and skin.
bool figure_colour(uint8_t c) {
    return c == 2 || c == 4 || c == 7 || c == 9;
}

struct FigureBox {
    int32_t left, top, right, bottom;
};

class AgentFiguresTest : public CityViewTest {
  protected:
    static std::vector<uint8_t> frame(bool overlays) {
        if (overlays)
            game_flags |= GAME_FLAG_OVERLAYS;
        else
            game_flags &= ~GAME_FLAG_OVERLAYS;
        return draw_frame();
    }
    // Where the agent stands on the screen, with room for its figure and one more above it.
    static FigureBox around(const Thing& agent) {
        ProjectedPoint p{};
        p.X = (agent.x >> 8) - camera_x;
        p.Y = projection_height(agent.y >> 5, CameraHeightRule::kOverlay);
        p.Z = (agent.z >> 8) - camera_z;
        project_point(&p);
        const int32_t w = fixtures::kFigureWidth * zoom >> 8;
        const int32_t h = fixtures::kFigureHeight * zoom >> 8;
        return {p.sx - 2 * w, p.sy - 3 * h, p.sx + 2 * w, p.sy + 2};
    }
};

struct FigureMode {
    uint16_t mode;
    int16_t zoom;
};

TEST_F(AgentFiguresTest, TheMarksOverTheSquadDrawNoSecondPerson) {
    const FigureMode modes[] = {{MODE_320_200_8, 256}, {MODE_640_480_8, 520}};
    const Player& me = local_player_record();
    for (const FigureMode& m : modes) {
        SCOPED_TRACE(m.mode);
        use_screen(m.mode);
        const Thing& first = *thing_at(me.agents[0]);
        aim(CityCamera{first.x >> 8, first.z >> 8, 0, 0, kCameraStartPitch, m.zoom, 24});
        const std::vector<uint8_t> plain = frame(false);
        const std::vector<uint8_t> marked = frame(true);
        int32_t agents_seen = 0;
        for (int k = 0; k < 4; ++k) {
            if (!is_thing_index(me.agents[k])) continue;
            const FigureBox b = around(*thing_at(me.agents[k]));
            if (b.left < 0 || b.top < 0 || b.right >= screen_width || b.bottom >= screen_height)
                continue;
            ++agents_seen;
            int32_t marks = 0, figure = 0;
            for (int32_t y = b.top; y <= b.bottom; ++y) {
                for (int32_t x = b.left; x <= b.right; ++x) {
                    const size_t i = static_cast<size_t>(y) * screen_width + x;
                    if (plain[i] == marked[i]) continue;
                    ++marks;
                    figure += figure_colour(marked[i]);
                }
            }
            EXPECT_GT(marks, 0) << "agent " << k << " has no marker";
            EXPECT_EQ(figure, 0) << "agent " << k << ": its marker draws a person";
        }
        EXPECT_GE(agents_seen, 2);
    }
}

}  // namespace
