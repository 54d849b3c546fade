/*
 * Keeps the mouse pointer's position, buttons and picture, and draws it over the screen or the
 * back buffer. The driver calls handle_mouse_event, which latches buttons, turns mickeys into
 * pixels and redraws. Every draw first saves the pixels beneath in one shared save-under, so a
 * restore has to come before the next draw or a change of sprite. pointer_busy keeps the handler
 * from drawing while other code uses that state, and motion_pending then marks motion still to be
 * shown. Until init_mouse has set pointer_ready, the handler ignores events.
 */
#include "gfx/mouse_pointer.h"

#include <cstring>

#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "gfx/vesa_bios.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/far_calls.h"
#include "platform/mouse_driver.h"

int32_t pointer_ready = 0;
int32_t pointer_handler_installed = 0;
int32_t pointer_x = 0, pointer_y = 0;
PointerWindow pointer_window = {0, 0, 0, 0};
int32_t pointer_press_x = 0, pointer_press_y = 0;
int32_t pointer_release_x = 0, pointer_release_y = 0;
uint8_t left_button = 0, right_button = 0, middle_button = 0;
// A pressed latch stays 1 until its reader clears it; until then further presses keep the first
// time and place.
uint8_t left_pressed = 0, right_pressed = 0, middle_pressed = 0;
uint64_t left_press_us = 0, right_press_us = 0, middle_press_us = 0;
uint8_t left_released = 0, right_released = 0, middle_released = 0;
int32_t mickey_ratio_x = 1, mickey_ratio_y = 1;
int16_t last_mickey_x = 0, last_mickey_y = 0;
int32_t mickey_remainder_x = 0, mickey_remainder_y = 0;
int32_t pending_motion_x = 0, pending_motion_y = 0, motion_pending = 0;
const Sprite* pointer_sprite = nullptr;
int32_t pointer_hotspot_x = 0, pointer_hotspot_y = 0;
uint8_t pointer_image[kPointerImageBytes];
uint8_t pointer_save_under[kPointerImageBytes];
// 1 while the save-under holds pixels that still have to be put back.
int32_t pointer_saved = 0, pointer_save_offset = 0;
int32_t pointer_save_width = 0, pointer_save_height = 0;
int32_t pointer_draw_x = 0, pointer_draw_y = 0;
int32_t pointer_skip_x = 0, pointer_skip_y = 0;
int32_t pointer_busy = 0;
int32_t pointer_draw_held = 0;

