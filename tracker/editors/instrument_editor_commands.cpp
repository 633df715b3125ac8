// The instrument editor's commands: the cursor over the rows of the kind, the track, the
// instrument selection, copy and paste through the 12-byte clipboard, and digit entry.

#include "tracker/editors/instrument_editor.h"

#include "platform/console/number_fields.h"
#include "tracker/editors/two_digit_cursor.h"
#include "tracker/shell/tracker_state.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>

namespace tracker {

namespace {

constexpr uint8_t UpScan = 0x48;
constexpr uint8_t DownScan = 0x50;
constexpr uint8_t LeftScan = 0x4B;
constexpr uint8_t RightScan = 0x4D;
constexpr uint8_t HomeScan = 0x47;
constexpr uint8_t EndScan = 0x4F;
constexpr uint8_t TabScan = 0x0F;
constexpr uint8_t TabCode = 9;
constexpr uint8_t KeypadPlusScan = 0x4E;
constexpr uint8_t KeypadMinusScan = 0x4A;
constexpr uint8_t CopyScan = 0x2E;   // C, with or without Alt
constexpr uint8_t PasteScan = 0x19;  // P, with or without Alt

// keypad + stops here: the count of a kind is an 8-bit number, so instrument 254 is the last
// one that typing can bring into use.
constexpr int LastSelectableInstrument = 254;

// The panel rows of each kind, top to bottom.
constexpr std::array<int, 12> MelodicRows{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::array<int, 10> BassDrumRows{0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
constexpr std::array<int, 5> PercussionRows{0, 2, 4, 6, 9};

std::span<const int> rowsOf(InstrumentKind kind) {
    switch (kind) {
        case InstrumentKind::Melodic: return MelodicRows;
        case InstrumentKind::BassDrum: return BassDrumRows;
        default: return PercussionRows;
    }
}

int kindIndex(InstrumentKind kind) { return static_cast<int>(kind); }

uint8_t& selectedNumber() { return editor.selectedInstrument[static_cast<size_t>(kindIndex(currentInstrumentKind()))]; }

// The next row of the kind below the cursor's, or above it; the row stays at the first and
// last row (and a row the kind lacks moves to its nearest row in that direction).
void rowDown() {
    for (int row : rowsOf(currentInstrumentKind())) {
        if (row > editor.instrumentRow) {
            editor.instrumentRow = static_cast<uint16_t>(row);
            return;
        }
    }
}

void rowUp() {
    const std::span<const int> rows = rowsOf(currentInstrumentKind());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row < editor.instrumentRow) {
            editor.instrumentRow = static_cast<uint16_t>(*row);
            return;
        }
    }
}

void firstRow() {
    editor.instrumentRow = 0;
    editor.instrumentDigit = 0;
}

void changeTrack(bool forward) {
    const int count = std::max<int>(editor.trackCount, 1);
    const int track = editor.cursorTrack;
    editor.cursorTrack = static_cast<uint16_t>(forward ? (track + 1) % count : (track + count - 1) % count);
    firstRow();
}

void nextInstrument() {
    const InstrumentKind kind = currentInstrumentKind();
    uint8_t& selected = selectedNumber();
    const int count = headerCopy.instrumentCounts[static_cast<size_t>(kindIndex(kind))];
    if (selected <= count - 1 && selected < LastSelectableInstrument) ++selected;
}

void previousInstrument() {
    uint8_t& selected = selectedNumber();
    if (selected > 0) --selected;
}

// The 12 bytes from the start of the record. A shorter record's copy takes the records that
// follow it in the bank; what would lie beyond the bank's 256 records is taken as zeros.
void copyInstrument() {
    uint8_t* clipboard = buffers.instrumentClipboard;
    const uint8_t* record = currentInstrumentRecord();
    if (!clipboard || !record) return;
    const size_t recordSize = instrumentRecordSize(currentInstrumentKind());
    const size_t bankBytes = recordSize * InstrumentBankRecords;
    const size_t offset = selectedNumber() * recordSize;
    const size_t available = std::min(InstrumentClipboardBytes, bankBytes - offset);
    std::memcpy(clipboard, record, available);
    std::memset(clipboard + available, 0, InstrumentClipboardBytes - available);
}

void pasteInstrument() {
    const uint8_t* clipboard = buffers.instrumentClipboard;
    uint8_t* record = currentInstrumentRecord();
    if (!clipboard || !record) return;
    std::memcpy(record, clipboard, instrumentRecordSize(currentInstrumentKind()));
    markInstrumentChanged();
}

}  // namespace

InstrumentKind currentInstrumentKind() { return trackInstrumentKind(percussiveSong(), editor.cursorTrack); }

uint8_t* currentInstrumentRecord() {
    const InstrumentKind kind = currentInstrumentKind();
    auto* bank = static_cast<uint8_t*>(headerCopy.instruments[static_cast<size_t>(kindIndex(kind))]);
    if (!bank) return nullptr;
    return bank + editor.selectedInstrument[static_cast<size_t>(kindIndex(kind))] * instrumentRecordSize(kind);
}

int instrumentRowByte(InstrumentKind kind, int row) {
    const std::span<const int> rows = rowsOf(kind);
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

int lastInstrumentRow(InstrumentKind kind) { return rowsOf(kind).back(); }

void instrumentCommand(uint8_t ascii, uint8_t scan) {
    switch (scan) {
        case UpScan: rowUp(); break;
        case DownScan: rowDown(); break;
        case LeftScan: digitLeft(editor.instrumentDigit, &rowUp); break;
        case RightScan: digitRight(editor.instrumentDigit, &rowDown); break;
        case HomeScan: firstRow(); break;
        case EndScan:
            editor.instrumentRow = static_cast<uint16_t>(lastInstrumentRow(currentInstrumentKind()));
            editor.instrumentDigit = 0;
            break;
        case TabScan: changeTrack(ascii == TabCode); break;
        case KeypadPlusScan: nextInstrument(); break;
        case KeypadMinusScan: previousInstrument(); break;
        case CopyScan: copyInstrument(); break;
        case PasteScan: pasteInstrument(); break;
        default: break;
    }
}

bool enterInstrumentDigit(uint8_t ascii) {
    const int digit = console::hexDigitValue(ascii);
    const int byteIndex = instrumentRowByte(currentInstrumentKind(), editor.instrumentRow);
    uint8_t* record = currentInstrumentRecord();
    if (digit < 0 || byteIndex < 0 || !record) return false;
    record[byteIndex] = withDigit(record[byteIndex], editor.instrumentDigit, digit);
    digitRight(editor.instrumentDigit, &rowDown);
    markInstrumentChanged();
    return true;
}

void markInstrumentChanged() {
    editor.songSaved = 0;
    editor.instrumentsSaved = 0;
    const auto kind = static_cast<size_t>(kindIndex(currentInstrumentKind()));
    const int selected = editor.selectedInstrument[kind];
    // A count is 8-bit: 255 instruments at most.
    if (selected >= headerCopy.instrumentCounts[kind] && selected < MaxInstruments)
        headerCopy.instrumentCounts[kind] = static_cast<uint8_t>(selected + 1);
}

}  // namespace tracker
