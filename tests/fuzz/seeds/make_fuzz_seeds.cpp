// Writes a small seed corpus for each fuzz target, made by the fixture builders, so that the
// fuzzers start from inputs the loaders accept: make_fuzz_seeds FOLDER writes FOLDER/fuzz_NAME/.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/archive_builder.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_city.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/fixtures/level_file_builder.h"
#include "tests/fixtures/mech_file_builder.h"
#include "tests/fixtures/missions_file_builder.h"
#include "tests/fixtures/prototype_file_builder.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/fixtures/road_network_builder.h"
#include "tests/fixtures/small_data_files.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// Cleared by seed on a failed write and never set again, so the remaining seeds are still written
// and main can report the failure in its exit status.
bool all_written = true;

void seed(const fs::path& root, const std::string& target, const std::string& name,
          const Bytes& bytes) {
    const fs::path folder = root / ("fuzz_" + target);
    // The error_code overload keeps a failed creation from throwing. Its result is not looked at,
    // because a folder that could not be made shows up as a failed write just below.
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fixtures::write_file_bytes(folder / name, bytes)) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (folder / name).c_str());
        all_written = false;
    }
}

// Parts are laid end to end in list order with nothing between them, so a caller whose target must
// find a boundary has to put the length in itself, as archive_seeds does with the index size.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes u16(uint32_t value) {
    Bytes out;
    fixtures::put_u16(out, value);
    return out;
}

void archive_seeds(const fs::path& root) {
    fixtures::BriefingEntrySpec entry;
    entry.cost = 3;
    entry.target_x = {10, 20, 0, 0, 0};
    entry.target_z = {12, 22, 0, 0, 0};
    const fixtures::ArchiveFiles files = fixtures::archive_files(
        {{"OBJ.TXT", fixtures::object_text({"DEMO OBJECT", "SECOND", "THIRD"})},
         {"OBJ0102.DAT", fixtures::object_positions_member({entry, entry})}});
    seed(root, "archive_reader", "two_members",
         joined({u16(static_cast<uint32_t>(files.index.size())), files.index, files.contents}));
}

void level_seeds(const fs::path& root) {
    // Only the one person is filled in; the rest of the level keeps the spec's defaults.
    fixtures::LevelFileSpec small;
    small.things = {{fixtures::level_person(300, 3, 2, 40, 40)}};
    // The level loader's target, and the one that then runs the level's turns.
    for (const char* target : {"level_file", "level_turns"}) {
        seed(root, target, "demo_level", fixtures::level_file(fixtures::demo_first_level()));
        seed(root, target, "one_person", fixtures::level_file(small));
        seed(root, target, "patched_demo_level", Bytes{0xFF, 0, 0, 30, 0, 0x01});
    }
}

// One chunk of the packet target: the control byte, then four slots of order, thing and three
// words, then the seed and checksum words.
Bytes packet_chunk(uint8_t control, std::initializer_list<std::array<int16_t, 5>> slots) {
    // A chunk has a fixed size: 1 control byte, 4 x 5 slot words and 4 closing words, 49 bytes in
    // all. Chunks are joined without separators, so a chunk of another length would shift all that
    // follow it.
    Bytes out{control};
    size_t written = 0;
    for (const auto& slot : slots) {
        // The cast keeps the bit pattern of a negative word: -0x8000 | 30 is -32738 and goes out
        // as 0x801E.
        for (int16_t word : slot) fixtures::put_u16(out, static_cast<uint16_t>(word));
        ++written;
    }
    // Unused slots are filled with zero words up to four. A list of more than four slots would not
    // be cut but would lengthen the chunk.
    for (; written < 4; ++written)
        for (int i = 0; i < 5; ++i) fixtures::put_u16(out, 0);
    for (int i = 0; i < 4; ++i) fixtures::put_u16(out, 0);
    return out;
}

