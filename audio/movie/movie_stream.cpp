/*
 * Opens a movie, loads its frames and cuts them into palette, audio and video chunks. Opening must
 * run in file order (header, frame tables, trees, frame data), because movie_read takes bytes from
 * the file's current position. After that, movie_next_frame advances current_frame and frame_data,
 * parse_frame settles the index at the loop point, and split_frame sets the chunk pointers. In
 * streaming, the file stands ring_held bytes past ring_file_pos between calls, and seeking and
 * refilling rely on it.
 */
#include "audio/movie/movie_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_files.h"
#include "audio/movie/movie_palette.h"
#include "audio/movie/movie_report.h"
#include "audio/movie/movie_timer.h"
#include "audio/movie/movie_trees.h"

namespace {

constexpr uint32_t kFilePiece = 4096;
constexpr uint32_t kLargestDirectRead = 16384;
constexpr uint32_t kSmallestReadAhead = 0x3000;
constexpr uint32_t kSmallestReadRing = 0x2000;
constexpr uint32_t kFrameBufferSlack = 8;
constexpr uint32_t kLargestSide = 4096;
// Ten seconds a frame, in 10-microsecond units: longer is damage.
constexpr uint32_t kLongestFrameTime = 1000000;

// Gives 10-microsecond units: a rate of 100 becomes 10000, and -6667 becomes 6667. Subtracting
// from unsigned zero also holds for INT32_MIN, and the 64-bit product is capped instead of
// wrapping.
uint32_t frame_time_of(int32_t rate) {
    if (rate < 0) return 0u - static_cast<uint32_t>(rate);
    return static_cast<uint32_t>(std::min<int64_t>(int64_t{rate} * 100, UINT32_MAX));
}

bool header_is_sane(Movie* movie, uint64_t file_size) {
    const MovieHeader& h = movie->header;
    const char* why = nullptr;
    // An entry takes 4 bytes of size and 1 of type. The 64-bit sum keeps a huge frame count from
    // wrapping; once it fits the file, read_tables can calculate in 32 bits.
    const uint64_t tables = 5 * (uint64_t{h.frames} + (h.flags & MOVIE_RING_FRAME));
    if (h.width == 0 || h.height == 0 || h.width % 4 || h.height % 4 || h.width > kLargestSide ||
        h.height > kLargestSide) {
        why = "its picture size is not a multiple of 4 up to 4096";
    } else if (frame_time_of(h.rate) > kLongestFrameTime) {
        why = "its frame time is out of range";
    } else if (sizeof(MovieHeader) + tables + h.trees_size > file_size) {
        why = "its frame tables and trees run past the end of the file";
    }
    if (why) report_movie_problem(movie, "%s", why);
    return why == nullptr;
}

// Drops `count` bytes from the front of the ring.
void drop_from_ring(Movie* m, uint32_t count) {
    while (count > 0 && m->ring_held > 0) {
        const uint32_t n =
            std::min({static_cast<uint32_t>(m->ring_end - m->ring_read), count, m->ring_held});
        m->ring_read += n;
        m->ring_held -= n;
        m->ring_file_pos += n;
        count -= n;
        if (m->ring_read == m->ring_end) {
            m->ring_read = m->ring_start;
            m->ring_end = m->ring_start + m->ring_size;
        }
        // The writer can stand at ring_end while the reader wraps to the start. An empty ring
        // needs both at one place, or the next fill would land where the reader does not look.
        if (m->ring_held == 0) m->ring_write = m->ring_read;
    }
}

void empty_ring(Movie* m) {
    m->ring_held = 0;
    m->ring_read = m->ring_write = m->ring_start;
    m->ring_end = m->ring_start + m->ring_size;
}

// Reads up to the next 4 KB boundary of the file into the empty ring, so that later reads
// start on one.
void align_ring(Movie* m, uint32_t position) {
    // Position 5000 lies 904 past a boundary, so 3192 bytes are read and the file then stands at
    // 8192. ring_file_pos is left to the caller.
    if (position % kFilePiece == 0) return;
    const uint32_t got =
        movie_file_read(m->file_handle, m->ring_start, kFilePiece - position % kFilePiece);
    m->ring_held += got;
    m->ring_write += got;
}

// Loads the current frame's data into the frame buffer (streaming).
void read_current_frame(Movie* m) {
    const uint32_t size = m->frame_sizes[m->current_frame];
    m->frame_data = m->frame_buffer;
    const uint32_t got = movie_read(m, m->frame_buffer, size);
    // What a short read did not bring, and the slack behind the frame, become zero, so neither
    // holds data of an earlier frame.
    std::memset(m->frame_buffer + got, 0, size - got + kFrameBufferSlack);
}

// Finds the frame by adding up the sizes before it. Frame 0 starts from a zeroed palette and
// restarted sound; a jump to frame 1 keeps the palette built so far.
void seek_frame(Movie* m) {
    if (m->current_frame == 0) {
        std::memset(m->current_palette, 0, sizeof m->current_palette);
        movie_restart_sound_tracks(m);
    }
    uint64_t offset = 0;
    for (uint32_t k = 0; k < m->current_frame; ++k) offset += m->frame_sizes[k];
    if (m->whole()) {
        m->frame_data = m->frame_buffer + offset;
        return;
    }
    const auto position = static_cast<uint32_t>(m->first_frame_offset + offset);
    // A target exactly ring_held bytes ahead still counts: dropping everything leaves the ring
    // empty with the file already at the right place.
    if (m->ring_file_pos <= position && position - m->ring_file_pos <= m->ring_held) {
        drop_from_ring(m, position - m->ring_file_pos);
    } else {
        empty_ring(m);
        movie_file_seek_start(m->file_handle, static_cast<int32_t>(position));
        align_ring(m, position);
    }
    m->ring_file_pos = position;
    read_current_frame(m);
}

void clear_frame(Movie* m) {
    std::fill(std::begin(m->audio_chunk), std::end(m->audio_chunk), nullptr);
    std::fill(std::begin(m->audio_chunk_end), std::end(m->audio_chunk_end), nullptr);
    m->frame_video = m->frame_end = nullptr;
    m->new_palette = 0;
}

// Splits the current frame into its chunks; a frame whose chunks do not fit it is marked
// damaged and nothing of it is used.
void split_frame(Movie* m) {
    const uint8_t type = m->frame_types[m->current_frame];
    const uint8_t* p = m->frame_data;
    const uint8_t* end = m->frame_data + m->frame_sizes[m->current_frame];
    const uint8_t* palette_end = nullptr;
    if (type & 1) {
        const uint32_t length = p < end ? 4u * *p : 0;
        if (length == 0 || length > static_cast<uint64_t>(end - p)) {
            m->frame_damaged = 1;
            return;
        }
        palette_end = p + length;
        p = palette_end;
    }
    for (uint32_t t = 0; t < kMovieTracks; ++t) {
        if (!(type & 2u << t)) continue;
        uint32_t length = 0;
        if (end - p >= 4) std::memcpy(&length, p, 4);
        if (length < 4 || length > static_cast<uint64_t>(end - p)) {
            m->frame_damaged = 1;
            return;
        }
        m->audio_chunk[t] = const_cast<uint8_t*>(p);
        m->audio_chunk_end[t] = const_cast<uint8_t*>(p + length);
        p += length;
    }
    m->frame_video = const_cast<uint8_t*>(p);
    m->frame_end = const_cast<uint8_t*>(end);
    // The palette is changed only after the chunks have been checked, so a damaged frame leaves
    // current_palette as it was.
    if (type & 1) {
        apply_movie_palette(m->current_palette, m->frame_data + 1, palette_end);
        m->new_palette = m->palette_frame != static_cast<int32_t>(m->current_frame) ? 1 : 0;
    }
}

// Expects frame 0 just loaded or current_frame just advanced, and brings an index past the end
// back into the loop. Ten frames play 0 to 9, then 0 again; with a ring frame, 0 to 9, 10, then 1
// to 10.
void parse_frame(Movie* m) {
    m->late = 0;
    m->frame_damaged = 0;
    clear_frame(m);
    if (m->header.frames == 0) return;  // nothing to show
    if (m->current_frame >= m->header.frames) {
        if (!(m->header.flags & MOVIE_RING_FRAME)) {
            m->current_frame = 0;
            seek_frame(m);
        } else if (m->current_frame == m->header.frames) {
            // movie_next_frame loads only frames below header.frames, so the ring frame is read
            // here; in whole mode frame_data already points at it.
            if (!m->whole()) read_current_frame(m);
        } else {
            m->current_frame = 1;
            seek_frame(m);
        }
    }
    split_frame(m);
    if (m->frame_damaged) {
        clear_frame(m);
        report_movie_problem(m, "frame %u is damaged and is skipped", m->current_frame);
    }
}

// The granule must be a power of two. With 4096, 5000 becomes 8192, and values near the 32-bit
// limit stop at the last multiple that fits.
uint32_t round_up(uint64_t value, uint32_t granule) {
    return static_cast<uint32_t>(
        std::min<uint64_t>((value + granule - 1) / granule * granule, UINT32_MAX & ~(granule - 1)));
}

struct FrameStatistics {
    uint64_t total = 0;
    uint32_t largest = 0;
    uint64_t highest_rate = 0;  // the most bytes one second of frames takes
};

FrameStatistics frame_statistics(const Movie* m) {
    FrameStatistics s;
    const uint32_t n = m->table_entries();
    for (uint32_t k = 0; k < n; ++k) {
        s.total += m->frame_sizes[k];
        s.largest = std::max(s.largest, m->frame_sizes[k]);
    }
    const uint32_t fps = std::max<uint32_t>(1, m->frame_time ? 100000 / m->frame_time : 100000);
    const uint32_t last = n > 0 ? n - 1 : 0;
    if (last < fps) {
        s.highest_rate = s.total;
        return s;
    }
    // The first frame's window does not count: it holds the opening picture.
    uint64_t window = 0;
    for (uint32_t k = 1; k <= fps && k < n; ++k) window += m->frame_sizes[k];
    // A frame time of 6667 gives 14 frames a second, so the window starts as frames 1 to 14;
    // adding frame 15 and taking off frame 1 moves it to 2 to 15.
    for (uint32_t start = 1; start + fps <= last; ++start) {
        s.highest_rate = std::max(s.highest_rate, window);
        window += m->frame_sizes[start + fps];
        window -= m->frame_sizes[start];
    }
    return s;
}

// A file that ends before its frames do plays what it holds: the frame the end cuts keeps the
// part that was read, and the frames behind it are dropped (the ring frame with them).
bool keep_frames_in_file(Movie* m, uint64_t file_size) {
    const uint32_t n = m->table_entries();
    uint64_t offset = m->first_frame_offset;
    uint32_t kept = 0;
    bool cut_inside = false;
    // With frames from offset 1000 on, a 5000-byte file and two sizes of 3000, frame 1 is cut to
    // 1000 bytes. The kept sizes then fit inside the file, so later 32-bit totals and offsets hold
    // them.
    for (; kept < n && !cut_inside; ++kept) {
        uint32_t& size = m->frame_sizes[kept];
        if (offset >= file_size && size > 0) break;
        if (size > file_size - offset) {
            size = static_cast<uint32_t>(file_size - offset);
            cut_inside = true;
        }
        offset += size;
    }
    if (kept == n && !cut_inside) return true;
    if (kept == 0) {
        report_movie_problem(m, "the file ends before its first frame");
        return false;
    }
    if (cut_inside) {
        report_movie_problem(
            m, "the file ends inside frame %u of %u; it is shown as far as it goes", kept - 1, n);
    } else {
        report_movie_problem(m, "the file ends before frame %u of %u", kept, n);
    }
    // When the cut falls inside the ring frame, kept is one above header.frames and the ring frame
    // stays.
    if (kept <= m->header.frames) {
        m->header.frames = kept;
        m->header.flags &= ~MOVIE_RING_FRAME;
    }
    return true;
}

bool read_tables(Movie* m, uint64_t file_size) {
    const uint32_t n = m->table_entries();
    auto* block = static_cast<uint8_t*>(movie_alloc(5 * n + 4));
    if (!block) return false;
    // Stored before the reads so that movie_close frees the block if one fails. The type bytes
    // share it and are not freed on their own.
    m->frame_sizes = reinterpret_cast<uint32_t*>(block);
    m->frame_types = block + 4 * n;
    if (movie_read(m, block, 4 * n) != 4 * n || movie_read(m, m->frame_types, n) != n) {
        report_movie_problem(m, "its frame tables cannot be read");
        return false;
    }
    // Needs the stored entry count, which keep_frames_in_file may lower next.
    m->first_frame_offset =
        static_cast<uint32_t>(sizeof(MovieHeader) + 5 * n + m->header.trees_size);
    return keep_frames_in_file(m, file_size);
}

bool read_trees(Movie* m) {
    const uint32_t size = movie_trees_size(m->header.tree_storage);
    void* area = movie_alloc(size);
    if (!area) return false;
    m->work_area = place_movie_trees(area, m->header.tree_storage);
    const uint32_t section_size = m->header.trees_size;
    auto* section = static_cast<uint8_t*>(movie_alloc(section_size + kFrameBufferSlack));
    if (!section) return false;
    const char* why = "its trees cannot be read";
    const bool ok = movie_read(m, section, section_size) == section_size &&
                    read_movie_trees(section, section_size, *m->work_area, &why);
    movie_free(section);
    if (!ok) report_movie_problem(m, "%s", why);
    return ok;
}

// Chooses between reading the whole frame section now and streaming it through a ring, and
// allocates the buffers for it.
bool set_up_reading(Movie* m, uint32_t read_ahead) {
    const FrameStatistics s = frame_statistics(m);
    uint64_t r = read_ahead;
    if (read_ahead == kMovieDefaultReadAhead) {
        r = m->frame_time ? s.highest_rate : kSmallestReadAhead;
        r = std::max<uint64_t>(std::min<uint64_t>(r, s.total / 4), kSmallestReadAhead);
    }
    r = std::max(round_up(r, kFilePiece), kSmallestReadRing);
    // With the default read-ahead, 15000 bytes of frames are read whole, as 12000 is below the
    // smallest r of 12288; 100000 bytes are streamed, as 80000 exceeds the largest possible r of
    // 28672.
    if (s.total * 4 / 5 <= r) {
        m->open_flags |= MOVIE_OPEN_WHOLE;
        m->frame_buffer_size = static_cast<uint32_t>(s.total);
    } else {
        m->ring_size = static_cast<uint32_t>(r);
        m->frame_buffer_size = s.largest;
        m->ring_start = static_cast<uint8_t*>(movie_alloc(m->ring_size + kFilePiece));
        if (!m->ring_start) return false;
        empty_ring(m);
    }
    m->frame_buffer = static_cast<uint8_t*>(movie_alloc(m->frame_buffer_size + kFrameBufferSlack));
    if (!m->frame_buffer) return false;
    std::memset(m->frame_buffer + m->frame_buffer_size, 0, kFrameBufferSlack);
    m->ring_file_pos = m->first_frame_offset;
    if (m->whole()) {
        const uint32_t got = movie_read(m, m->frame_buffer, m->frame_buffer_size);
        std::memset(m->frame_buffer + got, 0, m->frame_buffer_size - got);
        movie_file_close(m->file_handle);
        m->file_handle = -1;
        m->frame_data = m->frame_buffer;
    } else {
        align_ring(m, m->first_frame_offset);
        if (m->table_entries() > 0) read_current_frame(m);
    }
    return true;
}

void open_tracks(Movie* m, uint32_t flags) {
    // Moves the track bits down to bit 0: 0xA000 gives 5, tracks 0 and 2. Only tracks that do open
    // get their bit in open_flags.
    const uint32_t wanted = (flags & MOVIE_OPEN_ALL_TRACKS) / MOVIE_OPEN_TRACK_0;
    for (uint32_t t = 0; t < kMovieTracks; ++t) {
        if (wanted >> t & 1 && movie_open_sound_track(m, t))
            m->open_flags |= MOVIE_OPEN_TRACK_0 << t;
    }
}

// Doubles the height, say 200 to 400, when exactly one of the two bits is set; with both, the
// height stays and neither display flag is raised.
void set_display_mode(Movie* m) {
    const uint32_t mode = m->header.flags & (MOVIE_INTERLACED | MOVIE_ROW_DOUBLED);
    if (mode == MOVIE_INTERLACED) m->open_flags |= MOVIE_OPEN_Y_INTERLACE;
    if (mode == MOVIE_ROW_DOUBLED) m->open_flags |= MOVIE_OPEN_Y_DOUBLE;
    if (mode == MOVIE_INTERLACED || mode == MOVIE_ROW_DOUBLED) m->header.height *= 2;
}

// Works at any stage after the file open was tried: Movie{} has nulled the pointers, so
// movie_close frees just what was reached.
Movie* refuse(Movie* movie) {
    movie_close(movie);
    return nullptr;
}

}  // namespace

