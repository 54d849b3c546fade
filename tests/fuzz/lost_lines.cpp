// Feeds arbitrary bytes to the debrief's reader of lost.txt: a byte choosing the line, then the
// text. The line taken must stay within its room and end with a zero.
#include <cstdlib>
#include <cstring>

#include "frontend/front_end_screens.h"
#include "tests/fixtures/front_end_files.h"
#include "tests/fixtures/fuzz_seeds.h"

namespace {

constexpr size_t kLargestText = 32768;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    auto with_line = [](uint8_t n, const fixtures::Bytes& text) {
        fixtures::Bytes input = {n};
        input.insert(input.end(), text.begin(), text.end());
        return input;
    };
    const std::string long_line(300, 'X');
    fixtures::write_fuzz_seeds(
        *argc, *argv,
        {with_line(0, fixtures::text_member({"First line.", "Second line."})),
         with_line(19, fixtures::text_member({"a", "b", "c"})),
         with_line(1, fixtures::text_member({"# a comment", long_line, "after"})),
         with_line(2, fixtures::bytes_of("one\nno carriage return\nlast"))});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kLargestText) return 0;
    std::memset(lost_line, 'Z', sizeof lost_line);
    lost_line[kLostLineBytes - 1] = 0;
    // The text is copied so that a read past its end is caught.
    const size_t length = size - 1;
    char* text = static_cast<char*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(text, data + 1, length);
    take_lost_line(text, length, data[0] % 20);
    std::free(text);
    if (strnlen(lost_line, kLostLineBytes) >= kLostLineBytes) std::abort();
    return 0;
}
