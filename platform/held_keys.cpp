/*
 * Keeps a set of held keys in step with the keyboard controller. Each method changes the set
 * before it calls the controller, so code run by that call already sees the new state.
 */
#include "platform/held_keys.h"

#include "platform/keyboard_controller.h"

void HeldKeys::press(uint16_t key_code) {
    keys_.insert(key_code);
    keyboard_controller_press(key_code);
}

void HeldKeys::release(uint16_t key_code) {
    if (keys_.erase(key_code)) keyboard_controller_release(key_code);
}

void HeldKeys::release_all() {
    std::set<uint16_t> releasing;
    releasing.swap(keys_);
    for (uint16_t key_code : releasing) keyboard_controller_release(key_code);
}
