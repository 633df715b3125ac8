#pragma once
// The instrument editor: edits the FM instruments byte by byte in the instrument panel of the
// main screen. The bank follows the current track: melodic tracks edit melodic instruments, the
// five percussion tracks of a percussive song their drum's. Each panel row holds one register
// byte, typed as two hex digits; I opens the detailed editor on the row's byte.
//
// Rows of the panel (0 to 11, screen rows 25 to 36) and the record byte behind each:
//   melodic (12 bytes)         0..11, byte = row
//   bass drum (10 bytes)       0..7 byte = row, 9 byte 8, 10 byte 9 (no feedback, no finetune)
//   other percussion (5 bytes) 0 byte 0, 2 byte 1, 4 byte 2, 6 byte 3, 9 byte 4
// The hardware cursor stands at column 55 + instrumentDigit, row 25 + instrumentRow.
//
// The editor works on the banks behind headerCopy, which the Song and the engine share: an
// edited instrument is heard the next time it is programmed into a voice (the pattern editor's
// edit sound, effect 9, the start of a song). Typing into an instrument one past the last in use
// raises the kind's count, so that the engine, which selects only instruments below the count,
// plays it.

#include "engine/song/instruments.h"

#include <cstdint>

namespace tracker {

// Runs until a key that belongs to the main loop arrives; returns that key's scan code.
int runInstrumentEditor();

// --- The operations behind the keys, over the editing state, headerCopy and the clipboard ---

inline constexpr int InstrumentPanelFirstRow = 25;  // screen row of panel row 0
inline constexpr int InstrumentValueColumn = 55;    // the byte's high digit

// The kind of instrument the current track plays.
InstrumentKind currentInstrumentKind();
// The selected instrument of the current kind in its bank; null when the bank is not attached.
uint8_t* currentInstrumentRecord();

// The record byte behind panel row `row` of a kind, or -1 when the kind has no byte there.
int instrumentRowByte(InstrumentKind kind, int row);
// The last panel row of a kind: 11 melodic, 10 bass drum, 9 the other percussion.
int lastInstrumentRow(InstrumentKind kind);

// The command of a key in the instrument editor's table, apart from I (the detailed editor):
// the cursor keys, Tab, keypad + and -, C / Alt+C (copy) and P / Alt+P (paste). Other keys do
// nothing here.
void instrumentCommand(uint8_t ascii, uint8_t scan);
// Digit entry: a hex digit (either case) replaces the digit under the cursor of the byte under
// the cursor, the cursor moves on as with Right, and the instrument counts as changed. False,
// changing nothing, for any other key or where the row has no byte.
bool enterInstrumentDigit(uint8_t ascii);
// songSaved and instrumentsSaved to 0; the kind's count covers the selected instrument.
void markInstrumentChanged();

}  // namespace tracker
