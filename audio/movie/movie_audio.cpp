/*
 * Opens a movie's sound tracks, unpacks each frame's audio into a ring buffer per track, and keeps
 * the byte counts used for pacing. A binding of function pointers connects the tracks to whatever
 * plays them: it is handed a track on opening, serviced during decoding and told before the track
 * is freed. movie_decode_frame_audio walks the open tracks, and decode_movie_audio unpacks
 * compressed chunks with trees shared by the whole module, so only one chunk can be decoded at a
 * time. The open tracks of all movies also hang on one list, with a count beside it.
 */
#include "audio/movie/movie_audio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_report.h"
#include "audio/movie/movie_trees.h"
#include "platform/audio_output.h"

// Without `open` no track can be opened; the other hooks are tested before use and may be null.
MovieSoundBinding movie_sound_binding = {};
MovieTrack* movie_track_list = nullptr;
uint32_t open_movie_tracks = 0;

namespace {

constexpr uint32_t kRingGranule = 4096;
constexpr uint32_t kSmallestSoundRing = 8192;

// The delta trees of the chunk being decoded.
MovieByteTree audio_trees[4];

// With a granule of 4096, 5000 becomes 8192, while 8192 stays as it is.
uint32_t round_up(uint32_t value, uint32_t granule) {
    return (value + granule - 1) / granule * granule;
}

// Dividing by track 0's flag moves the track flags down, so that bit t stands for track t.
uint32_t open_track_mask(const Movie* movie) {
    return (movie->open_flags & MOVIE_OPEN_ALL_TRACKS) / MOVIE_OPEN_TRACK_0;
}

// Samples of 8 bits are unsigned with their middle at 0x80; those of 16 bits are signed, so their
// silence is zero bytes.
uint8_t silence(const MovieTrack* track) {
    return track->sixteen_bit ? 0 : 0x80;
}

// Writes `count` bytes of `value` into a ring at `write`, wrapping.
void fill_ring(uint8_t* start, uint8_t* end, uint8_t* write, uint32_t count, uint8_t value) {
    while (count > 0) {
        const uint32_t piece = std::min<uint32_t>(count, static_cast<uint32_t>(end - write));
        std::memset(write, value, piece);
        count -= piece;
        write = start;
    }
}

// With a ring of 8192 bytes, writing 500 at offset 8000 copies 192 up to the end and the other 308
// from the start. Callers keep the count within the ring's free room, or sound not yet played
// would be overwritten.
void copy_to_ring(uint8_t* start, uint8_t* end, uint8_t* write, const uint8_t* from,
                  uint32_t count) {
    while (count > 0) {
        const uint32_t piece = std::min<uint32_t>(count, static_cast<uint32_t>(end - write));
        std::memcpy(write, from, piece);
        from += piece;
        count -= piece;
        write = start;
    }
}

// The bytes a track's chunk of this frame unpacks to.
uint32_t chunk_size(const Movie* movie, const MovieTrack* track, uint32_t t) {
    const uint8_t* chunk = movie->audio_chunk[t];
    if (!chunk) return 0;
    const uint32_t length = static_cast<uint32_t>(movie->audio_chunk_end[t] - chunk);
    if (!track->compressed) return length - 4;
    // A compressed chunk has 8 bytes before its stream, the second four of them being the unpacked
    // size. A shorter one counts as having no audio.
    if (length < 8) return 0;
    uint32_t size;
    // Copied bytewise, as the chunk need not lie on a 4-byte boundary.
    std::memcpy(&size, chunk + 4, 4);
    return size;
}

void decode_track_chunk(Movie* movie, MovieTrack* track, uint32_t t, uint32_t size) {
    // The binding is serviced before buffer_held is read, so the room is worked out from the state
    // it leaves behind.
    movie_service_sound();
    // A ring holds a second of sound and more: a chunk that claims more than the whole ring is
    // damage, and would otherwise have the decoder write (or wrap round) for gigabytes.
    if (track->compressed && size > track->buffer_size) {
        report_movie_problem(movie,
                             "the audio of track %u in frame %u claims %u bytes, more than its "
                             "%u-byte buffer; it is left out",
                             t, movie->current_frame, size, track->buffer_size);
        return;
    }
    // With a ring of 106496 bytes holding 106000, a chunk of 1000 is cut to 496. This keeps
    // buffer_held from exceeding buffer_size, without which the subtraction would wrap.
    if (size > track->buffer_size - track->buffer_held) {
        size = track->buffer_size - track->buffer_held;  // the rest of the chunk is dropped
    }
    const uint8_t* chunk = movie->audio_chunk[t];
    if (track->compressed) {
        const MovieAudioResult result =
            decode_movie_audio(chunk + 8, movie->audio_chunk_end[t], size, track->buffer_start,
                               track->buffer_end, track->buffer_write);
        if (result == MovieAudioResult::damaged) {
            report_movie_problem(movie, "the audio of track %u in frame %u is damaged", t,
                                 movie->current_frame);
        }
        // A chunk without data stands for silence, not for what the ring held before.
        if (result != MovieAudioResult::decoded) {
            // This starts at the same position as the decoder did, so whatever a damaged chunk had
            // already written is silenced as well.
            fill_ring(track->buffer_start, track->buffer_end, track->buffer_write, size,
                      silence(track));
        }
    } else {
        copy_to_ring(track->buffer_start, track->buffer_end, track->buffer_write, chunk + 4, size);
    }
    // The counts grow by the full size even for silence, so a damaged chunk does not shift the
    // sound that follows it.
    track->decoded_bytes += size;
    track->buffer_held += size;
    const uint32_t offset = static_cast<uint32_t>(track->buffer_write - track->buffer_start);
    // The remainder brings a position at the very end back to the start, so buffer_write stays
    // below buffer_end.
    track->buffer_write = track->buffer_start + (offset + size) % track->buffer_size;
}

void unlink_track(MovieTrack* track) {
    // Walking the links instead of the tracks lets the head of the list be removed in the same way
    // as any other entry.
    for (MovieTrack** link = &movie_track_list; *link; link = &(*link)->next) {
        if (*link == track) {
            *link = track->next;
            return;
        }
    }
}

// Writes one sample value of `bytes` bytes into the ring; false once `left` is used up.
class RingWriter {
  public:
    RingWriter(uint8_t* start, uint8_t* end, uint8_t* write, uint32_t left)
        : start_(start), end_(end), write_(write), left_(left) {}
    // The low byte goes first: 0x1234 is written as 0x34, 0x12. The result is false as soon as the
    // last byte has been taken, not only on the next attempt, so a caller stops without decoding a
    // value that has no room.
    bool put(uint32_t value, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; ++i) {
            if (left_ == 0) return false;
            *write_++ = static_cast<uint8_t>(value >> (8 * i));
            if (write_ == end_) write_ = start_;
            --left_;
        }
        return left_ > 0;
    }
    uint32_t left() const { return left_; }
    uint8_t* position() const { return write_; }

