// The chunks of an FLI frame, decoded into a picture whose rows are its width apart:
//   BRUN (15)  a whole picture of byte runs; LC (12) byte changes line by line; SS2 (7) word
//   changes with line skips; BLACK (13) all zero; COPY (16) the picture as it is.
// Colour chunks (4, 11) leave the picture alone (animations show in the game's palette); other
// chunks are passed over. Every read stays inside the chunk and every write inside the picture.
#pragma once

#include <cstdint>

struct FliPicture {
    uint8_t* pixels;  // width x height bytes
    uint32_t width, height;
};

struct FliFrameResult {
    bool colour = false;   // the frame held a colour chunk
    bool damaged = false;  // a chunk's size did not fit the frame; the rest was left out
};

// Decodes `chunk_count` chunks from the frame data after the frame's 16-byte header: `size`
// bytes, of which the first `read` are there (a file that ends inside the frame). A chunk that
// the end of the reading cuts is decoded as far as it goes.
FliFrameResult decode_fli_chunks(const uint8_t* data, uint32_t size, uint32_t read,
                                 uint32_t chunk_count, const FliPicture& picture);
