// The SDL host's input: the real keyboard goes to the keyboard controller as scan codes,
// the desktop's pointer to the mouse driver as mickeys and button events, joysticks and game
// controllers to the game port, as an analogue stick and as digital pads.
#include <algorithm>
#include <array>

#include "platform/game_port.h"
#include "platform/held_keys.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl_input.h"

namespace {

constexpr std::array<uint8_t, 256> make_scancode_table() {
    std::array<uint8_t, 256> t{};
    constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = kLetters[i];
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(2 + i);
    t[SDL_SCANCODE_RETURN] = 28;
    t[SDL_SCANCODE_ESCAPE] = 1;
    t[SDL_SCANCODE_BACKSPACE] = 14;
    t[SDL_SCANCODE_TAB] = 15;
    t[SDL_SCANCODE_SPACE] = 57;
    t[SDL_SCANCODE_MINUS] = 12;
    t[SDL_SCANCODE_EQUALS] = 13;
    t[SDL_SCANCODE_LEFTBRACKET] = 26;
    t[SDL_SCANCODE_RIGHTBRACKET] = 27;
    t[SDL_SCANCODE_BACKSLASH] = 43;  // the same key as the "#" key of other layouts
    t[SDL_SCANCODE_NONUSHASH] = 43;
    t[SDL_SCANCODE_SEMICOLON] = 39;
    t[SDL_SCANCODE_APOSTROPHE] = 40;
    t[SDL_SCANCODE_GRAVE] = 41;
    t[SDL_SCANCODE_COMMA] = 51;
    t[SDL_SCANCODE_PERIOD] = 52;
    t[SDL_SCANCODE_SLASH] = 53;
    t[SDL_SCANCODE_CAPSLOCK] = 58;
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(59 + i);
    t[SDL_SCANCODE_F11] = 87;
    t[SDL_SCANCODE_F12] = 88;
    t[SDL_SCANCODE_PRINTSCREEN] = 0x80 | 0x37;
    t[SDL_SCANCODE_SCROLLLOCK] = 70;
    t[SDL_SCANCODE_INSERT] = 0x80 | 82;
    t[SDL_SCANCODE_HOME] = 0x80 | 71;
    t[SDL_SCANCODE_PAGEUP] = 0x80 | 73;
    t[SDL_SCANCODE_DELETE] = 0x80 | 83;
    t[SDL_SCANCODE_END] = 0x80 | 79;
    t[SDL_SCANCODE_PAGEDOWN] = 0x80 | 81;
    t[SDL_SCANCODE_RIGHT] = 0x80 | 77;
    t[SDL_SCANCODE_LEFT] = 0x80 | 75;
    t[SDL_SCANCODE_DOWN] = 0x80 | 80;
    t[SDL_SCANCODE_UP] = 0x80 | 72;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 69;
    t[SDL_SCANCODE_KP_DIVIDE] = 0x80 | 53;
    t[SDL_SCANCODE_KP_MULTIPLY] = 55;
    t[SDL_SCANCODE_KP_MINUS] = 74;
    t[SDL_SCANCODE_KP_PLUS] = 78;
    t[SDL_SCANCODE_KP_ENTER] = 0x80 | 28;
    constexpr uint8_t kKeypad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};  // 0, 1 to 9
    t[SDL_SCANCODE_KP_0] = kKeypad[0];
    for (int i = 1; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i - 1] = kKeypad[i];
    t[SDL_SCANCODE_KP_PERIOD] = 83;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 86;
    t[SDL_SCANCODE_APPLICATION] = 0x80 | 0x5D;
    t[SDL_SCANCODE_LCTRL] = 29;
    t[SDL_SCANCODE_LSHIFT] = 42;
    t[SDL_SCANCODE_LALT] = 56;
    t[SDL_SCANCODE_LGUI] = 0x80 | 0x5B;
    t[SDL_SCANCODE_RCTRL] = 0x80 | 29;
    t[SDL_SCANCODE_RSHIFT] = 54;
    t[SDL_SCANCODE_RALT] = 0x80 | 56;
    t[SDL_SCANCODE_RGUI] = 0x80 | 0x5C;
    return t;
}

constexpr std::array<uint8_t, 256> kScancodeTable = make_scancode_table();

// Keys held now, released when the window loses the keyboard so that none sticks.
HeldKeys held_keys;
// Once the input is detached no key event reaches the keyboard any more: the pumps that the
// last breaks cause must not press keys again.
bool detached = false;