void command_packet_seeds(const fs::path& root) {
    constexpr uint8_t kAgents = 0x08, kItems = 0x10, kNetwork = 0x20;
    seed(root, "command_packets", "walk_and_fetch",
         joined({packet_chunk(kAgents | kItems, {{31, 0, 0, 0, 0}, {11, 1, 12000, 0, 12000}}),
                 packet_chunk(kAgents, {{40, 2, 11000, 0, 11500}, {29, 3, 0, 0, 0}}),
                 packet_chunk(kAgents, {{33, 0, 1, 0, 0}, {26, 1, 12500, 0, 12500}})}));
    seed(root, "command_packets", "squad_and_weapons",
         joined({packet_chunk(kAgents, {{54, 0, 0, 0, 0}, {13, 1, 0, 0, 0}, {14, 2, 0, 0, 0}}),
                 packet_chunk(kAgents, {{53, 0, 0, 0, 0}, {48, 1, 11500, 0, 11500}}),
                 packet_chunk(kAgents, {{255, 3, 0, 0, 0}, {50, 2, 0, 0, 0}})}));
    // The first control byte is 0x20 | 0x08 | 1 = 0x29. In the second chunk the order word has its
    // top bit set on top of 30, written as a negative number because the slots hold int16_t.
    seed(root, "command_packets", "network_quit",
         joined({packet_chunk(kNetwork | kAgents | 1, {{23, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}),
                 packet_chunk(kAgents, {{-0x8000 | 30, 0, 20, 0, 0}})}));
}

void map_seeds(const fs::path& root) {
    seed(root, "map_file", "patched_demo_map", Bytes{0xFF, 0, 0, 0x40, 0x80, 0x04, 0x01});
    seed(root, "map_file", "demo_map_cut", Bytes{0xFF, 0x00, 0x10});
}

void missions_seeds(const fs::path& root) {
    fixtures::MissionsFileSpec missions;
    missions.briefing_text = "BRIEFING";
    // The default mission fills index 0, which puts the demo mission at index 1.
    missions.missions = {fixtures::MissionSpec{}, fixtures::demo_first_mission()};
    missions.objectives = fixtures::demo_campaign_objectives();
    seed(root, "missions_file", "demo_campaign", fixtures::missions_file(missions));
}

void mech_seeds(const fs::path& root) {
    seed(root, "mech_file", "walking_mech", fixtures::mech_file(fixtures::walking_mech()));
    // The walk with its root carried out to 2^23 drawing units from the target's machine (in
    // the middle of cell 50), where the parts' world places wrap round 32 bits.
    fixtures::MechFileSpec far_out = fixtures::walking_mech();
    // The joint is added to every pose, so the root stays far out for the whole walk. Its offset
    // is 8388608 - 12928 = 8375680, and adding the machine's own 12928 gives exactly 2^23.
    for (fixtures::MechPoseSpec& pose : far_out.poses)
        pose.joints.push_back({0, 0x00800000 - (50 * 256 + 128), 0, 0, 0, 0, 0});
    seed(root, "mech_file", "walking_mech_far_out", fixtures::mech_file(far_out));
}

void road_seeds(const fs::path& root) {
    const fixtures::RoadNetworkBuilder grid = fixtures::street_grid(3, 2, 700, 300, 300);
    const Bytes section = grid.section(0);
    const uint32_t count = static_cast<uint32_t>(grid.nodes().size());
    seed(root, "road_nodes", "street_grid", joined({u16(count), Bytes{0}, section}));
    seed(root, "road_nodes", "patched_grid", Bytes{0, 0, 1, 40, 0, 0x02});
}

void sprite_seeds(const fs::path& root) {
    const SpriteBankFiles font = fixtures::demo_game_font();
    // The target steps through the table in entries of 6 bytes, so the cut at 72 bytes keeps 12
    // whole entries; a shorter table is taken entire. The pixel data is not cut, so the offsets in
    // the kept entries still point at their sprites.
    const Bytes table(font.table.begin(),
                      font.table.begin() + std::min<size_t>(font.table.size(), 6 * 12));
    // This is the order the target reads: table length, settings byte, table, pixels. Settings of
    // 5 make its second draw window start at x = 5 + 5 % 7 = 10.
    seed(root, "sprite_bank", "font_start",
         joined({u16(static_cast<uint32_t>(table.size())), Bytes{0x05}, table, font.data}));
}

void unpack_seeds(const fs::path& root) {
    // The repeated phrase gives the packer a long match to encode, and the digits at the end give
    // it bytes that occur once.
    const Bytes text = fixtures::bytes_of("THE AGENTS OF THE CITY, THE AGENTS OF THE CITY. 0123");
    // The leading byte is 0 before data that is already packed and 1 before the plain text of the
    // last seed.
    seed(root, "unpack_rnc", "packed_block", joined({Bytes{0}, rnc_pack(text)}));
    RncPackOptions whole;
    whole.last_byte_alone = false;
    seed(root, "unpack_rnc", "packed_whole_words", joined({Bytes{0}, rnc_pack(text, whole)}));
    seed(root, "unpack_rnc", "pack_then_unpack", joined({Bytes{1}, text}));
}

void other_seeds(const fs::path& root) {
    seed(root, "prototype_objects", "cubes", PrototypeFileBuilder::cube(64, 2).bytes());
    // Parentheses make 126 bytes of value 1; braces would make a list of two bytes.
    seed(root, "settings_file", "defaults", Bytes(126, 1));
    seed(root, "grip_library", "sound_header", Bytes(40, 0x03));
    seed(root, "mesh_section", "patched_section", Bytes{0x01, 8, 0, 0, 0, 0x10});
    Bytes triangle = {40, 100, 0, 4, 3, 9};
    for (int32_t v : {2, 3, 0, 0, 10, 30, 5, 64, 0, 20, 12, 40, 64, 64, 40}) {
        // Each value goes out as four bytes, lowest first, whatever the host's byte order: 30
        // becomes 1E 00 00 00. With the six leading bytes the seed is 6 + 15 x 4 = 66 bytes long.
        for (int i = 0; i < 4; ++i) triangle.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    seed(root, "triangle_raster", "one_triangle", triangle);
}

// Targets that build their good file themselves start from it untouched, in each of their
// modes.
void self_built_seeds(const fs::path& root) {
    seed(root, "fli_animation", "briefing", Bytes{1});
    seed(root, "fli_animation", "body_picture", Bytes{3});
    seed(root, "movie_file", "streamed", Bytes{1});
    seed(root, "movie_file", "read_whole", Bytes{3});
    // Bit 1 of the mode byte picks the music bank, and bit 0 is clear in both seeds, which means
    // edits of the good bank. No edits follow, so the bank is loaded unchanged.
    seed(root, "sound_bank", "sound", Bytes{0});
    seed(root, "sound_bank", "music", Bytes{2});
    seed(root, "map_view", "city", Bytes{0});
    // The first byte starts both sequence numbers at 0; the other 13 are what the line delivers.
    seed(root, "serial_frames", "data_and_ack",
         Bytes{0, 0xAB, 0x40, 0xAA, 3, 0x2B, 0, 1, 2, 0xAE, 0x01, 0xAD, 0x2D, 0});
    seed(root, "modem_config", "crlf",
         Bytes{'C', '1', '\r', '\n', '3', 'F', '8', '\r', '\n', '4', '\r', '\n'});
    {
        Bytes packet = {11, 0, 0, 0, 0, 32, 0,   0,   0,   0,   0, 0, 0, 'T', 'A', 0x43, 0x54,
                        0,  0, 0, 4, 1, 0,  'F', 'U', 'Z', 'Z', 0, 0, 0, 0,   11,  2,    1};
        // The list holds the first 1 + 12 + 21 = 34 bytes, and the resize adds 11 bytes of 7. The
        // 32 at offset 5 equals 21 + 11, and the 11 at offset 31 equals the added length.
        packet.resize(1 + 12 + 21 + 11, 7);
        seed(root, "link_packets", "turn_entry", packet);
    }
    seed(root, "session_packets", "client", Bytes{0});
    seed(root, "session_packets", "host_alone", Bytes{1});
    seed(root, "session_packets", "host_of_two", Bytes{2});
    // The target takes the part from the byte modulo 3 and the lock from the byte divided by 3: 5
    // % 3 = 2 is a host of two, and 5 / 3 = 1 is odd, so locked. With no bytes after it, the
    // packets are sent as built.
    seed(root, "session_packets", "locked_host_of_two", Bytes{5});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each function writes to targets of its own, so the calls do not depend on their order.
    archive_seeds(root);
    level_seeds(root);
    command_packet_seeds(root);
    map_seeds(root);
    missions_seeds(root);
    mech_seeds(root);
    road_seeds(root);
    sprite_seeds(root);
    unpack_seeds(root);
    other_seeds(root);
    self_built_seeds(root);
    // 1 means that at least one seed is missing, as distinct from 2 for a wrong command line.
    return all_written ? 0 : 1;
}
