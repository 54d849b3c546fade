#include "gfx/colour_tables_load.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/data_file_loading.h"
#include "shell/packed_files.h"

namespace {

constexpr char kTablesFile[] = "data/tables.dat";
constexpr char kFadeFile[] = "data/fade.dat";
// Room after the data for unpacking a packed file in place.
constexpr uint32_t kTablesUnpackMargin = 512;
// No fade picture is larger than a screen of 640 x 480.
constexpr uint32_t kMaxFadeBytes = 640 * 480;

enum LoadResult { kLoaded, kMissing, kRefused };

// Loads a whole file whose length must lie within [least, most] into `data`. A missing file
// is quietly reported as such (the callers keep what they have); a file of another size is
// refused with a message.
LoadResult load_checked(const char* name, uint32_t least, uint32_t most, std::vector<uint8_t>& data,
                        bool tell = true) {
    int32_t length = packed_file_length(name);
    if (length < 0) {
        const char* why = packed_length_failure();
        if (why == nullptr) return kMissing;
        if (tell) report_bad_data_file(name, "%s", why);
        return kRefused;
    }
    if (static_cast<uint32_t>(length) < least || static_cast<uint32_t>(length) > most) {
        if (!tell) return kRefused;
        if (least == most)
            report_bad_data_file(name, "%d bytes, not %u", length, least);
        else
            report_bad_data_file(name, "%d bytes, not %u to %u", length, least, most);
        return kRefused;
    }
    data.assign(static_cast<size_t>(length) + kTablesUnpackMargin, 0);
    int32_t loaded = load_file(name, data.data(), static_cast<uint32_t>(data.size()));
    if (loaded != length) {
        if (!tell) return kRefused;
        report_bad_data_file(name, "%s",
                             loaded < 0 ? load_file_failure() : "it changed while read");
        return kRefused;
    }
    data.resize(static_cast<size_t>(length));
    return kLoaded;
}

LoadResult load_exact(const char* name, uint8_t* destination, uint32_t size) {
    std::vector<uint8_t> data;
    LoadResult result = load_checked(name, size, size, data);
    if (result == kLoaded) std::memcpy(destination, data.data(), size);
    return result;
}

// How a palette file's component above 63 reaches the screen: the DAC shows its low 6 bits,
// unless the brightness is added first, which cuts every component to 63.
enum class Above63 : uint8_t { kLow6Bits, kCutByBrightness };

// Such a component is kept as the screen will show it, and the file named once, as palettes
// are read again and again.
void keep_loaded_palette_within_dac(const char* name, uint8_t* colours, Above63 shown) {
    uint8_t cut[kPaletteBytes];
    std::memcpy(cut, colours, kPaletteBytes);
    uint8_t value = 0;
    const int32_t at = keep_palette_within_dac(cut, &value);
    if (at < 0) return;
    const bool low_bits = shown == Above63::kLow6Bits;
    if (low_bits) std::memcpy(colours, cut, kPaletteBytes);
    report_bad_data_file_once(name, "byte %d is %u, more than a colour's 63; %s", at, value,
                              low_bits ? "the low 6 bits of each such byte are shown"
                                       : "with the brightness, each such byte is cut to 63");
}

LoadResult load_palette_file(const char* name) {
    if (!palette) return kMissing;
    const LoadResult result = load_exact(name, palette, kPaletteBytes);
    if (result == kLoaded) keep_palette_file_within_dac(name, palette);
    return result;
}

// The mission's own palette, qdata/pal%d.dat of palette_number. Without it the mission keeps
// the palette it has; that is said once for each file, as the fades read it every turn.
LoadResult load_mission_palette_file(Above63 shown = Above63::kLow6Bits) {
    char name[32];
    std::snprintf(name, sizeof name, "qdata/pal%d.dat", palette_number);
    if (!palette) return kMissing;
    std::vector<uint8_t> data;
    const LoadResult result = load_checked(name, kPaletteBytes, kPaletteBytes, data, false);
    if (result == kLoaded) {
        keep_loaded_palette_within_dac(name, data.data(), shown);
        std::memcpy(palette, data.data(), kPaletteBytes);
    } else if (first_word_on_file(name)) {
        if (result == kMissing)
            std::fprintf(stderr, "game: %s is missing; the mission keeps the palette it has.\n",
                         name);
        else
            load_checked(name, kPaletteBytes, kPaletteBytes, data);  // to say why
    }
    return result;
}

// 1 loaded, 0 missing, -1 refused.
int32_t load_result_code(LoadResult result) {
    return result == kLoaded ? 1 : result == kMissing ? 0 : -1;
}

uint8_t nearest(const uint8_t* colours, int32_t r, int32_t g, int32_t b) {
    return find_nearest_colour(colours, r, g, b);
}

}  // namespace