  private:
    uint8_t* start_;
    uint8_t* end_;
    uint8_t* write_;
    uint32_t left_;
};

// The deltas after the first samples, added to each channel's value and written until the ring
// has taken its bytes (decoded) or the stream ends before (damaged). One copy for each form of
// sample, so that the loop holds no test of the form.
template <uint32_t kChannels, uint32_t kWidth>
MovieAudioResult decode_deltas(MovieBitReader& bits, uint32_t (&value)[2], RingWriter& out) {
    for (;;) {
        // A stream that ends before its size is damaged, not silence to be decoded at length.
        if (bits.ran_out()) return MovieAudioResult::damaged;
        for (uint32_t ch = 0; ch < kChannels; ++ch) {
            if constexpr (kWidth == 2) {
                // Each channel has two trees for 16-bit samples, low byte first, so channel 1 uses
                // trees 2 and 3. The sum wraps at 16 bits, which is how deltas go down: 0x0010
                // plus 0xFFFF gives 0x000F.
                const uint32_t low = decode_byte(bits, audio_trees[2 * ch]);
                const uint32_t high = decode_byte(bits, audio_trees[2 * ch + 1]);
                value[ch] = (value[ch] + (high << 8 | low)) & 0xFFFF;
            } else {
                value[ch] = (value[ch] + decode_byte(bits, audio_trees[ch])) & 0xFF;
            }
            if (!out.put(value[ch], kWidth)) return MovieAudioResult::decoded;
        }
    }
}

}  // namespace

