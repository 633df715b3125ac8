#pragma once
// The order editor: edits the song's order list in the order box at the bottom left of the main
// screen, which shows 16 of the 128 orders from cursorOrder - orderViewRow on. Pattern numbers
// are typed as two hex digits; Ins and Del move the list around the cursor. The order under the
// cursor is also where Shift+F5 starts playing.
//
// Every change is also written at the same index into the engine's orderCopy, so a song that
// plays follows the edit at once (while one pattern plays, the write lands in its two-entry
// list all the same). The list holds pattern numbers 0x00 to 0x3F and end marks (bit 7 set);
// a typed digit that would make the entry 0x40 to 0x7F, a pattern beyond the 64 slots, is
// refused.
// The hardware cursor stands at column 7 + orderDigit, row 32 + orderViewRow.

#include <cstdint>

namespace tracker {

// Runs until a key that belongs to the main loop arrives; returns that key's scan code.
int runOrderEditor();

// --- The operations behind the keys, over the editing state and headerCopy ---

inline constexpr int OrderBoxRows = 16;
inline constexpr int OrderBoxFirstRow = 32;
inline constexpr int OrderEntryColumn = 7;

// On entry: the box never starts before order 0.
void enterOrderEditor();
// The command of a key (cursor, digit moves, PgUp, PgDn, Home, End, Ins, Del); other keys do
// nothing here.
void orderCommand(uint8_t scan);
// Digit entry into the entry under the cursor: a hex digit (either case) replaces its high or
// low digit and the cursor moves on. False, changing nothing, for any other key and for a digit
// that would make the entry 0x40 to 0x7F.
bool enterOrderDigit(uint8_t ascii);
// Stores `value` at `index` of the list and of the engine's copy.
void setOrderEntry(int index, uint8_t value);

}  // namespace tracker
