// Feeds arbitrary bytes to the readers of the end sequence's texts (people.txt and
// outtro.txt), then walks everything they found: every page's people with their names and
// quotes, a hundred frames of the credits, and both closing texts. Input: a byte choosing the
// reader, then the text.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/end_sequence_credits.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/fuzz_seeds.h"

namespace {

constexpr size_t kLargestText = 40000;

size_t walk(const char* text) {
    size_t n = 0;
    for (; text && text[n] && text[n] != '['; ++n) {
    }
    return n;
}

fixtures::Bytes seed(uint8_t reader, const std::string& text) {
    fixtures::Bytes input = {reader};
    input.insert(input.end(), text.begin(), text.end());
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixtures::write_fuzz_seeds(
        *argc, *argv,
        {seed(0, "#0[A][QUOTE ONE]\r\n#1[B]#2[Q]\r\n[END]\r\n#0[PAGE][0, 1, 2]\r\n[END]\r\n"),
         seed(0, "#49[LAST][Q]\r\n[END]\r\n#19[T][49,48]\r\n"),
         seed(1, "head]text a\nmore[ ]text b[")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kLargestText) return 0;
    std::vector<char> text(data + 1, data + size);
    const size_t length = text.size();
    text.push_back(0);
    EndCredits& credits = end_credits;
    credits = EndCredits{};
    credits.sample = -1;
    size_t seen = 0;
    if (data[0] & 1) {
        read_outro_text(text.data(), length, credits);
        seen += walk(credits.outro[0]) + walk(credits.outro[1]);
    } else {
        read_people_text(text.data(), length, credits);
        for (const CreditPerson& person : credits.people)
            seen += walk(person.name) + walk(person.quote);
        credits.active = 1;
        for (int frame = 0; frame < 100; ++frame) advance_credit_page();
    }
    return seen == static_cast<size_t>(-1);
}