namespace {

constexpr uint16_t kAllMouseEvents = 0x7F;
constexpr uint16_t kMotionOnly = MOUSE_EVENT_MOVED;

struct ButtonLatches {
    uint8_t& held;
    uint8_t& pressed;
    uint8_t& released;
    uint64_t& pressed_us;
    uint16_t press_bit, release_bit;
};

int16_t previous_mickey_x = 0, previous_mickey_y = 0;

// The address the driver calls the event handler at.
uint32_t event_handler_address() {
    // The static registers the handler once and hands out the same address on later calls.
    static const uint32_t address = register_game_procedure(handle_mouse_event);
    return address;
}

void clear_save_under() {
    std::memset(pointer_save_under, 0, sizeof pointer_save_under);
    pointer_saved = pointer_save_offset = 0;
    pointer_save_width = pointer_save_height = 0;
    pointer_draw_x = pointer_draw_y = pointer_skip_x = pointer_skip_y = 0;
}

// A byte of video memory by its offset from the start of the screen; through the 64 KB
// window, whose bank is switched as the offset needs, in banked modes.
uint8_t* video_byte(int32_t offset) {
    if (!physical_screen || offset < 0) return nullptr;
    if (!banked_video) {
        return offset < static_cast<int32_t>(kVideoWindowSize) ? physical_screen + offset : nullptr;
    }
    // Offset 0x12345 is byte 0x2345 of bank 1; the switch is skipped while that bank is already in
    // place.
    uint16_t bank = static_cast<uint16_t>(offset >> 16);
    if (bank != current_bank) set_vesa_bank(bank);
    return physical_screen + (offset & 0xFFFF);
}

uint8_t* buffer_byte(int32_t offset) {
    return back_buffer ? back_buffer + offset : nullptr;
}

// Draws the clipped image over the save-under rectangle, saving what was there first.
template <typename Target>
void draw_image(Target byte_at, int32_t pitch) {
    const int32_t sprite_width = pointer_sprite->width;
    for (int32_t row = 0; row < pointer_save_height; ++row) {
        // Rows of the image step by the full sprite width, rows of the save-under by the visible
        // width.
        const uint8_t* source =
            pointer_image + (pointer_skip_y + row) * sprite_width + pointer_skip_x;
        uint8_t* saved = pointer_save_under + row * pointer_save_width;
        for (int32_t column = 0; column < pointer_save_width; ++column) {
            // Looked up byte by byte, as a row may run across a bank boundary.
            uint8_t* p = byte_at(pointer_save_offset + row * pitch + column);
            if (!p) continue;
            // Clear pixels are saved as well, so the restore can write back the whole rectangle.
            saved[column] = *p;
            if (source[column] != kPointerClear) *p = source[column];
        }
    }
}

template <typename Target>
void put_back_save_under(Target byte_at, int32_t pitch) {
    // Relies on the offset and size left by the last place_pointer, and on the pitch it used.
    for (int32_t row = 0; row < pointer_save_height; ++row) {
        const uint8_t* saved = pointer_save_under + row * pointer_save_width;
        for (int32_t column = 0; column < pointer_save_width; ++column) {
            if (uint8_t* p = byte_at(pointer_save_offset + row * pitch + column))
                *p = saved[column];
        }
    }
}

// Positions the rectangle for the current pointer; false when none of it is visible.
bool place_pointer(int32_t pitch) {
    // The hotspot is added, so it is the offset from the pointer to the image corner: pointer 100
    // and hotspot -3 put the left edge at 97.
    pointer_draw_x = pointer_x + pointer_hotspot_x;
    pointer_draw_y = pointer_y + pointer_hotspot_y;
    pointer_saved = clip_pointer();
    if (!pointer_saved) return false;
    pointer_save_offset =
        pointer_draw_x + pointer_skip_x + (pointer_draw_y + pointer_skip_y) * pitch;
    return true;
}

void draw_on_screen_unless_held() {
    if (!pointer_draw_held) draw_pointer_on_screen();
}
void restore_on_screen_unless_held() {
    if (!pointer_draw_held) restore_pointer_on_screen();
}

// Pixels for a motion of d mickeys, carrying what does not make a whole pixel.
int32_t mickeys_to_pixels(int32_t d, int32_t ratio, int32_t& remainder) {
    // Division truncates toward zero, so -3 at ratio 2 gives -1, lowered to -2 with remainder 1.
    // The remainder stays from 0 to ratio - 1.
    int32_t total = d + remainder;
    int32_t pixels = total / ratio;
    if (pixels * ratio > total) --pixels;  // the floor, also for negative motion
    remainder = total - pixels * ratio;
    return pixels;
}

void latch_buttons(uint16_t events) {
    ButtonLatches buttons[3] = {
        {left_button, left_pressed, left_released, left_press_us, MOUSE_EVENT_LEFT_PRESSED,
         MOUSE_EVENT_LEFT_RELEASED},
        {right_button, right_pressed, right_released, right_press_us, MOUSE_EVENT_RIGHT_PRESSED,
         MOUSE_EVENT_RIGHT_RELEASED},
        {middle_button, middle_pressed, middle_released, middle_press_us,
         MOUSE_EVENT_MIDDLE_PRESSED, MOUSE_EVENT_MIDDLE_RELEASED},
    };
    for (ButtonLatches& b : buttons) {
        // Press before release, so an event carrying both leaves the button up. The three buttons
        // share one press position and one release position.
        if (events & b.press_bit) {
            b.held = 1;
            if (!b.pressed) {
                b.pressed = 1;
                b.pressed_us = clock_microseconds();
                pointer_press_x = pointer_x;
                pointer_press_y = pointer_y;
                b.released = 0;
            }
        }
        if (events & b.release_bit) {
            b.held = 0;
            if (!b.released) {
                b.released = 1;
                pointer_release_x = pointer_x;
                pointer_release_y = pointer_y;
            }
        }
    }
}

void note_motion(int16_t counter_x, int16_t counter_y) {
    previous_mickey_x = last_mickey_x;
    previous_mickey_y = last_mickey_y;
    last_mickey_x = counter_x;
    last_mickey_y = counter_y;
    pending_motion_x = pending_motion_y = 0;
    // The driver's counters wrap at 16 bits; so does their difference.
    auto dx = static_cast<int16_t>(static_cast<uint16_t>(counter_x - previous_mickey_x));
    // From 32767 to -32768 is a motion of 1.
    auto dy = static_cast<int16_t>(static_cast<uint16_t>(counter_y - previous_mickey_y));
    // A motion too small for a pixel still sets motion_pending; its mickeys stay in the remainder.
    if (dx) {
        pending_motion_x = mickeys_to_pixels(dx, mickey_ratio_x, mickey_remainder_x);
        motion_pending = 1;
    }
    if (dy) {
        pending_motion_y = mickeys_to_pixels(dy, mickey_ratio_y, mickey_remainder_y);
        motion_pending = 1;
    }
}

void apply_pending_motion() {
    pointer_x += pending_motion_x;
    pointer_y += pending_motion_y;
    clamp_to_pointer_window(pointer_x, pointer_y);
}

int32_t reset_mouse_driver() {
    CpuRegisters regs;
    regs.eax = 0x0000;
    call_interrupt(kMouseInterrupt, regs);
    return static_cast<int32_t>(regs.eax & 0xFFFF);
}

// What close_mouse and suspend_mouse share.
void take_pointer_down() {
    // Keeps the handler from redrawing; callers clear it once pointer_ready is 0.
    pointer_busy = 1;
    restore_on_screen_unless_held();
    clear_save_under();
}

}  // namespace