Movie* movie_open(uint32_t read_ahead, uint32_t flags, const char* name) {
    start_movie_timer();
    void* block = movie_alloc(sizeof(Movie));
    if (!block) {
        stop_movie_timer();
        return nullptr;
    }
    Movie* m = new (block) Movie{};
    std::snprintf(m->name, sizeof m->name, "%s", name);
    m->pacing_track = -1;
    m->palette_frame = -1;
    m->next_deadline = kMovieNoDeadline;
    m->file_handle = movie_file_open(name);
    if (m->file_handle < 0) return refuse(m);
    const uint32_t file_size = movie_file_seek_end(m->file_handle, 0);
    movie_file_seek_start(m->file_handle, 0);
    if (movie_read(m, reinterpret_cast<uint8_t*>(&m->header), sizeof m->header) !=
            sizeof m->header ||
        std::memcmp(m->header.signature, "SMK2", 4) != 0) {
        report_movie_problem(m, "it is not a movie");
        return refuse(m);
    }
    if (file_size == kMovieSeekFailed || !header_is_sane(m, file_size)) return refuse(m);
    m->frame_time = frame_time_of(m->header.rate);
    if (!read_tables(m, file_size) || !read_trees(m) || !set_up_reading(m, read_ahead)) {
        return refuse(m);
    }
    parse_frame(m);
    open_tracks(m, flags);
    set_display_mode(m);
    return m;
}