// The first controller (or plain joystick) drives the analogue stick; the first two
// controllers are also digital pads 1 and 2.
std::array<SDL_GameController*, 2> pads{};
SDL_Joystick* stick = nullptr;  // a joystick without a controller mapping

// The game's pointer as the host holds it, in picture pixels: where the game last placed it,
// moved since by the motion sent to it. Every motion of the desktop's pointer, whatever device
// moved it (a mouse, a tablet, a touch screen, a remote desktop's pointer), takes the game's
// pointer to the picture pixel under the desktop's; when the game places its pointer itself, the
// desktop's is put over it.
struct HeldPointer {
    int32_t x = 0, y = 0;
};
HeldPointer held;
// The latest place of the desktop's pointer (window coordinates) not yet sent: the motions of
// one pump go to the game as one, as the game keeps only the last motion that comes while it
// draws.
bool motion_waiting = false;
int32_t waiting_x = 0, waiting_y = 0;

// The desktop's pointer is the game's only while the window has the focus, as the window's
// events tell it in their order. Without the focus the player is in another program: the
// desktop's pointer crossing the window or leaving it (which comes as a motion to the window's
// edge) leaves the game's pointer where it stands, where at an edge it would scroll a mission's
// camera, and the desktop's own pointer shows over the window.
bool focused = true;
// Whether the desktop's pointer is over the window, as the window's events tell it, and where
// it last stood there (window coordinates).
bool pointer_inside = false;
int32_t desktop_x = 0, desktop_y = 0;
// The focus came back while the desktop's pointer was elsewhere: the window, holding the
// pointer again, brings it in at its nearest edge. The motions of that pump are not the
// player's; at its end the desktop's pointer is put over the game's.
bool back_from_outside = false;

void send_waiting_motion() {
    if (!motion_waiting) return;
    motion_waiting = false;
    PictureAxis across, down;
    if (!sdl_picture_axes(across, down)) return;
    const int32_t x = picture_pixel_at(waiting_x, across), y = picture_pixel_at(waiting_y, down);
    const int32_t ratio_x = mouse_driver_mickeys_per_pixel_x();
    const int32_t ratio_y = mouse_driver_mickeys_per_pixel_y();
    const int32_t mickeys_x = mickeys_between(held.x, x, across, ratio_x);
    const int32_t mickeys_y = mickeys_between(held.y, y, down, ratio_y);
    mouse_driver_move(mickeys_x, mickeys_y);
    held = {pixel_after_mickeys(held.x, mickeys_x, across, ratio_x),
            pixel_after_mickeys(held.y, mickeys_y, down, ratio_y)};
    // A way longer than one motion carries goes on at the next pump.
    motion_waiting = held.x != x || held.y != y;
}

void take_desktop_place(int32_t x, int32_t y) {
    motion_waiting = true;
    waiting_x = x;
    waiting_y = y;
}

void put_desktop_pointer_over_games() {
    PictureAxis across, down;
    if (sdl_has_real_display() && sdl_picture_axes(across, down))
        sdl_put_pointer(window_point_of(held.x, across), window_point_of(held.y, down));
}

void on_mouse_motion(const SDL_MouseMotionEvent& motion) {
    desktop_x = motion.x;
    desktop_y = motion.y;
    if (focused && !back_from_outside) take_desktop_place(motion.x, motion.y);
}

void show_desktop_pointer_unless_focused() {
    if (sdl_has_real_display()) SDL_ShowCursor(focused ? SDL_DISABLE : SDL_ENABLE);
}

void on_focus(bool gained) {
    const bool had = focused;
    focused = gained;
    if (!gained) held_keys.release_all();
    if (had == gained) return;
    show_desktop_pointer_unless_focused();
    if (!gained) return;
    // Back over the window the player sees the desktop's pointer where it is: the game's goes
    // there.
    if (pointer_inside) {
        take_desktop_place(desktop_x, desktop_y);
    } else {
        back_from_outside = true;
        motion_waiting = false;
    }
}

void on_key(const SDL_KeyboardEvent& key, bool down) {
    uint16_t code = key_code_for_scancode(key.keysym.scancode);
    if (code == 0 || detached) return;
    if (code == kPauseKeyCode) {
        if (down && !key.repeat) keyboard_controller_press_pause();
        return;
    }
    if (down) {
        held_keys.press(code);  // repeats send the make code again
    } else {
        held_keys.release(code);
    }
}

