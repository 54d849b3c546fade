/*
 * Paints rain and snow straight into the texels of texture page 0. Each raindrop remembers its
 * texel and the colour it covered, and a bit map marks the texels taken, so that update_rain can
 * put the colour back before the drop moves. start_rain must follow a reload of the page and
 * places the first group of drops. Snow remembers nothing, so its marks stay in the page.
 */
#include "game/weather.h"

#include <cstring>

#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/texture_pages.h"

uint16_t rain_drop_positions[kRainDrops];
uint8_t rain_drop_colours[kRainDrops];
uint8_t rain_cell_map[kRainCellMapBytes];
uint16_t rain_phase = 0;

namespace {

constexpr int kDropsPerPhase = 333;
constexpr int kRainShade = 50;
constexpr int kSnowShade = 40;
constexpr int kSnowFlakesPerPass = 10;
constexpr uint8_t kFreshDropColour = 63;

// The mask keeps the sum within the 65,536 texels a uint16_t can address: a draw of 65530 on turn
// 40 gives 65540, which wraps to 4.
uint16_t random_texel() {
    return static_cast<uint16_t>((game_random() + (game_turn >> 2)) & 0xFFFF);
}

// One bit stands for each texel: texel 1003 is bit 3 of byte 125.
bool texel_wet(uint16_t texel) {
    return rain_cell_map[texel >> 3] & (1u << (texel & 7));
}
void wet_texel(uint16_t texel) {
    rain_cell_map[texel >> 3] |= static_cast<uint8_t>(1u << (texel & 7));
}
void dry_texel(uint16_t texel) {
    rain_cell_map[texel >> 3] &= static_cast<uint8_t>(~(1u << (texel & 7)));
}

}  // namespace

void start_rain() {
    // Page 0 has just been reloaded: drops of an earlier rain would paint their saved
    // texels of the old page onto it.
    std::memset(rain_drop_positions, 0, sizeof rain_drop_positions);
    std::memset(rain_drop_colours, 0, sizeof rain_drop_colours);
    std::memset(rain_cell_map, 0, sizeof rain_cell_map);
    uint8_t* page = texture_pages[0];
    for (int drop = 0; drop < kDropsPerPhase; ++drop) {
        const uint16_t texel = random_texel();
        // The texel is drawn before this test, so game_random advances equally with or without a
        // page. A skipped drop keeps position 0, which update_rain takes as no drop.
        if (!page || texel_wet(texel)) continue;
        rain_drop_positions[drop] = texel;
        rain_drop_colours[drop] = page[texel];
        page[texel] = kFreshDropColour;
        wet_texel(texel);
    }
}

void update_rain() {
    uint8_t* page = texture_pages[0];
    // Without the page or the tables nothing is drawn, but the draws stay the same.
    const bool drawn = page && shade_table && translucency_table;
    for (int drop = 0; drop < kRainDrops; ++drop) {
        uint16_t& position = rain_drop_positions[drop];
        // One group of 333 drops moves in each pass while the others fade: phase 0 moves drops 0
        // to 332, phase 1 the group from 666, phase 2 the group from 333.
        if ((drop / kDropsPerPhase + rain_phase) % 3 != 0) {
            if (drawn && position != 0)
                page[position] = translucency_table[rain_drop_colours[drop] * 256 + page[position]];
            continue;
        }
        // The covered colour goes back before a new texel is chosen; otherwise the old mark would
        // remain in the page.
        if (drawn && position != 0) page[position] = rain_drop_colours[drop];
        dry_texel(position);
        const uint16_t texel = random_texel();
        if (!drawn || texel_wet(texel)) continue;  // the drop stays where it was
        position = texel;
        // The colour must be saved before the next line shades it. Colour 7 is then looked up at
        // 50 * 256 + 7 = 12807.
        rain_drop_colours[drop] = page[texel];
        page[texel] = shade_table[kRainShade * 256 + page[texel]];
        wet_texel(texel);
    }
    ++rain_phase;
}

void update_weather() {
    if (weather == WEATHER_RAIN) {
        update_rain();
    } else if (weather == WEATHER_SNOW) {
        uint8_t* page = texture_pages[0];
        for (int flake = 0; flake < kSnowFlakesPerPass; ++flake) {
            const uint16_t texel = random_texel();
            // The result is written back, so a texel hit again is shaded from its already shaded
            // colour.
            if (page && shade_table) page[texel] = shade_table[kSnowShade * 256 + page[texel]];
        }
    }
}
