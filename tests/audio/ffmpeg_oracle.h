// ffmpeg, a decoder nobody here wrote, as the oracle for the movie and animation decoders:
// it decodes a file to raw palette indices with the palette after each frame, or to raw
// samples.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/data_file_bytes.h"

inline bool ffmpeg_installed() {
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// One output of an ffmpeg run: its options and the file it writes.
struct OracleOutput {
    std::string options;
    std::string file;
};

inline fixtures::Bytes read_oracle_file(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return fixtures::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs ffmpeg once on `input`, writing every output (one run: ffmpeg is slow to start).
inline bool ffmpeg_decode(const std::string& input, const std::vector<OracleOutput>& outputs) {
    std::string command = "ffmpeg -v error -nostdin -y -i '" + input + "'";
    for (const OracleOutput& out : outputs) command += " " + out.options + " '" + out.file + "'";
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// The options that write palette indices: each frame's width x height indices followed by
// its 256 colours of 4 bytes (blue, green, red, alpha).
inline constexpr char kOracleIndices[] = "-map 0:v -f rawvideo -pix_fmt pal8";

struct OracleFrame {
    fixtures::Bytes pixels;
    fixtures::Bytes palette;  // 768 bytes, each colour taken down to 6 bits
};

inline std::vector<OracleFrame> oracle_frames(const fixtures::Bytes& raw, uint32_t width,
                                              uint32_t height) {
    const size_t frame_bytes = size_t{width} * height + 1024;
    std::vector<OracleFrame> frames;
    for (size_t at = 0; at + frame_bytes <= raw.size(); at += frame_bytes) {
        OracleFrame frame;
        frame.pixels.assign(raw.begin() + at, raw.begin() + at + size_t{width} * height);
        const uint8_t* colours = raw.data() + at + size_t{width} * height;
        for (int c = 0; c < 256; ++c) {
            frame.palette.push_back(colours[4 * c + 2] >> 2);
            frame.palette.push_back(colours[4 * c + 1] >> 2);
            frame.palette.push_back(colours[4 * c] >> 2);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}