void on_mouse_button(const SDL_MouseButtonEvent& event, bool down) {
    int button = mouse_button_for_sdl_button(event.button);
    if (button < 0) return;
    // A press lands where the desktop's pointer pressed, where the player sees it even in a
    // window without the focus; a release where the pointer has come to.
    if (down && !back_from_outside) take_desktop_place(event.x, event.y);
    send_waiting_motion();
    if (down) {
        mouse_driver_press(static_cast<MouseButton>(button));
    } else {
        mouse_driver_release(static_cast<MouseButton>(button));
    }
}

bool pad_button(SDL_GameController* pad, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(pad, button) != 0;
}

int16_t pad_axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return SDL_GameControllerGetAxis(pad, axis);
}

void feed_digital_pad(int connector, SDL_GameController* pad) {
    constexpr int16_t kStickDirection = 16000;
    int16_t x = pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    int16_t y = pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    bool up = pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickDirection;
    bool down = pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickDirection;
    bool left = pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickDirection;
    bool right = pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickDirection;
    constexpr SDL_GameControllerButton kButtons[8] = {SDL_CONTROLLER_BUTTON_A,
                                                      SDL_CONTROLLER_BUTTON_B,
                                                      SDL_CONTROLLER_BUTTON_X,
                                                      SDL_CONTROLLER_BUTTON_Y,
                                                      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                      SDL_CONTROLLER_BUTTON_BACK,
                                                      SDL_CONTROLLER_BUTTON_START};
    uint8_t buttons = 0;
    for (int i = 0; i < 8; ++i)
        if (pad_button(pad, kButtons[i])) buttons |= static_cast<uint8_t>(1 << i);
    uint8_t extra =
        static_cast<uint8_t>((pad_button(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK) ? 1 : 0) |
                             (pad_button(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK) ? 2 : 0));
    game_port_connect_digital_pad(connector,
                                  digital_pad_bits(up, down, left, right, extra, buttons));
}

void feed_analogue_from_pad(SDL_GameController* pad) {
    game_port_set_axis(0, pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    game_port_set_axis(1, pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    game_port_set_axis(2, pad_axis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    game_port_set_axis(3, pad_axis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    constexpr SDL_GameControllerButton kLines[4] = {
        SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y};
    uint8_t held = 0;
    for (int i = 0; i < 4; ++i)
        if (pad_button(pad, kLines[i])) held |= static_cast<uint8_t>(1 << i);
    game_port_set_buttons(held);
}

void feed_analogue_from_stick(SDL_Joystick* joystick) {
    int axes = SDL_JoystickNumAxes(joystick);
    for (int line = 0; line < 4; ++line) {
        if (line < axes) {
            game_port_set_axis(line, SDL_JoystickGetAxis(joystick, line));
        } else {
            game_port_disconnect_axis(line);
        }
    }
    uint8_t held = 0;
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < 4 && i < buttons; ++i)
        if (SDL_JoystickGetButton(joystick, i)) held |= static_cast<uint8_t>(1 << i);
    game_port_set_buttons(held);
}

void refresh_game_port() {
    for (int p = 0; p < 2; ++p) {
        if (pads[p]) {
            feed_digital_pad(p + 1, pads[p]);
        } else {
            game_port_disconnect_digital_pad(p + 1);
        }
    }
    if (pads[0]) {
        feed_analogue_from_pad(pads[0]);
    } else if (stick) {
        feed_analogue_from_stick(stick);
    } else {
        for (int line = 0; line < 4; ++line) game_port_disconnect_axis(line);
        game_port_set_buttons(0);
    }
}

void open_device(int index) {
    if (SDL_IsGameController(index)) {
        for (auto& pad : pads) {
            if (!pad) {
                pad = SDL_GameControllerOpen(index);
                break;
            }
        }
    } else if (!stick) {
        stick = SDL_JoystickOpen(index);
    }
}

void close_device(SDL_JoystickID id) {
    for (auto& pad : pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
        }
    }
    if (stick && SDL_JoystickInstanceID(stick) == id) {
        SDL_JoystickClose(stick);
        stick = nullptr;
    }
}

void on_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            on_key(event.key, true);
            return;
        case SDL_KEYUP:
            on_key(event.key, false);
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    on_focus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    break;
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE:
                    pointer_inside = event.window.event == SDL_WINDOWEVENT_ENTER;
                    break;
                default:
                    break;
            }
            return;
        case SDL_MOUSEMOTION:
            on_mouse_motion(event.motion);
            return;
        case SDL_MOUSEBUTTONDOWN:
            on_mouse_button(event.button, true);
            return;
        case SDL_MOUSEBUTTONUP:
            on_mouse_button(event.button, false);
            return;
        case SDL_JOYDEVICEADDED:
            if (!SDL_IsGameController(event.jdevice.which)) open_device(event.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            open_device(event.cdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            close_device(event.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close_device(event.cdevice.which);
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            break;
        default:
            return;
    }
    refresh_game_port();
}

}  // namespace

uint16_t key_code_for_scancode(int sdl_scancode) {
    if (sdl_scancode == SDL_SCANCODE_PAUSE) return kPauseKeyCode;
    if (sdl_scancode < 0 || sdl_scancode >= static_cast<int>(kScancodeTable.size())) return 0;
    return kScancodeTable[sdl_scancode];
}

int mouse_button_for_sdl_button(int sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return MOUSE_LEFT;
        case SDL_BUTTON_RIGHT:
            return MOUSE_RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MOUSE_MIDDLE;
        default:
            return -1;
    }
}

