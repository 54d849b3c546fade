// The ADPCM WAV decoder over the blocks of a file, beside ffmpeg's decoder of the same blocks
// in the same run: a synthetic stereo sound of 1024-byte blocks (file 0) and the demo's own
// streamed sound, sound/stream.wav, mono with 512-byte blocks (file 1). Both decode every block
// into 16-bit samples; the counter "bytes_per_second" is the compressed bytes taken.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <vector>

#include "audio/adpcm_wav.h"
#include "tests/audio/adpcm_memory.h"
#include "tests/fixtures/adpcm_wav_builder.h"
#include "tests/fixtures/demo_music.h"

namespace {

struct TestFile {
    std::vector<uint8_t> blocks;
    AdpcmFormat format{};
    size_t block_count = 0;
    // ffmpeg reads a little beyond a packet's end.
    void pad() { blocks.resize(blocks.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0); }
};

TestFile synthetic_file() {
    constexpr uint16_t kChannels = 2;
    constexpr uint16_t kBlockSize = 1024;
    fixtures::AdpcmWavSpec spec;
    spec.channels = kChannels;
    spec.block_size = kBlockSize;
    spec.samples = fixtures::adpcm_test_sound(22050 * 10, kChannels);
    TestFile file;
    file.blocks = fixtures::adpcm_blocks(spec);
    file.format = fixtures::standard_adpcm_format(kChannels, kBlockSize);
    file.block_count = file.blocks.size() / kBlockSize;
    file.pad();
    return file;
}

// The demo's file as the reader opens it: its format, then its whole blocks (the data chunk
// is the file's last).
TestFile demo_file() {
    fixtures::AdpcmMemorySource source(fixtures::demo_stream_wav());
    TestFile file;
    uint32_t block_size = 0;
    if (open_adpcm_source(&source, &block_size, nullptr, &file.format) == 0) return file;
    close_adpcm_wav();
    std::vector<uint8_t> block(block_size);
    while (block_size > 0 &&
           source.read(block.data(), block_size) == static_cast<int32_t>(block_size)) {
        file.blocks.insert(file.blocks.end(), block.begin(), block.end());
        ++file.block_count;
    }
    file.pad();
    return file;
}

const TestFile& test_file(int64_t which) {
    static const TestFile files[2] = {synthetic_file(), demo_file()};
    return files[which & 1];
}

void OurDecoder(benchmark::State& state) {
    const TestFile& file = test_file(state.range(0));
    const uint32_t block_size = file.format.block_size;
    const uint32_t frames = adpcm_frames_per_block(block_size, file.format.channels);
    if (file.block_count == 0) {
        state.SkipWithError("the file does not open");
        return;
    }
    std::vector<int16_t> out(frames * file.format.channels);
    int32_t failed = 0;
    for (auto _ : state) {
        for (size_t b = 0; b < file.block_count; ++b) {
            failed |= decode_adpcm_samples(file.format, file.blocks.data() + b * block_size,
                                           block_size, out.data(), frames) <= 0;
            benchmark::DoNotOptimize(out.data());
        }
        if (failed) {
            state.SkipWithError("a block does not decode");
            break;
        }
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * file.block_count * block_size));
}

void FfmpegDecoder(benchmark::State& state) {
    const TestFile& file = test_file(state.range(0));
    const uint32_t block_size = file.format.block_size;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate =
        static_cast<int>(file.format.sample_rate ? file.format.sample_rate : 22050);
    context->block_align = static_cast<int>(block_size);
    av_channel_layout_default(&context->ch_layout, file.format.channels);
    if (file.block_count == 0 || avcodec_open2(context, codec, nullptr) < 0) {
        state.SkipWithError("ffmpeg's decoder does not open");
        avcodec_free_context(&context);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (auto _ : state) {
        for (size_t b = 0; b < file.block_count; ++b) {
            packet->data = const_cast<uint8_t*>(file.blocks.data() + b * block_size);
            packet->size = static_cast<int>(block_size);
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, frame) == 0)
                benchmark::DoNotOptimize(frame->data[0]);
        }
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * file.block_count * block_size));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

// 0: the synthetic stereo file; 1: the demo's sound/stream.wav.
void files(benchmark::internal::Benchmark* b) {
    b->ArgName("file")->DenseRange(0, 1);
}
BENCHMARK(OurDecoder)->Apply(files);
BENCHMARK(FfmpegDecoder)->Apply(files);

}  // namespace