// The stream opens with three bits: whether there is data, whether it is stereo, and whether it
// has 16 bits. Then come the trees, the first samples and the deltas. The form is taken from the
// stream, not from the track, and `size` bounds what is written whatever the stream says.
MovieAudioResult decode_movie_audio(const uint8_t* stream, const uint8_t* stream_end, uint32_t size,
                                    uint8_t* start, uint8_t* end, uint8_t* write) {
    MovieBitReader bits(stream, stream_end);
    if (!bits.bit()) return MovieAudioResult::no_data;
    const uint32_t channels = bits.bit() ? 2 : 1;
    const uint32_t width = bits.bit() ? 2 : 1;
    const uint32_t tree_count = channels * width;
    for (uint32_t i = 0; i < tree_count; ++i) {
        // One bit stands before each tree; it is read only to reach the tree.
        bits.bit();
        if (!read_byte_tree(bits, audio_trees[i])) return MovieAudioResult::damaged;
    }
    uint32_t value[2] = {};
    // The first samples are stored with the last channel first, and 16-bit ones with the high byte
    // first, unlike their order in the ring.
    for (uint32_t ch = channels; ch-- > 0;) {
        value[ch] = bits.bits(8);
        if (width == 2) value[ch] = value[ch] << 8 | bits.bits(8);
    }
    RingWriter out(start, end, write, size);
    // The first samples go out unchanged, channel 0 first. If they already fill `size`, no delta
    // is read.
    for (uint32_t ch = 0; ch < channels; ++ch)
        if (!out.put(value[ch], width)) return MovieAudioResult::decoded;
    if (channels == 1) {
        return width == 1 ? decode_deltas<1, 1>(bits, value, out)
                          : decode_deltas<1, 2>(bits, value, out);
    }
    return width == 1 ? decode_deltas<2, 1>(bits, value, out)
                      : decode_deltas<2, 2>(bits, value, out);
}

bool movie_open_sound_track(Movie* movie, uint32_t t) {
    const uint32_t word = movie->header.audio_rate[t];
    const uint32_t rate = word & kMovieAudioRateMask;
    if (!movie_sound_binding.open || !(word & kMovieAudioPresent) || rate == 0) return false;
    if (rate > kHighestSampleRate) {
        report_movie_problem(movie, "audio track %u has a rate of %u Hz; it is left out", t, rate);
        return false;
    }
    auto* track = static_cast<MovieTrack*>(movie_alloc(sizeof(MovieTrack)));
    if (!track) return false;
    // movie_alloc does not clear its blocks, so the record is built here to set its fields to
    // their initial values.
    new (track) MovieTrack{};
    track->sample_rate = rate;
    track->sixteen_bit = word & kMovieAudio16Bit ? 1 : 0;
    track->stereo = word & kMovieAudioStereo ? 1 : 0;
    track->compressed = word & kMovieAudioCompressed ? 1 : 0;
    // Each of the two flags doubles the rate: 22050 Hz in 16-bit stereo is 22050 << 2 = 88200
    // bytes a second.
    track->bytes_per_second = rate << (track->sixteen_bit + track->stereo);
    // frame_time counts in 1/100000 second. At 88200 bytes a second a frame_time of 10000 gives
    // 1,128,960, which is 8820 bytes times 128. The scale keeps fractions of a byte from being
    // lost at each frame, and the product needs 64 bits.
    track->frame_bytes_x128 = static_cast<uint32_t>(uint64_t{track->bytes_per_second} *
                                                    (uint64_t{movie->frame_time} * 128) / 100000);
    track->skip_at_x128 = track->bytes_per_second * 64;  // half a second ahead
    // Dividing by 64 rather than 128 gives the bytes of two frames, to which a second of sound is
    // added. In the same example 17640 + 88200 = 105840 is rounded up to 106496.
    track->buffer_size =
        std::max(round_up(track->frame_bytes_x128 / 64 + track->bytes_per_second, kRingGranule),
                 kSmallestSoundRing);
    track->buffer_start = static_cast<uint8_t*>(movie_alloc(track->buffer_size));
    if (!track->buffer_start) {
        movie_free(track);
        return false;
    }
    track->buffer_end = track->buffer_start + track->buffer_size;
    track->buffer_read = track->buffer_write = track->buffer_start;
    // The ring is complete before the binding sees the track. If the binding refuses, nothing has
    // been linked or counted yet, so freeing the two blocks undoes everything; the ring goes first
    // because its address is in the record.
    if (!movie_sound_binding.open(movie->open_flags, track)) {
        movie_free(track->buffer_start);
        movie_free(track);
        return false;
    }
    track->next = movie_track_list;
    movie_track_list = track;
    movie->tracks[t] = track;
    // The first track opened sets the pace for the movie; -1 means that there is none.
    if (movie->pacing_track < 0) movie->pacing_track = static_cast<int32_t>(t);
    ++open_movie_tracks;
    return true;
}

