#pragma once
// Console key input from the BIOS keyboard buffer of the current machine (segment 0x40: head at
// 0x1A, tail at 0x1C, the buffer between the offsets at 0x80 and 0x82), which the keyboard
// interrupt fills. Each key there is its ASCII code and scan code.

namespace console {

// Whether a key is waiting (a wait point where interrupts are taken).
bool keyAvailable();

// The next key's ASCII code, waiting for one. An extended key (ASCII 0, or the enhanced
// keyboard's 0xE0 with a scan code) comes as 0, and its scan code on the next call. A key
// pushed back comes first. -1 when there is no machine to read keys from.
int readKey();

// Pushes one key back, to be read next; false when one is already pushed back.
bool pushKey(int key);

}  // namespace console
