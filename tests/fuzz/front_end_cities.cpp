// Reads arbitrary bytes as the front end's data/cities.dat and looks the cities up.
#include "frontend/cities.h"
#include "shell/data_file_loading.h"
#include "tests/fixtures/front_end_files.h"
#include "tests/fixtures/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Every damaged file would be named: thousands of lines a second.
    show_data_file_reports(false);
    // The last city at the world map's last point.
    const std::vector<fixtures::CitySpec> three = {
        {10, 20, 1, 1, 0, 0}, {300, 200, 2, 3, 0x11, 4}, {517, 353, 255, 0, 0, 0}};
    fixtures::write_fuzz_seeds(*argc, *argv,
                               {fixtures::cities_file(three), fixtures::cities_file(three, 9),
                                fixtures::cities_file({}, 0)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (read_cities_image(data, size, "fuzz") != 1) return 0;
    for (uint8_t c = 0; c < city_count; ++c)
        for (int line = 0; line < 6; ++line) city_line(c, line);
    if (size >= 4) find_nearest_city(static_cast<uint16_t>(data[1] << 8 | data[2]), data[3]);
    return 0;
}
