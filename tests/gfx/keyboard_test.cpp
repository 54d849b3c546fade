/*
 * Feeds raw scan bytes and key presses through an emulated keyboard controller and checks what the
 * game's side makes of them. KeyboardTest installs the interrupt handler, which turns the bytes
 * into entries of key_table and a queue of make codes; BiosKeyboardTest leaves the keys to the
 * BIOS and polls for one keystroke at a time. Both use the global key_table, so each SetUp refills
 * it before a test starts.
 */
#include "gfx/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bios_keyboard.h"
#include "platform/interrupt_controller.h"
#include "platform/keyboard_controller.h"
#include "tests/platform/input_machine.h"

namespace {

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = &start_input_machine();
        std::memset(key_table, 0xEE, sizeof key_table);  // the handler must clear 0..255
        key_extended = 0;
        last_scan_byte = 0;
        clear_key_queue();
        install_keyboard_handler();
    }
    void TearDown() override {
        remove_keyboard_handler();
        stop_input_machine();
    }
    static void send(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) keyboard_controller_send(b);
    }
    TestHost* host_ = nullptr;
};

struct ScriptCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int, uint8_t>> entries;  // table index, expected value
    uint8_t last_byte;
    uint8_t last_modifiers;
    std::vector<int32_t> queued;
};

// A held key's entry is 1 plus the modifiers down at the time: 0x10 for shift, 0x20 for ctrl, 0x40
// for alt, so A under shift reads 0x11. A code after 0xE0 goes 128 entries higher, which keeps
// cursor up (72 + 128 = 200) apart from keypad 8 at 72, and it is not queued. Releases are not
// queued either, while repeats are. The fake shift bytes leave both entries clear and 0x80 as the
// last byte.
TEST_F(KeyboardTest, ScanCodeScriptsSetTheTableAndQueue) {
    const std::vector<ScriptCase> cases = {
        {"shift then A", {0x2A, 0x1E}, {{42, 0x11}, {30, 0x11}}, 0x1E, 0x10, {42, 30}},
        {"A released", {0x2A, 0x1E, 0x9E}, {{42, 0x11}, {30, 0}}, 0x9E, 0x10, {42, 30}},
        {"cursor up", {0xE0, 0x48}, {{200, 1}, {72, 0}}, 0x48, 0, {}},
        {"cursor up released", {0xE0, 0x48, 0xE0, 0xC8}, {{200, 0}}, 0xC8, 0, {}},
        {"fake shift around a grey key",
         {0xE0, 0x2A, 0xE0, 0xAA},
         {{42, 0}, {170, 0}},
         0x80,
         0,
         {}},
        {"right ctrl and C", {0xE0, 0x1D, 0x2E}, {{157, 0x21}, {46, 0x21}}, 0x2E, 0x20, {46}},
        {"left alt, right alt released",
         {0x38, 0xE0, 0x38, 0xE0, 0xB8},
         {{56, 0x41}, {184, 0}},
         0xB8,
         0x40,
         {56}},
        {"key repeat", {0x1E, 0x1E, 0x1E}, {{30, 1}}, 0x1E, 0, {30, 30, 30}},
        {"keypad 8 apart from up", {0x48}, {{72, 1}, {200, 0}}, 0x48, 0, {72}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with keys still down, such as shift in the first, and their entries would
        // carry over into the next case.
        std::memset(key_table, 0, sizeof key_table);
        last_scan_byte = 0;
        clear_key_queue();
        send(c.bytes);
        for (auto [index, value] : c.entries) EXPECT_EQ(key_table[index], value) << index;
        EXPECT_EQ(key_table[KEY_LAST_BYTE], c.last_byte);
        EXPECT_EQ(key_table[KEY_LAST_MODIFIERS], c.last_modifiers);
        std::vector<int32_t> queued;
        while (int32_t k = get_queued_key()) queued.push_back(k);
        EXPECT_EQ(queued, c.queued);
    }
}

// The prefix 0xE0 counts as a byte of its own, so four bytes need four acknowledgements and four
// ends of interrupt. The counters are compared by difference, as they need not start at zero.
TEST_F(KeyboardTest, InstallClearsOnlyTheKeysAndEveryByteIsAcknowledged) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(key_table[i], 0) << i;
    EXPECT_EQ(key_table[KEY_LAST_BYTE], 0xEE);  // the bytes from 256 keep their values
    uint32_t acks = keyboard_controller_acknowledgements();
    uint32_t eois = interrupt_controller_eoi_count();
    send({0xE0, 0x48, 0x1E, 0x9E});
    EXPECT_EQ(keyboard_controller_acknowledgements() - acks, 4u);
    EXPECT_EQ(interrupt_controller_eoi_count() - eois, 4u);
}