int32_t init_mouse(const Sprite* sprite, int32_t x_ratio, int32_t y_ratio) {
    if (pointer_ready == 1) return -1;
    // After suspend_mouse the handler is still installed, and a reset would drop it.
    if (!pointer_handler_installed && reset_mouse_driver() != 0xFFFF) return -1;
    // Set early because setters called below test it; taken back if one of them fails.
    pointer_ready = 1;
    mickey_ratio_x = mickey_ratio_y = 1;
    pointer_hotspot_x = pointer_hotspot_y = 0;
    std::memset(pointer_image, kPointerClear, sizeof pointer_image);
    pointer_sprite = nullptr;
    pointer_busy = 0;
    clear_save_under();
    // The window comes before the position, which is clamped to it, and the sprite last, so that
    // it first appears at the centre.
    if (set_pointer_window(0, 0, buffer_width, buffer_height) != 1 ||
        set_mouse_ratio(x_ratio, y_ratio) != 1 ||
        set_mouse_position(buffer_width / 2, buffer_height / 2) != 1 ||
        set_pointer_sprite(sprite) != 1) {
        pointer_ready = 0;
        return -1;
    }
    if (!pointer_handler_installed) {
        CpuRegisters regs;
        regs.eax = 0x000C;
        regs.ecx = kAllMouseEvents;
        regs.edx = event_handler_address();
        call_interrupt(kMouseInterrupt, regs);
        pointer_handler_installed = 1;
    }
    return 1;
}

int32_t close_mouse() {
    if (!pointer_ready) return -1;
    take_pointer_down();
    reset_mouse_driver();  // which also drops the event handler
    pointer_handler_installed = 0;
    pointer_sprite = nullptr;
    pointer_ready = 0;
    pointer_busy = 0;
    return 1;
}

