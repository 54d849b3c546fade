// A movie's audio: each frame's chunk of every open track is decoded (or copied, for plain
// tracks) into the track's ring of one second plus two frames, from which a sound binding
// hands it to the sound kit. The binding also gives the audio clock, the bytes of a track
// played so far, by which the video is paced. Without a binding no track opens and the
// movie plays silently, paced by the movie timer.
//
// A compressed chunk holds its unpacked size (u32), then bits: data present, stereo, 16-bit;
// per delta tree a bit and an 8-bit tree (one tree for 8-bit mono, two for 16-bit mono or
// 8-bit stereo, four for 16-bit stereo); the first sample (second channel first, high byte
// first); then per further sample one delta per tree. 16-bit deltas add as a 16-bit sum.
#pragma once

#include <cstdint>

#include "audio/movie/movie_record.h"

struct KitSample;

struct MovieTrack {
    uint8_t* buffer_start;  // the ring of decoded audio
    uint8_t* buffer_end;
    uint8_t* buffer_read;   // next byte to hand to the sound kit
    uint8_t* buffer_write;  // next byte to decode into
    uint32_t buffer_held;
    uint32_t buffer_size;
    uint32_t bytes_per_second;
    uint32_t frame_bytes_x128;  // audio bytes per video frame, x 128
    uint32_t expected_x128;     // bytes that should have played by now (pacing track), x 128
    uint32_t skip_at_x128;      // played beyond this, a frame's video is skipped
    uint32_t decoded_bytes;
    uint32_t sample_rate;
    uint32_t sixteen_bit, stereo, compressed;
    uint32_t no_data;  // this frame had no chunk for the track
    MovieTrack* next;  // the program's open tracks
    // What the sound kit's binding keeps: the sample handle fed from two half buffers in
    // turn, and the bytes played before the clock time its current run of playing began.
    KitSample* sample;
    uint8_t* half_buffers[2];
    uint32_t half_size;
    uint32_t min_half_size;
    uint32_t played_bytes;
    uint32_t loaded_bytes;  // handed to the kit since base_time
    uint32_t base_time;     // ms; 0 = not playing yet
};

// How the decoder's audio reaches the sound kit; all null until a binding is made.
struct MovieSoundBinding {
    bool (*open)(uint32_t open_flags, MovieTrack* track);
    void (*close)(MovieTrack* track);
    uint32_t (*position)(MovieTrack* track);  // bytes played
    void (*restart)(MovieTrack* track);       // back to nothing played
    void (*service)();                        // hands decoded audio to the kit
};

extern MovieSoundBinding movie_sound_binding;
extern MovieTrack* movie_track_list;  // newest first
extern uint32_t open_movie_tracks;

// Opens track t of the movie; false when it is absent, unbound or out of memory.
bool movie_open_sound_track(Movie* movie, uint32_t t);
// Closes every open track of the movie and frees what they hold.
void movie_close_sound_tracks(Movie* movie);
// Decodes the current frame's chunks of the open tracks into their rings.
void movie_decode_frame_audio(Movie* movie);
// Calls the binding's service while any movie track is open.
void movie_service_sound();
// Back to the start of the sound, for a seek to the first frame.
void movie_restart_sound_tracks(Movie* movie);

enum class MovieAudioResult { decoded, no_data, damaged };

// Decodes a compressed chunk's bit stream into `size` bytes at `write` in the ring
// [start, end), wrapping. A chunk whose data-present bit is 0, or whose trees are damaged,
// writes nothing.
MovieAudioResult decode_movie_audio(const uint8_t* stream, const uint8_t* stream_end, uint32_t size,
                                    uint8_t* start, uint8_t* end, uint8_t* write);