void keep_palette_file_within_dac(const char* name, uint8_t* colours) {
    keep_loaded_palette_within_dac(name, colours, Above63::kLow6Bits);
}

void build_translucency_table(const uint8_t* colours, int32_t percent, uint8_t* table) {
    for (int a = 0; a < 256; ++a) {
        const uint8_t* ca = colours + a * 3;
        for (int b = 0; b < 256; ++b) {
            const uint8_t* cb = colours + b * 3;
            int32_t r = ca[0] + (cb[0] - ca[0]) * percent / 100;
            int32_t g = ca[1] + (cb[1] - ca[1]) * percent / 100;
            int32_t bl = ca[2] + (cb[2] - ca[2]) * percent / 100;
            table[a * 256 + b] = nearest(colours, r, g, bl);
        }
    }
}

int32_t load_colour_tables() {
    if (palette) {
        colour_grey_32 = nearest(palette, 32, 32, 32);
        colour_grey_16 = nearest(palette, 16, 16, 16);
    }
    uint8_t* tables = reinterpret_cast<uint8_t*>(&colour_tables);
    return load_exact(kTablesFile, tables, kColourTablesFileBytes) == kLoaded ? 1 : -1;
}

int32_t make_ghost_table(const uint8_t* colours, int32_t percent, const char* file_name) {
    const LoadResult result = load_exact(file_name, translucency_table, kTranslucencyTableBytes);
    if (result != kLoaded && colours)
        build_translucency_table(colours, percent, translucency_table);
    ghost_table = translucency_table;
    return result == kRefused ? -1 : 1;
}

int32_t load_shade_table(const char* file_name) {
    return load_result_code(load_exact(file_name, shade_table, kShadeTableBytes));
}

int32_t load_palette_from(const char* file_name) {
    return load_result_code(load_palette_file(file_name));
}

int32_t load_ghost_table_symmetric(const uint8_t*, int32_t, const char* file_name) {
    LoadResult result = load_exact(file_name, translucency_table, kTranslucencyTableBytes);
    ghost_table = translucency_table;
    mirror_translucency_table(translucency_table);
    return result == kLoaded ? 1 : -1;
}

int32_t rebuild_colour_tables() {
    // The fade picture gets a buffer of its own: the shared work area is far smaller.
    std::vector<uint8_t> fade;
    LoadResult loaded = load_checked(kFadeFile, kFadeRowBytes * kFadeRowsUsed, kMaxFadeBytes, fade);
    if (loaded == kMissing) report_bad_data_file(kFadeFile, "it is missing");
    if (loaded != kLoaded) return -1;
    copy_shades_from_fade(fade.data(), shade_table);
    // A failed write keeps the old tables file and names it.
    int32_t saved = save_file(kTablesFile, &colour_tables, kColourTablesFileBytes);
    return saved == static_cast<int32_t>(kColourTablesFileBytes) ? 1 : -1;
}

int32_t setup_ui_colours() {
    if (palette) {
        colour_black = nearest(palette, 0, 0, 0);
        colour_white = nearest(palette, 63, 63, 63);
        colour_red = nearest(palette, 63, 0, 0);
        colour_green = nearest(palette, 0, 63, 0);
        colour_blue = nearest(palette, 0, 0, 63);
        colour_yellow = nearest(palette, 63, 63, 0);
        colour_cyan = nearest(palette, 0, 63, 63);
        colour_magenta = nearest(palette, 63, 0, 63);
        colour_light_grey = nearest(palette, 50, 50, 50);
        colour_grey = nearest(palette, 30, 30, 30);
        colour_dark_grey = nearest(palette, 10, 10, 10);
    }
    update_flash_colours();
    return 1;
}

int32_t load_palette(int32_t delta) {
    load_mission_palette_file(Above63::kCutByBrightness);
    palette_brightness = add_palette_brightness(palette_brightness, delta);
    if (!palette) return -1;
    brighten_palette(palette, palette_brightness);
    set_palette(palette);
    return 1;
}

int32_t reload_mission_palette() {
    return load_result_code(load_mission_palette_file());
}

int32_t load_palette_3() {
    return load_palette_file("qdata/pal3.dat") == kLoaded ? 1 : -1;
}

int32_t load_palette_at_brightness() {
    palette_brightness = mission_brightness;
    return load_palette(0);
}