// The driver keeps its handler, which does nothing while pointer_ready is 0, so init_mouse can
// resume without a reset.
int32_t suspend_mouse() {
    if (!pointer_ready) return -1;
    take_pointer_down();
    pointer_sprite = nullptr;
    pointer_ready = 0;
    pointer_busy = 0;
    return 1;
}

int32_t set_pointer_sprite(const Sprite* sprite) {
    if (!pointer_ready) return -1;
    // The test is on the record's address: new pixels under the same record are not picked up.
    if (sprite == pointer_sprite) return 1;
    // Larger sprites are refused before anything changes, so the old pointer stays.
    if (sprite && (sprite->width > kPointerLargest || sprite->height > kPointerLargest)) return -1;
    pointer_busy = 1;
    // The old picture has to come off while its rectangle is still recorded.
    restore_on_screen_unless_held();
    pointer_sprite = sprite;
    std::memset(pointer_image, kPointerClear, sizeof pointer_image);
    if (sprite && !sprite_is_empty(*sprite)) {
        // Drawn once into the image, which stands in for the back buffer meanwhile.
        uint8_t* saved_buffer = back_buffer;
        int32_t saved_width = buffer_width, saved_height = buffer_height;
        uint16_t saved_flags = draw_flags;
        DrawWindow saved_window = draw_window;
        back_buffer = pointer_image;
        // The buffer takes the sprite's width because draw_image steps through the image at that
        // pitch.
        buffer_width = sprite->width;
        buffer_height = sprite->height;
        draw_flags = 0;
        set_draw_window(0, 0, sprite->width, sprite->height);
        draw_sprite(0, 0, sprite);
        back_buffer = saved_buffer;
        buffer_width = saved_width;
        buffer_height = saved_height;
        draw_flags = saved_flags;
        draw_window = saved_window;
    }
    draw_on_screen_unless_held();
    pointer_busy = 0;
    return 1;
}

// Takes effect at the next draw; nothing is redrawn here.
int32_t set_pointer_hotspot(int32_t x, int32_t y) {
    if (!pointer_ready) return -1;
    pointer_hotspot_x = x;
    pointer_hotspot_y = y;
    return 1;
}

int32_t set_mouse_ratio(int32_t x_ratio, int32_t y_ratio) {
    // Both ratios are tested before either is stored; a ratio of 0 would divide by zero in
    // mickeys_to_pixels.
    if (x_ratio < 1 || x_ratio > 63 || y_ratio < 1 || y_ratio > 63) return -1;
    mickey_ratio_x = x_ratio;
    mickey_ratio_y = y_ratio;
    mouse_driver_set_mickeys_per_pixel(x_ratio, y_ratio);
    // A remainder is always below its ratio.
    mickey_remainder_x %= x_ratio;
    mickey_remainder_y %= y_ratio;
    return 1;
}

int32_t set_pointer_window(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!pointer_ready) return -1;
    pointer_window = {x, y, width, height};
    if (clamp_to_pointer_window(pointer_x, pointer_y))
        mouse_driver_note_placement(pointer_x, pointer_y);
    clamp_to_pointer_window(pointer_press_x, pointer_press_y);
    return 1;
}

int32_t set_mouse_position(int32_t x, int32_t y) {
    if (!pointer_ready) return -1;
    pointer_busy = 1;
    restore_on_screen_unless_held();
    clamp_to_pointer_window(x, y);
    pointer_x = pointer_press_x = x;
    pointer_y = pointer_press_y = y;
    // The host puts the desktop's pointer there too, so that the motion that follows moves the
    // game's pointer on from where the desktop's is.
    mouse_driver_note_placement(x, y);
    draw_on_screen_unless_held();
    pointer_busy = 0;
    return 1;
}

// Draws the pointer into the back buffer, over pixels it saves first, and leaves pointer_busy set.
// restore_pointer_in_buffer has to follow, which clears it so that the handler can draw again.
int32_t hide_pointer_in_buffer() {
    pointer_busy = 1;
    if (pointer_sprite && place_pointer(buffer_width)) draw_image(buffer_byte, buffer_width);
    return 1;
}

