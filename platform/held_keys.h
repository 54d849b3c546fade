// The keys a host's keyboard holds down, kept so that none sticks in the game when the window
// loses the keyboard or the host lets go of it. Every press and release goes on to the
// keyboard controller.
#pragma once

#include <cstdint>
#include <set>

class HeldKeys {
  public:
    // A press, or a repeat of a held key: the make code goes out again.
    void press(uint16_t key_code);
    // A release of a held key; one that is not held sends nothing.
    void release(uint16_t key_code);
    // Sends the break code of every key held when called. Each break raises the keyboard
    // interrupt, whose handler may pump the host and so press or release keys meanwhile: the
    // keys are taken out of the set before any break goes, so that those changes touch only
    // the set and the loop always ends. A key pressed again meanwhile stays held.
    void release_all();
    bool held(uint16_t key_code) const { return keys_.count(key_code) != 0; }
    bool empty() const { return keys_.empty(); }

  private:
    std::set<uint16_t> keys_;
};
