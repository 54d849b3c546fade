// Feeds the pad library loader arbitrary images, with the library's stand-in answering, and
// checks that whatever it accepts it also gives back. The first two input bytes choose the
// header's code length when they are not taken as they stand, so that images of sound
// lengths and check bytes are reached as well as broken ones.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/grip_pads.h"
#include "platform/address_space.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_descriptors.h"
#include "platform/grip_kit.h"

namespace {

std::vector<uint8_t> image_from(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    if (size < 16 || !(data[0] & 1)) return image;
    // Make the header sound and the check byte right, keeping the rest as given.
    uint32_t code_paragraphs = 1 + (data[1] % 8);
    image.resize(16 + code_paragraphs * 16 + (data[0] >> 1) % 16);
    image[0] = 'D';
    image[1] = 'B';
    const uint8_t lengths[8] = {0, 0, 0, 1, 0, 0, 0, static_cast<uint8_t>(code_paragraphs)};
    for (int i = 0; i < 8; ++i) image[2 + i] = static_cast<uint8_t>(0x30 | lengths[i]);
    uint8_t check = 0;
    for (uint32_t i = 0; i < code_paragraphs * 16; ++i) check ^= image[16 + i];
    image[10] = static_cast<uint8_t>(0x30 | check >> 4);
    image[11] = static_cast<uint8_t>(0x30 | (check & 0xF));
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool machine_ready = false;
    if (!machine_ready) {
        init_address_space(2 * 1024 * 1024);
        install_dos_memory();
        install_dpmi_descriptors();
        grip_kit_script(true);
        machine_ready = true;
    }
    const uint32_t free_before = dos_memory_largest_free();
    std::vector<uint8_t> image = image_from(data, size);
    if (load_grip_library(image.data(), static_cast<uint32_t>(image.size())) == 1 &&
        unload_grip_library() != 1)
        std::abort();
    if (grip_loaded || dos_memory_largest_free() != free_before || dpmi_descriptors_in_use())
        std::abort();
    return 0;
}
