// The ADPCM WAV decoder over the blocks of one file, stereo with 1024-byte blocks, beside
// ffmpeg's decoder of the same blocks in the same run. Both decode every block into 16-bit
// samples; the counter "bytes_per_second" is the compressed bytes taken.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <vector>

#include "audio/adpcm_wav.h"
#include "tests/audio/adpcm_memory.h"
#include "tests/fixtures/adpcm_wav_builder.h"

namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBlockSize = 1024;
constexpr uint32_t kFrames = 22050 * 10;

struct TestFile {
    std::vector<uint8_t> blocks;
    AdpcmFormat format{};
    TestFile() {
        fixtures::AdpcmWavSpec spec;
        spec.channels = kChannels;
        spec.block_size = kBlockSize;
        spec.samples = fixtures::adpcm_test_sound(kFrames, kChannels);
        blocks = fixtures::adpcm_blocks(spec);
        // ffmpeg reads a little beyond a packet's end.
        blocks.resize(blocks.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        format = fixtures::standard_adpcm_format(kChannels, kBlockSize);
    }
    size_t block_count() const {
        return (blocks.size() - AV_INPUT_BUFFER_PADDING_SIZE) / kBlockSize;
    }
};

const TestFile& test_file() {
    static const TestFile file;
    return file;
}

void OurDecoder(benchmark::State& state) {
    const TestFile& file = test_file();
    const uint32_t frames = adpcm_frames_per_block(kBlockSize, kChannels);
    std::vector<int16_t> out(frames * kChannels);
    int32_t failed = 0;
    for (auto _ : state) {
        for (size_t b = 0; b < file.block_count(); ++b) {
            failed |= decode_adpcm_samples(file.format, file.blocks.data() + b * kBlockSize,
                                           kBlockSize, out.data(), frames) <= 0;
            benchmark::DoNotOptimize(out.data());
        }
        if (failed) {
            state.SkipWithError("a block does not decode");
            break;
        }
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * file.block_count() * kBlockSize));
}
BENCHMARK(OurDecoder);

void FfmpegDecoder(benchmark::State& state) {
    const TestFile& file = test_file();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 22050;
    context->block_align = kBlockSize;
    av_channel_layout_default(&context->ch_layout, kChannels);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        state.SkipWithError("ffmpeg's decoder does not open");
        avcodec_free_context(&context);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (auto _ : state) {
        for (size_t b = 0; b < file.block_count(); ++b) {
            packet->data = const_cast<uint8_t*>(file.blocks.data() + b * kBlockSize);
            packet->size = kBlockSize;
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, frame) == 0)
                benchmark::DoNotOptimize(frame->data[0]);
        }
    }
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * file.block_count() * kBlockSize));
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}
BENCHMARK(FfmpegDecoder);

}  // namespace