int32_t picture_pixel_at(int32_t window_point, const PictureAxis& axis) {
    if (axis.pixels <= 0 || axis.shown <= 0) return 0;
    const int64_t inside = int64_t{window_point} - axis.first;
    if (inside <= 0) return 0;
    const int64_t pixel = inside * axis.pixels / axis.shown;
    return static_cast<int32_t>(std::min<int64_t>(pixel, axis.pixels - 1));
}

int32_t window_point_of(int32_t pixel, const PictureAxis& axis) {
    if (axis.pixels <= 0) return axis.first;
    // The window point nearest the pixel's middle, the lower one of two as near: it lies
    // within the pixel whenever a pixel is shown at least a window point wide.
    const int64_t twice = 2 * int64_t{axis.pixels};
    const int64_t above = (2 * int64_t{pixel} + 1) * axis.shown - axis.pixels;
    return static_cast<int32_t>(axis.first + (above <= 0 ? 0 : (above + twice - 1) / twice));
}

int32_t mickeys_between(int32_t from, int32_t to, const PictureAxis& axis,
                        int32_t mickeys_per_pixel) {
    int64_t pixels = int64_t{to} - from;
    if (to <= 0) pixels -= axis.pixels;
    if (to >= axis.pixels - 1) pixels += axis.pixels;
    return static_cast<int32_t>(
        std::clamp<int64_t>(pixels * mickeys_per_pixel, -kMostMickeysAMotion, kMostMickeysAMotion));
}

int32_t pixel_after_mickeys(int32_t from, int32_t mickeys, const PictureAxis& axis,
                            int32_t mickeys_per_pixel) {
    if (axis.pixels <= 0 || mickeys_per_pixel <= 0) return from;
    // Whole pixels, rounded down as the game rounds them, the rest carried to the next motion.
    int32_t pixels = mickeys / mickeys_per_pixel;
    if (pixels * mickeys_per_pixel > mickeys) --pixels;
    return std::clamp<int32_t>(from + pixels, 0, axis.pixels - 1);
}

uint16_t digital_pad_bits(bool up, bool down, bool left, bool right, uint8_t extra,
                          uint8_t buttons) {
    unsigned directions = (up ? 8u : 0u) | (down ? 4u : 0u) | (left ? 2u : 0u) | (right ? 1u : 0u);
    return static_cast<uint16_t>(directions << 10 | (extra & 3u) << 8 | buttons);
}

void sdl_input_attach() {
    detached = false;
    held = {};
    motion_waiting = false;
    back_from_outside = false;
    // Without a display no other program can have the focus.
    focused = !sdl_has_real_display() || sdl_window_has_focus();
    pointer_inside = sdl_window_has_pointer();
    attach_input_devices();
    // The game draws its own pointer where the desktop's is, which is hidden over the window
    // while the window has the focus; while the game wants it (a mission in play) the window
    // holds the desktop's pointer then, so that it never leaves the window with the game's
    // somewhere else.
    if (sdl_has_real_display()) {
        show_desktop_pointer_unless_focused();
        sdl_hold_pointer(host_pointer_held());
    }
    sdl_add_event_listener(on_event);
}

void sdl_input_before_events() {
    int32_t x = 0, y = 0;
    if (!mouse_driver_take_placement(x, y)) return;
    held = {x, y};
    motion_waiting = false;
    put_desktop_pointer_over_games();
}

void sdl_input_after_events() {
    if (back_from_outside) {
        back_from_outside = false;
        motion_waiting = false;
        put_desktop_pointer_over_games();
    }
    send_waiting_motion();
}

void sdl_input_detach() {
    detached = true;
    held_keys.release_all();
    for (auto& pad : pads) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (stick) SDL_JoystickClose(stick);
    stick = nullptr;
}
