/*
 * Draws a fixed field of pseudo-random points around the middle of the screen, turned by the
 * camera's yaw and moved along one axis by the turn counter.
 */
#include "view/sky_points.h"

#include "gfx/draw_primitives.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "view/camera.h"

namespace {

constexpr uint32_t kSkySeed = 579399;
constexpr int32_t kSkyPoints = 1223;
constexpr int32_t kSkySpread = 800;
constexpr uint8_t kNearestStarColour = 79;

// The field is drawn with the game's generator from a fixed seed; the world's seed is put
// back afterwards, whatever happens.
class SeedKeeper {
  public:
    SeedKeeper() : saved_(random_seed) { random_seed = kSkySeed; }
    ~SeedKeeper() { random_seed = saved_; }
    SeedKeeper(const SeedKeeper&) = delete;
    SeedKeeper& operator=(const SeedKeeper&) = delete;

  private:
    uint32_t saved_;
};

}  // namespace

void draw_sky_points() {
    SeedKeeper keeper;
    const uint32_t t = game_turn & 2047;
    for (int32_t i = 0; i < kSkyPoints; ++i) {
        // Sixteen points share a layer, so layers run from 1 to 77. A point of layer 64 drifts one
        // unit a turn, one of layer 1 a unit in 64 turns.
        const uint32_t layer = static_cast<uint32_t>(i >> 4) + 1;
        const uint32_t drift = shift_state == SHIFT_STATE_SHIFT ? t >> 1 : (t * layer) >> 6;
        // Both random numbers are taken before the screen test, so a point off the screen does not
        // change the ones after it. The 64-bit subtraction lets a value below drift go negative
        // instead of wrapping.
        const int64_t a = (int64_t{game_random()} - drift) % kSkySpread - kSkySpread / 2;
        const int64_t b = int64_t{game_random()} % kSkySpread - kSkySpread / 2;
        const auto x =
            static_cast<int32_t>(((a * view_cos_yaw - b * view_sin_yaw) >> 16) + screen_width / 2);
        const auto y = static_cast<int32_t>((-(b * view_cos_yaw + a * view_sin_yaw) >> 16) +
                                            screen_height / 2);
        if (x > 0 && x < screen_width && y > 0 && y < screen_height)
            plot_pixel_clipped(x, y, static_cast<uint8_t>(kNearestStarColour - (layer >> 1)));
    }
}
