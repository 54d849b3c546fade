// The host keyboard's held keys: letting them all go ends however the keyboard interrupt's
// handler answers, and afterwards the game's keys and the held set agree.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/held_keys.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"
#include "tests/platform/input_machine.h"

namespace {

// kUp carries the 0x80 that take_byte adds for a byte after the E0 prefix, so it is 200; the
// others come unprefixed.
constexpr uint16_t kA = 30, kS = 31, kD = 32, kZ = 44, kUp = 0x80 | 72;

class HeldKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_input_machine();
        // The game's handler takes each byte; a reaction stands for what a pump inside it
        // brings from the host meanwhile.
        set_interrupt_vector(irq_vector(kKeyboardIrq), [this] {
            const uint8_t byte = port_in8(kKeyboardDataPort);
            take_byte(byte);
        });
    }
    void TearDown() override { stop_input_machine(); }

    void take_byte(uint8_t byte) {
        // The prefix comes as a byte of its own, so prefixed_ carries it to the next call. Letting
        // Up go sends E0, then 72 with the break bit: masked to 72 and joined with 0x80, that is
        // 200, kUp.
        if (byte == kScanPrefixE0) {
            prefixed_ = true;
            return;
        }
        const uint16_t key = static_cast<uint16_t>((byte & 0x7F) | (prefixed_ ? 0x80 : 0));
        prefixed_ = false;
        const bool make = !(byte & kScanBreakBit);
        game_down_[key] = make;
        if (!make) ++breaks_[key];
        // The reaction runs last because it may press or release keys itself: the bytes this
        // brings must find the present one recorded and the prefix cleared.
        if (reaction_) reaction_(key, make);
    }

    HeldKeys keys_;
    std::function<void(uint16_t key, bool make)> reaction_;
    std::map<uint16_t, bool> game_down_;
    std::map<uint16_t, int> breaks_;
    bool prefixed_ = false;
};

TEST_F(HeldKeysTest, LettingEveryKeyGoEndsAndLeavesTheGameAndTheSetAgreeing) {
    struct Case {
        const char* name;
        // What the host delivers while the break of `during` is handled.
        std::function<void(HeldKeys&, uint16_t during)> meanwhile;
        std::set<uint16_t> held_after;
    };
    const std::vector<Case> cases = {
        {"nothing happens meanwhile", nullptr, {}},
        {"the key let go repeats",
         [](HeldKeys& k, uint16_t during) {
             if (during == kS) k.press(kS);
         },
         {kS}},
        {"a new key goes down",
         [](HeldKeys& k, uint16_t during) {
             if (during == kA) k.press(kZ);
         },
         {kZ}},
        {"a held key is let go by its own event",
         [](HeldKeys& k, uint16_t during) {
             // Whichever of A and D release_all takes first, D may send one break only; a second
             // one after this release would exceed the limit on breaks_ below.
             if (during == kA) k.release(kD);
         },
         {}},
        {"every key let go comes back at once",
         [](HeldKeys& k, uint16_t during) { k.press(during); },
         {kA, kS, kD, kUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys_ = HeldKeys();
        game_down_.clear();
        breaks_.clear();
        reaction_ = nullptr;
        for (uint16_t key : {kA, kS, kD, kUp}) keys_.press(key);
        // Answering breaks alone keeps a press made here from setting off another. The lambda
        // refers to c, so it is cleared before the case ends.
        reaction_ = [this, &c](uint16_t key, bool make) {
            if (!make && c.meanwhile) c.meanwhile(keys_, key);
        };
        keys_.release_all();
        reaction_ = nullptr;
        for (uint16_t key : {kA, kS, kD, kZ, kUp}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(keys_.held(key), c.held_after.count(key) == 1);
            EXPECT_EQ(game_down_[key], keys_.held(key));
            // A key that came back is not let go again: sending breaks until nothing is held would
            // not end in the last case, where each break brings a press.
            EXPECT_LE(breaks_[key], 1);
        }
    }
}

TEST_F(HeldKeysTest, OnlyAHeldKeySendsABreak) {
    keys_.press(kA);
    // S was not pressed, so its release must leave no entry in breaks_, which is why count is
    // asked below: indexing would add one.
    keys_.release(kS);
    keys_.release(kA);
    keys_.release(kA);
    EXPECT_EQ(breaks_[kA], 1);
    EXPECT_EQ(breaks_.count(kS), 0u);
    EXPECT_TRUE(keys_.empty());
}

}  // namespace