// Zero marks the entry as free, and a make code is stored only then, so A does not replace shift.
// Breaks and the 0xE0 prefix are passed over, which leaves 0x48 as the first make after the second
// clearing.
TEST_F(KeyboardTest, FirstMakeCodeIsKeptUntilCleared) {
    key_table[KEY_FIRST_MAKE] = 0;
    send({0x2A, 0x1E});
    EXPECT_EQ(key_table[KEY_FIRST_MAKE], 0x2A);
    EXPECT_EQ(key_table[KEY_FIRST_MAKE_MODIFIERS], 0x10);
    key_table[KEY_FIRST_MAKE] = 0;
    send({0xAA, 0xE0, 0x48});  // a break, then a prefixed make
    EXPECT_EQ(key_table[KEY_FIRST_MAKE], 0x48);
    EXPECT_EQ(key_table[KEY_FIRST_MAKE_MODIFIERS], 0);
}

// Seventeen presses of codes 2 to 18 leave 2 to 16 readable. In the second half nothing is read
// until the queue is full; reading one entry then lets 0x39 in behind 16, while 17 and 18 stay
// lost.
TEST_F(KeyboardTest, QueueHoldsFifteenAndLosesLaterPressesUntilOneIsRead) {
    for (int i = 0; i < 17; ++i)
        send({static_cast<uint8_t>(2 + i), static_cast<uint8_t>(0x82 + i)});
    for (int i = 0; i < 15; ++i) EXPECT_EQ(get_queued_key(), 2 + i);
    EXPECT_EQ(get_queued_key(), 0);

    // A full queue: the 16th slot takes presses without them becoming readable...
    clear_key_queue();
    for (int i = 0; i < 17; ++i) send({static_cast<uint8_t>(2 + i)});
    EXPECT_EQ(get_queued_key(), 2);
    // ...until an entry was read: the next press then overwrites the slot and is readable.
    send({0x39});
    for (int i = 1; i < 15; ++i) EXPECT_EQ(get_queued_key(), 2 + i);
    EXPECT_EQ(get_queued_key(), 0x39);
    EXPECT_EQ(get_queued_key(), 0);
}

// Without their top bit 0xE0 and 0xE1 are 0x60 and 0x61, so a prefix clears an entry the way a
// release does. Both are set to 1 first to make that visible.
TEST_F(KeyboardTest, EmptyQueueGivesZeroAndPrefixBytesClearTheirEntries) {
    EXPECT_EQ(get_queued_key(), 0);
    key_table[0x60] = 1;
    key_table[0x61] = 1;
    send({0xE0, 0x48, 0xE1});
    EXPECT_EQ(key_table[0x60], 0);
    EXPECT_EQ(key_table[0x61], 0);
}

TEST_F(KeyboardTest, BytesWaitWhileInterruptsAreDisabled) {
    disable_interrupts();
    keyboard_controller_press(KEY_A);
    EXPECT_EQ(key_table[KEY_A], 0);
    enable_interrupts();
    host_pump();
    EXPECT_EQ(key_table[KEY_A], 1);
}

