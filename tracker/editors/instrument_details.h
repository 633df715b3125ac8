#pragma once
// The detailed instrument editor: the "Instrument details" box below the instrument panel
// (rows 38 to 42) shows the register fields of the byte under the instrument editor's cursor
// by name, decoded; I in the instrument editor enters the box, where each field takes a hex
// digit, a digit of a limited range or a Y/N answer.
//
// Field groups by panel row (labels at column 22, values at column 56, the level's two digits
// from column 55):
//   rows 0, 1  AM-VIB-EG-KSR-multiplier (0x20)   38 multiplier bits 0-3, 39 KSR bit 4 (Y set),
//              40 "Release Sound" bit 5 (Y clear), 41 vibrato bit 6, 42 AM bit 7 (Y set)
//   rows 2, 3  key scaling and level (0x40)      38 level bits 0-5 (high digit 0-3, low hex),
//                                                39 key scaling bits 6-7 (0-3)
//   rows 4, 5  attack and decay (0x60)           38 attack bits 4-7, 39 decay bits 0-3
//   rows 6, 7  sustain and release (0x80)        38 sustain bits 4-7, 39 release bits 0-3
//   row 8      feedback and connection (0xC0)    38 feedback bits 1-3 (0-7), 39 connection
//                                                bit 0 (Y clear: operator 1 modulates 2);
//                                                either writes bits 0-3 and clears 4-7
//   rows 9, 10 waveform (0xE0)                   38 waveform (0-3), which replaces the byte
//   row 11     finetune: the box stays empty

#include <cstdint>

namespace tracker {

// Draws the field group of the current panel row into the box, from `record` (the current
// instrument of the current track's kind; null leaves the box cleared), and returns the index
// of the record byte behind the row, or -1 when the kind has no byte on that row. The full
// redraw and every pass of the instrument editor call it.
int showInstrumentDetails(const uint8_t* record);

// The field editor on `byte`, the record byte behind panel row `row`. Returns 0 when the user
// leaves with I, or the scan code of an editor exit key.
int editInstrumentDetails(uint8_t* byte, int row);

// --- The field groups, for the editor and its tests ---

enum class DetailGroup {
    None,              // no fields (the finetune row)
    Multiplier,        // AM / vibrato / EG type / KSR / multiplier: five fields
    Level,             // level high digit, level low digit, level scaling
    AttackDecay,
    SustainRelease,
    FeedbackConnection,
    Waveform,          // one field
};

DetailGroup detailGroupOfRow(int row);
// How many fields the group's cursor moves over.
int detailFieldCount(DetailGroup group);
// The field cursor after a key: Home, End and the arrows, as the group moves; other keys
// leave it.
int moveDetailField(DetailGroup group, int field, uint8_t scan);
// The byte after typing `ascii` into field `field`; false, leaving the byte, for a key the
// field does not take.
bool enterDetailValue(DetailGroup group, int field, uint8_t ascii, uint8_t& byte);
// Draws the box's fields of a group from the byte, the box's rows cleared first.
void drawDetailGroup(DetailGroup group, uint8_t byte);
// Where the hardware cursor stands on a field: the column and row of its value.
void detailFieldPosition(DetailGroup group, int field, int& column, int& row);

}  // namespace tracker
