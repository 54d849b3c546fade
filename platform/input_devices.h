// Attaches every input device of the machine: the interrupt controller, the keyboard
// controller and the BIOS keyboard, the mouse driver and the game port. Once attached they
// stay until the interrupts and ports are reset (tests start from a bare machine that way),
// so start-up and the SDL host may both ask for them.
#pragma once

void attach_input_devices();
