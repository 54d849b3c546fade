/*
 * Keeps a changeable table of person statistics beside a constant built-in copy. Loading reads the
 * definitions file into a temporary buffer, checks its length and each row's padding, and only
 * then copies it over the first rows, so a refused file changes nothing. The world-state
 * registration names the same table and supplies a callback that restores it from the constant
 * copy.
 */
#include "shell/person_kinds.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "shell/data_file_loading.h"
#include "shell/world_state.h"

// Kind: health, shield, reserve, weapon energy, persuade cost, persuade value, speed.
const PersonKindDef kBuiltInPersonKinds[kPersonKindCount] = {
    {0, 0, 0, 0, 0, 0, 0, {}},
    {1000, 1024, 2048, 1024, 20, 5, 512, {}},
    {1000, 1024, 2048, 1024, 20, 1, 512, {}},
    {600, 524, 2048, 601, 10, 2, 312, {}},
    {100, 100, 400, 300, 0, 1, 172, {}},
    {100, 100, 400, 300, 0, 1, 160, {}},
    {600, 600, 900, 601, 15, 3, 312, {}},
    {4000, 1000, 800, 2001, 9999, 2, 362, {}},
    {600, 400, 800, 601, 6, 2, 362, {}},
    {600, 524, 2024, 601, 10, 2, 312, {}},
    {200, 100, 300, 200, 0, 1, 212, {}},
    {600, 524, 2024, 601, 0, 1, 312, {}},
    {2000, 1024, 2048, 1024, 20, 5, 512, {}},
    {100, 100, 400, 300, 0, 1, 150, {}},
    {110, 100, 400, 300, 0, 1, 212, {}},
    {100, 100, 400, 300, 0, 1, 212, {}},
};

// Starts as a full copy of the built-in rows, so the table is usable before any file is read and
// when there is none.
PersonKindDef person_kinds[kPersonKindCount] = {
    kBuiltInPersonKinds[0],  kBuiltInPersonKinds[1],  kBuiltInPersonKinds[2],
    kBuiltInPersonKinds[3],  kBuiltInPersonKinds[4],  kBuiltInPersonKinds[5],
    kBuiltInPersonKinds[6],  kBuiltInPersonKinds[7],  kBuiltInPersonKinds[8],
    kBuiltInPersonKinds[9],  kBuiltInPersonKinds[10], kBuiltInPersonKinds[11],
    kBuiltInPersonKinds[12], kBuiltInPersonKinds[13], kBuiltInPersonKinds[14],
    kBuiltInPersonKinds[15],
};

namespace {

constexpr char kPersonKindsFile[] = "data\\peepdefs.dat";
constexpr size_t kUnusedAt = offsetof(PersonKindDef, unused);
constexpr size_t kUnusedBytes = sizeof(PersonKindDef::unused);

}  // namespace

int32_t load_person_kinds() {
    std::vector<uint8_t> bytes;
    DataFileResult result = read_data_file(kPersonKindsFile, kPersonKindFileBytes, bytes);
    // A missing file is no error, since the rows in place serve; any other failure gives -1.
    if (result != DataFileResult::kLoaded) return result == DataFileResult::kMissing ? 0 : -1;
    if (bytes.size() != kPersonKindFileBytes) {
        report_bad_data_file(kPersonKindsFile, "%zu bytes, not %u", bytes.size(),
                             kPersonKindFileBytes);
        return -1;
    }
    // The rows' unused bytes are written as zero: anything else there is a file that is not this
    // table (noise, or another file in its place), whatever values its fields would take.
    for (uint32_t row = 0; row < kPersonKindFileRows; ++row) {
        // The unused words fill bytes 14 to 19 of each 20-byte row, so row 1 is checked at file
        // bytes 34 to 39.
        const uint8_t* unused = bytes.data() + row * sizeof(PersonKindDef) + kUnusedAt;
        if (std::all_of(unused, unused + kUnusedBytes, [](uint8_t b) { return b == 0; })) continue;
        report_bad_data_file(kPersonKindsFile, "row %u's unused bytes %zu to %zu are not all 0",
                             row, kUnusedAt, kUnusedAt + kUnusedBytes - 1);
        return -1;
    }
    // Rows 12 to 15 lie beyond the 240 bytes copied and keep their values.
    std::memcpy(person_kinds, bytes.data(), kPersonKindFileBytes);
    return 1;
}

void register_person_kinds_world_state() {
    register_world_variable("person_kinds", person_kinds, sizeof person_kinds,
                            [](std::span<uint8_t>) {
                                // Restores all sixteen rows, so values taken from the file are
                                // lost until load_person_kinds runs again.
                                std::memcpy(person_kinds, kBuiltInPersonKinds, sizeof person_kinds);
                            });
}
