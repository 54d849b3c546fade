// The saved background every front-end frame starts from: tiles behind the start screens,
// otherwise the world map of the player's side.
#include <cstring>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "gfx/sprite_draw.h"
#include "shell/data_file_loading.h"

namespace {

constexpr uint32_t kTileSprite = 168;
constexpr int32_t kTileColumns = 13, kTileRows = 12;
constexpr int32_t kTileWidth = 52, kTileHeight = 42;
constexpr const char* kMapPictures[3] = {"qdata/s-proj.dat", "qdata/z-proj.dat", "data/b-proj.dat"};

void tile_background() {
    const Sprite* tile = front_end_sprite(ICON_BANK, kTileSprite);
    if (!tile) return;
    BackgroundAsTarget target;
    for (int32_t row = 0; row < kTileRows; ++row)
        for (int32_t column = 0; column < kTileColumns; ++column)
            draw_sprite(column * kTileWidth, row * kTileHeight, tile);
}

// A missing picture keeps the background; a damaged one, named with its reason, is refused
// and the front end is not shown.
void load_map_picture() {
    const char* name = kMapPictures[player_side < 3 ? player_side : 0];
    std::vector<uint8_t> bytes;
    const DataFileResult read = read_data_file(name, kBackgroundBytes, bytes);
    if (read == DataFileResult::kMissing) return;
    if (read == DataFileResult::kLoaded && bytes.size() != kBackgroundBytes)
        report_bad_data_file(name, "%zu bytes, not %zu", bytes.size(), kBackgroundBytes);
    if (read != DataFileResult::kLoaded || bytes.size() != kBackgroundBytes) {
        front_end_hooks.resources_missing();
        return;
    }
    std::memcpy(front_end_background, bytes.data(), kBackgroundBytes);
}

}  // namespace

void load_world_map_background() {
    if (front_end_screen == SCREEN_START_MENU || front_end_screen == SCREEN_NEW_GAME ||
        tab_bar_locked)
        tile_background();
    else
        load_map_picture();
    if (front_end_screen == SCREEN_EQUIPMENT && selected_weapon != kNothing)
        open_item_film(selected_weapon);
    else if (front_end_screen == SCREEN_CYBERNETICS && selected_mod != kNothing)
        open_item_film(selected_mod + kModAnimations);
}
