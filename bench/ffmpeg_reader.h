// ffmpeg's demuxers and decoders over a file, as the baseline the game's own decoders are
// measured against: it decodes every stream and counts the video frames, going back to the
// start at the end of the file.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>
#include <vector>

class FfmpegReader {
  public:
    explicit FfmpegReader(const std::string& path) : path_(path) { open(); }
    ~FfmpegReader() { close(); }
    FfmpegReader(const FfmpegReader&) = delete;
    FfmpegReader& operator=(const FfmpegReader&) = delete;

    bool ok() const { return format_ != nullptr; }

    // Decodes packets until one video frame is out; false when nothing decodes.
    bool next_video_frame() {
        for (int attempts = 0; attempts < 1000; ++attempts) {
            if (av_read_frame(format_, packet_) < 0) {
                restart();
                continue;
            }
            const int index = packet_->stream_index;
            AVCodecContext* codec =
                index < static_cast<int>(codecs_.size()) ? codecs_[index] : nullptr;
            bool video_out = false;
            if (codec && avcodec_send_packet(codec, packet_) == 0) {
                while (avcodec_receive_frame(codec, frame_) == 0) {
                    video_out |= codec->codec_type == AVMEDIA_TYPE_VIDEO;
                }
            }
            av_packet_unref(packet_);
            if (video_out) return true;
        }
        return false;
    }

  private:
    void open() {
        if (avformat_open_input(&format_, path_.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format_, nullptr) < 0) {
            close();
            return;
        }
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            const AVCodecParameters* parameters = format_->streams[i]->codecpar;
            const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
            AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
            if (codec && (avcodec_parameters_to_context(codec, parameters) < 0 ||
                          avcodec_open2(codec, decoder, nullptr) < 0)) {
                avcodec_free_context(&codec);
            }
            codecs_.push_back(codec);
        }
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
    }
    void close() {
        for (AVCodecContext*& codec : codecs_) avcodec_free_context(&codec);
        codecs_.clear();
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        if (format_) avformat_close_input(&format_);
    }
    // Back to the first frame: a seek where the demuxer has one, else the file again.
    void restart() {
        if (av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0) {
            for (AVCodecContext* codec : codecs_)
                if (codec) avcodec_flush_buffers(codec);
            return;
        }
        close();
        open();
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    std::vector<AVCodecContext*> codecs_;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};
