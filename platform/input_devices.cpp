#include "platform/input_devices.h"

#include "platform/bios_keyboard.h"
#include "platform/game_port.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"

void attach_input_devices() {
    // Attached already: attaching again would drop the handlers the game gave them.
    if (interrupt_service_installed(kBiosKeyboardInterrupt)) return;
    interrupt_controller_attach();
    keyboard_controller_attach();
    bios_keyboard_attach();
    mouse_driver_attach();
    game_port_attach();
}
