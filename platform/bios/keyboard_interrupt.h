#pragma once
// Interrupt 9, the BIOS keyboard handler: reads the scan code at port 0x60, keeps the shift,
// Ctrl, Alt and lock flags (0x40:0x17, 0x18, 0x96), the Alt-keypad accumulator (0x40:0x19)
// and the 0xE0/0xE1 prefix state, stores translated keys at the tail of the keyboard buffer
// (a full buffer drops the key) and acknowledges the interrupt controller.
//
// Beyond the key table (key_translation.h):
//   - The right Alt key is AltGr for the keys of the AltGr layer (key_translation.h: the
//     digit row's 7, 8, 9 and 0 store { [ ] } with their own scan codes, as the German and
//     Nordic layouts have them); with every other key it is Alt.
//   - Alt + keypad digits build a decimal code (modulo 256); releasing Alt stores it as the
//     ASCII code with scan 0, unless it is 0. Any other key pressed with Alt clears it.
//   - Caps Lock, Num Lock and Scroll Lock toggle their flag when pressed (not on repeats);
//     Ins toggles the insert flag whenever it stores the Ins key (not the keypad's 0).
//   - Ctrl + Scroll Lock and Ctrl + Pause (E0 46) are Break: the buffer is emptied, bit 7 of
//     0x40:0x71 is set, interrupt 0x1B is called and the key 0x0000 is stored.
//   - Print Screen (E0 37) calls interrupt 5 after the acknowledge; with Ctrl it stores 0x7200.
//   - The shifts that the keyboard sends around grey keys (E0 2A, E0 36 and their breaks) are
//     ignored, as are Pause (E1 1D 45 ...), SysRq and Ctrl+Alt+Del.

namespace bios {

// The handler; `context` is the pc::Machine.
void keyboardInterrupt(void* context);

}  // namespace bios