void movie_close_sound_tracks(Movie* movie) {
    for (MovieTrack*& track : movie->tracks) {
        if (!track) continue;
        // The binding lets go of the track before its memory is freed. `track` is a reference to
        // the movie's own entry, so clearing it below makes a second call harmless.
        if (movie_sound_binding.close) movie_sound_binding.close(track);
        unlink_track(track);
        movie_free(track->buffer_start);
        movie_free(track);
        track = nullptr;
        --open_movie_tracks;
    }
    movie->pacing_track = -1;
}

void movie_decode_frame_audio(Movie* movie) {
    if (movie->pacing_track < 0) return;
    if (movie->frame_time) movie->audio_wait = 1;
    MovieTrack* pacing = movie->tracks[movie->pacing_track];
    // Both marks move on by one frame whether or not the frame brings audio; the end of this
    // method corrects the expected one.
    pacing->expected_x128 += pacing->frame_bytes_x128;
    pacing->skip_at_x128 += pacing->frame_bytes_x128;
    const uint32_t mask = open_track_mask(movie);
    bool first = true;
    for (uint32_t t = 0; t < kMovieTracks; ++t) {
        MovieTrack* track = movie->tracks[t];
        if (!(mask >> t & 1) || !track) continue;
        const uint32_t size = chunk_size(movie, track, t);
        if (first) {
            first = false;
            // Only the lowest open track records whether the frame had audio.
            track->no_data = size == 0;
            // Without audio in the lowest track no track's audio is taken this frame.
            if (size == 0) break;
        }
        if (size > 0) decode_track_chunk(movie, track, t, size);
    }
    // Expected bytes never stay ahead of decoded ones: if 8820 were expected and 8000 decoded, the
    // mark falls back to 8000 * 128. Otherwise missing or dropped audio would count as owed in
    // every later frame.
    if (pacing->expected_x128 / 128 > pacing->decoded_bytes) {
        pacing->expected_x128 = pacing->decoded_bytes * 128;
    }
}

void movie_service_sound() {
    if (open_movie_tracks && movie_sound_binding.service) movie_sound_binding.service();
}

void movie_restart_sound_tracks(Movie* movie) {
    if (movie->pacing_track < 0) return;
    const MovieTrack* pacing = movie->tracks[movie->pacing_track];
    uint32_t own = 0;
    for (const MovieTrack* track : movie->tracks) own += track != nullptr;
    // Nothing happens if the pacing track has decoded nothing yet, or if another movie has tracks
    // open too.
    if (pacing->decoded_bytes == 0 || own != open_movie_tracks) return;
    for (MovieTrack* track : movie->tracks) {
        if (!track) continue;
        if (movie_sound_binding.restart) movie_sound_binding.restart(track);
        // Taking off the expected bytes before they are zeroed keeps the distance between the two
        // marks, so the track starts again from 0 with the same lead.
        track->skip_at_x128 -= track->expected_x128;
        track->expected_x128 = 0;
        track->decoded_bytes = 0;
        track->buffer_held = 0;
        track->buffer_read = track->buffer_write = track->buffer_start;
    }
}
