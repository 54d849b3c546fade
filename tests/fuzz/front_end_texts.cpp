// Feeds arbitrary bytes to the readers of the front end's text members (city.txt, wms.txt,
// names.txt, netscan.txt, a mail or briefing text) and lays the result out with the printer,
// the line counter and the typewriter. Input: a byte choosing the reader, a byte of settings,
// then the text.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_set.h"
#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "platform/address_space.h"
#include "shell/configuration.h"
#include "shell/object_positions.h"
#include "shell/start_up_settings.h"
#include "tests/fixtures/front_end_files.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/fuzz_seeds.h"
#include "tests/fixtures/sprite_bank_builder.h"

namespace {

// Bounds the whole input, the two leading bytes included; anything longer is skipped unread.
constexpr size_t kLargestText = 40000;

std::vector<uint8_t> screen(640 * 480);
std::vector<uint8_t> font_table;
// Owns the characters that language_strings points to, so it has to stay unchanged after set_up.
std::vector<std::string> weapon_names;

// A font whose glyphs are as wide as their code's low bits, so that lines break often.
void set_up_font() {
    std::map<uint8_t, SpritePicture> glyphs;
    // Widths run from 1 to 7: 'A' is code 65, 65 % 7 is 2, so it is 3 wide. Codes up to 32 get no
    // picture.
    for (int c = 33; c < 256; ++c) glyphs[static_cast<uint8_t>(c)] = solid_picture(1 + c % 7, 6, 9);
    const SpriteBankFiles files = build_font(3, 6, glyphs);
    font_table = files.table;
    unpoison_linear(kExtendedMemoryBase, files.data.size());
    uint8_t* pixels = linear_to_ptr(kExtendedMemoryBase);
    std::memcpy(pixels, files.data.data(), files.data.size());
    SpriteBank bank{};
    fixtures::require_set_up(
        setup_sprite_bank(font_table.data(), static_cast<uint32_t>(font_table.size()), pixels,
                          static_cast<uint32_t>(files.data.size()), 2, "fuzz",
                          &bank) == SPRITE_BANK_READY,
        "the font built here is refused");
    // Every font shares the one bank, so the font chosen in lay_out never changes the glyphs.
    for (int f = FONT_1; f < kFrontEndFonts; ++f) front_end_fonts[f] = {bank.first, bank.end};
}

// Runs once, before the first input is read; the result is only there to initialise a static. The
// address space has to come first, because set_up_font copies pixels into it.
bool set_up() {
    init_address_space(4 * 1024 * 1024);
    back_buffer = screen.data();
    buffer_width = 640;
    buffer_height = 480;
    set_draw_window(0, 0, 640, 480);
    set_up_font();
    std::strcpy(language_code, "eng");
    std::strcpy(player_name, "FUZZ");
    // Without the reserve, push_back could move the strings, and short ones keep their characters
    // inside the object, so pointers already handed out would dangle.
    weapon_names.reserve(60);
    for (int w = 0; w < 60; ++w) {
        // Names repeat after 30, so entries 1 and 31 are both "GUN 1", the name the item seed
        // uses.
        weapon_names.push_back("GUN " + std::to_string(w % 30));
        language_strings[w] = weapon_names.back().c_str();
    }
    create_front_end_widgets();
    city_count = kMaxCities;
    return true;
}

// One settings byte drives every choice, so a single input byte varies font, window, gap, flags
// and position together. With 37 the font is 3, the line gap 2 and the typewriter's counter starts
// at -4.
void lay_out(const char* text, uint8_t settings) {
    use_font(static_cast<FontId>(1 + settings % 5));
    set_menu_text_window(settings % 40, 10, 1 + settings, 60);
    text_line_gap = settings % 5;
    // The two low bits become bits 7 and 8: settings 3 gives 0x180.
    draw_flags = static_cast<uint16_t>((settings & 3) << 7);
    count_wrapped_lines(text);
    // The signed cast lets the second argument go negative, from -19 to 19: settings 200 becomes
    // -56, then -16.
    draw_text_in_window(settings % 3, static_cast<int8_t>(settings) % 20, text, settings % 4);
    int16_t counter = static_cast<int16_t>(settings % 9 - 5);
    typewrite_text(0, 0, text, 1 + settings % 4, 0, counter, settings & 1);
    // Flushing and resetting on every call keeps one text's output from piling up on the next, as
    // one input may lay out many texts.
    flush_menu_draw_list();
    reset_text_pool();
    draw_flags = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using fixtures::text_member;
    // Settings 37 matches the 37 in the netscan seed, since reader 3 passes on settings % 100.
    auto with_header = [](uint8_t reader, const fixtures::Bytes& text) {
        fixtures::Bytes input = {reader, 37};
        input.insert(input.end(), text.begin(), text.end());
        return input;
    };
    fixtures::SideItems side{{{"GUN 1", "a gun"}, {"NONE", "skipped"}}, {{"M", "mod"}}};
    fixtures::write_fuzz_seeds(
        *argc, *argv,
        {with_header(0, fixtures::city_text_member({"A", "B", "C", "D", "E", "F"},
                                                   {"G", "H", "I", "J", "K", "L"},
                                                   {{"CITY", "\\C5X", "", "#", "Y", "Z"}})),
         with_header(1, fixtures::item_text_member({side, side})),
         with_header(2, fixtures::mission_names_member({{1, "ONE"}, {2, "TWO"}})),
         with_header(3, fixtures::netscan_member({{1, 37, {"entry \\H one", "two"}}})),
         with_header(4, text_member({"\\C3Mail \\L,", "long wordswordswords - and more."}))});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = set_up();
    (void)ready;
    // Exactly two bytes is still a valid input: the text is then empty, just its closing zero.
    if (size < 2 || size > kLargestText) return 0;
    const uint8_t reader = data[0] % 5, settings = data[1];
    std::vector<char> text(data + 2, data + size);
    // Taken before the zero is appended, so the readers' length leaves the terminator out.
    const size_t length = text.size();
    text.push_back(0);
    switch (reader) {
        case 0:
            player_side = settings % 3;
            read_city_texts(text.data(), length);
            for (uint8_t c = 0; c < city_count; ++c) lay_out(city_line(c, settings % 6), settings);
            break;
        case 1:
            player_side = settings % 3;
            read_item_texts(text.data(), length);
            lay_out(item_text + weapon_text_offsets[settings % kWeaponTexts], settings);
            break;
        case 2:
            read_mission_name(text.data(), length, settings);
            lay_out(mission_name, settings);
            break;
        case 3:
            // Set on each input, before the reader runs; the loop below then visits all the slots,
            // however few entries the text holds.
            object_position_count = kMaxObjectPositions;
            read_briefing_texts(text.data(), length, 1, settings % 100);
            for (int i = 0; i < kMaxObjectPositions; ++i)
                lay_out(briefing_text_area + object_positions[i].text_offset, settings);
            break;
        default: {
            // The converter is given the full size, so a short text must be padded up to it with
            // zeros.
            text.resize(kMessageTextBytes, 0);
            convert_text_markup(text.data(), kMessageTextBytes);
            lay_out(text.data(), settings);
            break;
        }
    }
    return 0;
}