// Times are microseconds on the emulated clock: 4000 is before the press at 5000, and the last
// advance reaches the release at exactly 9000.
TEST_F(KeyboardTest, ScriptedPressesArriveAtTheirTime) {
    host_->at(5000, [] { keyboard_controller_press(KEY_UP); });
    host_->at(9000, [] { keyboard_controller_release(KEY_UP); });
    clock_advance_microseconds(4000);
    pump_point();
    EXPECT_EQ(key_table[KEY_UP], 0);
    clock_advance_microseconds(1000);
    pump_point();
    EXPECT_EQ(key_table[KEY_UP], 1);
    clock_advance_microseconds(4000);
    pump_point();
    EXPECT_EQ(key_table[KEY_UP], 0);
}

TEST_F(KeyboardTest, RemovedHandlerLeavesKeysToTheBios) {
    remove_keyboard_handler();
    keyboard_controller_press(KEY_B);
    EXPECT_EQ(key_table[KEY_B], 0);
    EXPECT_EQ(bios_keyboard_waiting(), 1u);
    install_keyboard_handler();  // for TearDown
}

class BiosKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        start_input_machine();
        std::memset(key_table, 0, sizeof key_table);
        open_bios_keyboard();
    }
    void TearDown() override {
        close_bios_keyboard();
        stop_input_machine();
    }
};

TEST_F(BiosKeyboardTest, NoKeyWaitingGivesZero) {
    key_table[KEY_LAST_BYTE] = 0x33;
    EXPECT_EQ(poll_bios_keyboard(), 0);
    EXPECT_EQ(key_table[KEY_LAST_BYTE], 0);
    EXPECT_EQ(shift_state, 0);
}

// A held modifier changes shift_state but is no keystroke, so right shift alone gives scan code 0
// and character 0. Cursor up also has character 0 and is told apart by its scan code, 0x48. The
// second poll, after the release, must find nothing left waiting.
TEST_F(BiosKeyboardTest, KeysAndShiftStateComeFromTheBios) {
    struct Case {
        const char* name;
        std::vector<uint16_t> held;  // key codes pressed and kept down
        uint16_t typed;              // pressed and released, 0 for none
        uint8_t shift;
        uint8_t scan;
        int32_t character;
    };
    const std::vector<Case> cases = {
        {"a", {}, KEY_A, 0, 0x1E, 'a'},
        {"shift and 1", {KEY_LEFT_SHIFT}, KEY_1, SHIFT_STATE_SHIFT, 0x02, '1'},
        {"right shift", {KEY_RIGHT_SHIFT}, 0, SHIFT_STATE_SHIFT, 0, 0},
        {"right ctrl and alt",
         {KEY_RIGHT_CTRL, KEY_LEFT_ALT},
         KEY_SPACE,
         SHIFT_STATE_CTRL | SHIFT_STATE_ALT,
         0x39,
         ' '},
        {"cursor up", {}, KEY_UP, 0, 0x48, 0},
        {"keypad minus", {}, KEY_KEYPAD_MINUS, 0, 74, '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint16_t k : c.held) keyboard_controller_press(k);
        if (c.typed) {
            keyboard_controller_press(c.typed);
            keyboard_controller_release(c.typed);
        }
        EXPECT_EQ(poll_bios_keyboard(), c.character);
        EXPECT_EQ(key_table[KEY_LAST_BYTE], c.scan);
        EXPECT_EQ(shift_state, c.shift);
        for (uint16_t k : c.held) keyboard_controller_release(k);
        EXPECT_EQ(poll_bios_keyboard(), 0);
        EXPECT_EQ(shift_state, 0);
    }
}

TEST_F(BiosKeyboardTest, OneKeystrokeIsReadPerFrame) {
    keyboard_controller_press(KEY_Q);
    keyboard_controller_press(KEY_W);
    EXPECT_EQ(poll_bios_keyboard(), 'q');
    EXPECT_EQ(poll_bios_keyboard(), 'w');
    EXPECT_EQ(poll_bios_keyboard(), 0);
}

}  // namespace
