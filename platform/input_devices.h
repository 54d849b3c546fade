// Attaches every input device of the machine: the interrupt controller, the keyboard
// controller and the BIOS keyboard, the mouse driver and the game port. Start-up calls it
// once; tests call it after resetting the interrupts and ports.
#pragma once

void attach_input_devices();
