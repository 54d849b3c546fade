// The movie file's header and the record of one open movie.
//
// File layout (little-endian; n = frames, plus 1 with a ring frame): the 104-byte header, n
// frame sizes (u32), n frame type bytes (bit 0 palette chunk, bit t + 1 audio chunk of track
// t), the tree section, then the frames. A frame holds its palette chunk (a length byte in
// units of 4 bytes, counted from itself, then palette commands), one audio chunk per flagged
// track (a u32 length counting itself, then the data) and its video data.
#pragma once

#include <cstddef>
#include <cstdint>

struct MovieTrees;
struct MovieTrack;
struct MovieOutput;

inline constexpr uint32_t kMovieTracks = 7;
inline constexpr uint32_t kMoviePaletteBytes = 768;

#pragma pack(push, 1)
struct MovieHeader {
    char signature[4];  // "SMK2"
    uint32_t width;     // a multiple of 4
    uint32_t height;    // as stored; doubled at open for interlaced and row-doubled movies
    uint32_t frames;
    int32_t rate;  // > 0 ms a frame; < 0 minus the frame time in 10 us; 0 no frame time
    uint32_t flags;
    uint32_t largest_audio[kMovieTracks];  // largest unpacked chunk per track
    uint32_t trees_size;
    uint32_t tree_storage[4];  // masks, colour pairs, full-block pairs, block types
    uint32_t audio_rate[kMovieTracks];
    uint32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(MovieHeader) == 104);
static_assert(offsetof(MovieHeader, rate) == 16);
static_assert(offsetof(MovieHeader, largest_audio) == 24);
static_assert(offsetof(MovieHeader, trees_size) == 52);
static_assert(offsetof(MovieHeader, tree_storage) == 56);
static_assert(offsetof(MovieHeader, audio_rate) == 72);

enum MovieHeaderFlag : uint32_t {
    MOVIE_RING_FRAME = 0x1,
    MOVIE_INTERLACED = 0x2,
    MOVIE_ROW_DOUBLED = 0x4,
};

// The rate word of an audio track.
inline constexpr uint32_t kMovieAudioRateMask = 0xFFFFFF;
inline constexpr uint32_t kMovieAudioStereo = 1u << 28;
inline constexpr uint32_t kMovieAudio16Bit = 1u << 29;
inline constexpr uint32_t kMovieAudioPresent = 1u << 30;
inline constexpr uint32_t kMovieAudioCompressed = 1u << 31;

enum MovieOpenFlag : uint32_t {
    MOVIE_OPEN_WHOLE = 0x00200,    // the whole frame section is in memory, the file closed
    MOVIE_OPEN_TRACK_0 = 0x02000,  // << t: open audio track t
    MOVIE_OPEN_ALL_TRACKS = 0xFE000,
    MOVIE_OPEN_Y_INTERLACE = 0x100000,  // shown interlaced
    MOVIE_OPEN_Y_DOUBLE = 0x200000,     // shown row-doubled
};

inline constexpr uint32_t kMovieNoDeadline = UINT32_MAX;

struct Movie {
    MovieHeader header;
    char name[96];         // for messages
    uint32_t reported;     // a problem was reported: later ones are not
    uint32_t new_palette;  // the current frame brought a palette not yet reported
    uint8_t current_palette[kMoviePaletteBytes];
    uint32_t current_frame;
    uint32_t open_flags;
    uint32_t output_x, output_y;
    int32_t file_handle;  // -1 in whole mode
    uint32_t frame_buffer_size;
    MovieTrees* work_area;
    MovieOutput* output;
    uint32_t first_frame_offset;
    uint8_t* frame_buffer;  // frame_buffer_size + 8 bytes
    uint8_t* frame_data;    // the current frame
    uint8_t* frame_end;
    int32_t palette_frame;
    uint32_t* frame_sizes;  // n entries, and behind them
    uint8_t* frame_types;   // n entries, in the same block
    uint8_t* audio_chunk[kMovieTracks];
    uint8_t* audio_chunk_end[kMovieTracks];
    uint8_t* frame_video;
    uint32_t frame_damaged;  // the current frame's chunks do not fit it: nothing is decoded
    uint32_t late;
    uint32_t next_deadline;  // 10-microsecond units
    uint32_t frame_time;     // 10-microsecond units
    MovieTrack* tracks[kMovieTracks];
    int32_t pacing_track;
    uint32_t audio_wait;
    // The read-ahead ring: R + 4096 bytes, the slack taking the overhang of the last read.
    uint8_t* ring_start;
    uint8_t* ring_end;  // where reading wraps
    uint8_t* ring_read;
    uint8_t* ring_write;
    uint32_t ring_held;
    uint32_t ring_size;
    uint32_t ring_file_pos;  // file position of the byte at ring_read

    uint32_t table_entries() const { return header.frames + (header.flags & MOVIE_RING_FRAME); }
    bool whole() const { return open_flags & MOVIE_OPEN_WHOLE; }
};