void movie_next_frame(Movie* m) {
    if (!m) return;
    movie_service_sound();
    if (m->header.frames > 0) {
        // Steps over the old frame in the whole copy; in streaming, read_current_frame sets
        // frame_data back to the buffer's start. An index at or past header.frames is left to
        // parse_frame.
        m->frame_data += m->frame_sizes[m->current_frame];
        ++m->current_frame;
        if (m->current_frame < m->header.frames && !m->whole()) read_current_frame(m);
    }
    parse_frame(m);
    movie_service_sound();
}

void movie_close(Movie* m) {
    if (!m) return;
    movie_close_sound_tracks(m);
    if (m->file_handle >= 0) movie_file_close(m->file_handle);
    // The frame type bytes go with frame_sizes. The Movie itself was built by placement new, so
    // its destructor is called by hand before its block is freed.
    void* blocks[] = {m->output, m->work_area, m->frame_sizes, m->frame_buffer, m->ring_start};
    for (void* b : blocks)
        if (b) movie_free(b);
    m->~Movie();
    movie_free(m);
    stop_movie_timer();
}

// Gives held bytes first, then whole pieces straight to the destination, and the rest through the
// ring. With an empty ring, 10000 bytes come as 8192 direct and 1808 from a fresh 4096-byte piece,
// leaving 2288 held. The result falls short of size when the file ends early.
uint32_t movie_read(Movie* m, uint8_t* destination, uint32_t size) {
    if (!m->ring_start) return movie_file_read(m->file_handle, destination, size);
    uint32_t delivered = 0;
    for (;;) {
        while (size > 0 && m->ring_held > 0) {
            const uint32_t n =
                std::min({static_cast<uint32_t>(m->ring_end - m->ring_read), size, m->ring_held});
            std::memcpy(destination, m->ring_read, n);
            destination += n;
            delivered += n;
            size -= n;
            drop_from_ring(m, n);
        }
        while (size > kFilePiece) {
            const uint32_t ask = std::min(kLargestDirectRead, size & ~(kFilePiece - 1));
            const uint32_t got = movie_file_read(m->file_handle, destination, ask);
            destination += got;
            delivered += got;
            size -= got;
            m->ring_file_pos += got;
            if (got < ask) return delivered;
        }
        if (size == 0) return delivered;
        // Reached only with nothing held, so the reset loses no bytes; ring_file_pos already names
        // the first byte of the new piece.
        empty_ring(m);
        const uint32_t got = movie_file_read(m->file_handle, m->ring_start, kFilePiece);
        m->ring_held = got;
        m->ring_write = m->ring_start + got;
        if (got == 0) return delivered;
    }
}

uint32_t movie_fill_read_ahead(Movie* m) {
    if (!m->ring_start || m->current_frame >= m->header.frames ||
        m->ring_size - m->ring_held < kFilePiece) {
        return 0;
    }
    const uint32_t got = movie_file_read(m->file_handle, m->ring_write, kFilePiece);
    m->ring_held += got;
    m->ring_write += got;
    // In a ring of 8192, a fill at offset 7288 ends at 11384: ring_end moves out to there and
    // writing goes on at the start. drop_from_ring puts ring_end back when the reader wraps.
    if (m->ring_write > m->ring_end) {
        m->ring_end = m->ring_write;
        m->ring_write = m->ring_start;
    }
    return got;
}