int32_t restore_pointer_in_buffer() {
    // pointer_saved stays 1, so the same pixels can later be put back on the screen; that needs
    // the buffer and screen pitches to agree.
    if (pointer_saved) put_back_save_under(buffer_byte, buffer_width);
    // Motion noted while busy is applied now; with drawing held, the position moves but the screen
    // is left alone.
    if (motion_pending) {
        apply_pending_motion();
        if (!pointer_draw_held) {
            restore_pointer_on_screen();
            draw_pointer_on_screen();
        }
        motion_pending = 0;
    }
    pointer_busy = 0;
    return 1;
}

void handle_mouse_event(CpuRegisters& regs) {
    if (!pointer_ready) return;
    uint16_t events = static_cast<uint16_t>(regs.eax);
    // Buttons are latched before the motion is added, so a click keeps the position from before
    // this event's motion.
    if (events != kMotionOnly) latch_buttons(events);
    if (!(events & MOUSE_EVENT_MOVED)) return;
    // Runs even while busy, so that the next difference starts from the latest counters.
    note_motion(static_cast<int16_t>(regs.esi), static_cast<int16_t>(regs.edi));
    if (pointer_busy || pointer_draw_held) return;
    apply_pending_motion();
    // The frame code may be in the middle of a bank's writes: give it its bank back.
    uint16_t bank = current_bank;
    restore_pointer_on_screen();
    draw_pointer_on_screen();
    if (banked_video) set_vesa_bank(bank);
    motion_pending = 0;
}

int32_t clamp_to_pointer_window(int32_t& x, int32_t& y) {
    int32_t old_x = x, old_y = y;
    if (x < pointer_window.x) {
        x = pointer_window.x;
    } else if (x >= pointer_window.x + pointer_window.width) {
        // The right and bottom edges are exclusive: x 0 and width 640 allow 0 to 639.
        x = pointer_window.x + pointer_window.width - 1;
    }
    if (y < pointer_window.y) {
        y = pointer_window.y;
    } else if (y >= pointer_window.y + pointer_window.height) {
        y = pointer_window.y + pointer_window.height - 1;
    }
    return x != old_x || y != old_y ? 1 : 0;
}

int32_t clip_pointer() {
    int32_t w = pointer_sprite ? pointer_sprite->width : 0;
    int32_t h = pointer_sprite ? pointer_sprite->height : 0;
    pointer_skip_x = pointer_skip_y = 0;
    // A 16-pixel sprite at -16 is wholly off; at -15 one column shows.
    if (pointer_draw_x <= -w || pointer_draw_x >= buffer_width || pointer_draw_y <= -h ||
        pointer_draw_y >= buffer_height)
        return 0;
    if (pointer_draw_x < 0) {
        // At -5 a width of 16 skips 5 columns and keeps 11.
        pointer_skip_x = -pointer_draw_x;
        w += pointer_draw_x;
    }
    // At 630 in a buffer of 640 a width of 16 is cut to 10.
    if (pointer_draw_x + pointer_skip_x + w > buffer_width)
        w = buffer_width - pointer_draw_x - pointer_skip_x;
    if (pointer_draw_y < 0) {
        pointer_skip_y = -pointer_draw_y;
        h += pointer_draw_y;
    }
    if (pointer_draw_y + pointer_skip_y + h > buffer_height)
        h = buffer_height - pointer_draw_y - pointer_skip_y;
    pointer_save_width = w;
    pointer_save_height = h;
    return 1;
}

int32_t draw_pointer_on_screen() {
    if (!pointer_ready) return -1;
    if (!pointer_sprite) return 1;
    // Overwrites the save-under, so an earlier picture must have been restored first.
    if (place_pointer(screen_width)) draw_image(video_byte, screen_width);
    return 1;
}

int32_t restore_pointer_on_screen() {
    if (!pointer_ready) return -1;
    if (pointer_saved) put_back_save_under(video_byte, screen_width);
    // Stops a second restore from writing stale pixels over newer ones.
    pointer_saved = 0;
    return 1;
}
