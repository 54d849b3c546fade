// What the movie decoder's tests share: movie memory from the host heap (every block
// accounted for, so that a test can see that a movie gave back all it took), a game folder to
// write movies into, and decoding a whole movie into pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/movie/movie_alloc.h"
#include "audio/movie/movie_audio.h"
#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_stream.h"
#include "platform/clock.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/movie_file_builder.h"
#include "tests/gfx/game_folder.h"

// Movie memory from the heap, each block exactly as large as asked, so that the address
// sanitizer sees any read or write outside one.
class CountedMovieMemory {
  public:
    CountedMovieMemory() {
        blocks().clear();
        set_movie_alloc_hook(allocate);
        set_movie_free_hook(release);
    }
    ~CountedMovieMemory() {
        for (auto& [block, size] : blocks()) std::free(block);
        blocks().clear();
    }
    static size_t outstanding() { return blocks().size(); }
    // Fails every allocation from the n-th on (0 = none fails).
    static void fail_from(int n) { fail_at() = n, count() = 0; }

  private:
    static std::map<void*, uint32_t>& blocks() {
        static std::map<void*, uint32_t> b;
        return b;
    }
    static int& fail_at() {
        static int n = 0;
        return n;
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    static void* allocate(uint32_t size) {
        if (fail_at() > 0 && ++count() >= fail_at()) return nullptr;
        void* block = std::malloc(size);
        // Movie memory is not cleared: make that visible.
        std::memset(block, 0xA5, size);
        blocks()[block] = size;
        return block;
    }
    static void release(void* block) {
        EXPECT_EQ(blocks().erase(block), 1u) << "a block freed twice or never allocated";
        std::free(block);
    }
};

// A sound binding that plays nothing: it takes every decoded byte out of the tracks' rings
// when serviced (unless held back), and reports as played what the test says.
class FakeMovieSound {
  public:
    FakeMovieSound() {
        state() = State{};
        movie_sound_binding = {open, close, position, restart, service};
    }
    ~FakeMovieSound() {
        movie_sound_binding = {};
        state() = State{};
    }
    // Keyed by track: clear it before another movie opens, whose tracks may take the same
    // addresses.
    static std::map<const MovieTrack*, fixtures::Bytes>& taken() { return state().taken; }
    static void set_played(uint32_t bytes) { state().played = bytes; }
    static void hold_back(bool on) { state().hold = on; }
    static int restarts() { return state().restarts; }

  private:
    struct State {
        std::map<const MovieTrack*, fixtures::Bytes> taken;
        uint32_t played = 0;
        bool hold = false;
        int restarts = 0;
    };
    static State& state() {
        static State s;
        return s;
    }
    static bool open(uint32_t, MovieTrack*) { return true; }
    static void close(MovieTrack*) {}
    static uint32_t position(MovieTrack*) { return state().played; }
    static void restart(MovieTrack*) { ++state().restarts; }
    static void service() {
        if (state().hold) return;
        for (MovieTrack* t = movie_track_list; t; t = t->next) {
            fixtures::Bytes& out = state().taken[t];
            for (; t->buffer_held > 0; --t->buffer_held) {
                out.push_back(*t->buffer_read++);
                if (t->buffer_read == t->buffer_end) t->buffer_read = t->buffer_start;
            }
        }
    }
};

class MovieTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CountedMovieMemory::fail_from(0);
        clock_use_virtual(true);
    }
    void TearDown() override {
        EXPECT_EQ(CountedMovieMemory::outstanding(), 0u) << "movie memory left allocated";
        clock_use_virtual(false);
    }

    std::string write_movie(const fixtures::Bytes& file, const std::string& name = "m.smk") {
        fixtures::write_file_bytes(folder.path() / name, file);
        return name;
    }

    // Decodes every frame (and `extra` frames past the end) into a surface of the movie's
    // own size; the pictures as decoded, rows as displayed.
    std::vector<fixtures::Bytes> decode_all(const std::string& name, uint32_t extra = 0,
                                            uint32_t read_ahead = kMovieDefaultReadAhead,
                                            std::vector<fixtures::Bytes>* palettes = nullptr) {
        std::vector<fixtures::Bytes> pictures;
        Movie* movie = movie_open(read_ahead, 0, name.c_str());
        if (!movie) return pictures;
        const uint32_t w = movie->header.width, h = movie->header.height;
        fixtures::Bytes surface(static_cast<size_t>(w) * h, 0);
        EXPECT_TRUE(movie_set_buffer(surface.data(), h, w, 0, 0, movie));
        for (uint32_t k = 0; k < movie->header.frames + extra; ++k) {
            movie_do_frame(movie);
            pictures.push_back(surface);
            if (palettes) {
                palettes->emplace_back(movie->current_palette,
                                       movie->current_palette + kMoviePaletteBytes);
            }
            movie_next_frame(movie);
        }
        movie_close(movie);
        return pictures;
    }

    CountedMovieMemory memory;
    GameFolder folder;
};
