// A back buffer of the test's own in place of the game's: the screen's globals are kept while
// it lives and put back when it goes, so later tests find the screen they left.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/screen_state.h"

class ScratchScreen {
  public:
    ScratchScreen()
        : pixels_(kBackBufferBytes, 0),
          buffer_(back_buffer),
          screen_(physical_screen),
          mode_(screen_mode),
          size_{screen_width, screen_height, buffer_width, buffer_height},
          window_(draw_window) {
        back_buffer = pixels_.data();
        physical_screen = nullptr;  // nothing to show it on: frames stay in the buffer
    }
    ~ScratchScreen() {
        back_buffer = buffer_;
        physical_screen = screen_;
        screen_mode = mode_;
        screen_width = size_[0], screen_height = size_[1];
        buffer_width = size_[2], buffer_height = size_[3];
        draw_window = window_;
    }
    ScratchScreen(const ScratchScreen&) = delete;
    ScratchScreen& operator=(const ScratchScreen&) = delete;

    // The whole buffer as a screen of the mode and size.
    void use(uint16_t mode, int32_t width, int32_t height) {
        screen_mode = mode;
        screen_width = buffer_width = width;
        screen_height = buffer_height = height;
        draw_window = {0, 0, width, height, back_buffer};
    }
    std::vector<uint8_t>& pixels() { return pixels_; }

  private:
    std::vector<uint8_t> pixels_;
    uint8_t* buffer_;
    uint8_t* screen_;
    uint16_t mode_;
    int32_t size_[4];
    DrawWindow window_;
};
