// The side panel with the editing values, the order view in the order box and the instrument
// panel in the instrument box.

#include "tracker/main_screen/main_screen.h"

#include "engine/song/instruments.h"
#include "tracker/main_screen/drawing_rule.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <cstdio>

namespace tracker {

namespace {

// The side panel: labels and values from column 1, rows 21 to 26.
constexpr uint8_t SideLabelAttribute = 0x12;
constexpr uint8_t SideValueAttribute = 0x1A;
constexpr int SidePanelRow = 21;

// The order view: sixteen orders on rows 32 to 47, the number at column 3, the pattern at 7.
constexpr int OrderViewRow = 32;
constexpr int OrderViewRows = 16;
constexpr int OrderNumberColumn = 3;
constexpr int OrderPatternColumn = 7;
constexpr uint8_t OrderNumberAttribute = 0x47;
constexpr uint8_t OrderPatternAttribute = 0x07;
constexpr uint8_t CursorOrderNumberAttribute = 0x4F;
constexpr uint8_t CursorOrderPatternAttribute = 0x0F;

// The instrument panel: the heading on row 23, one register byte a row on rows 25 to 36.
constexpr int InstrumentHeadingColumn = 25;
constexpr int InstrumentHeadingRow = 23;
constexpr int InstrumentFirstRow = 25;
constexpr int InstrumentRows = 12;
constexpr int InstrumentLabelColumn = 22;
constexpr int InstrumentByteColumn = 55;
constexpr int InstrumentRowWidth = 35;  // columns 22 to 56: the label and the byte
constexpr int KindNameWidth = 13;
constexpr uint8_t InstrumentHeadingAttribute = 0x2F;
constexpr uint8_t InstrumentLabelAttribute = 0x2E;
constexpr uint8_t InstrumentByteAttribute = 0x0E;

// The three layouts of the panel: melodic, bass drum and the one-operator drums.
enum PanelLayout { MelodicLayout, BassDrumLayout, OneOperatorLayout, PanelLayouts };

enum Operator : uint8_t { NoOperator, Operator1, Operator2 };

struct PanelByte {
    int8_t byte;  // the record's byte shown on the row, -1 for none (the row is cleared)
    Operator op;
};

struct PanelRow {
    const char* label;
    PanelByte layouts[PanelLayouts];
};

constexpr PanelByte None{-1, NoOperator};

// clang-format off
constexpr PanelRow PanelRows[InstrumentRows] = {
    {"AMP/VIB/EG/KSR/Multi", {{0, Operator1},  {0, Operator1},  {0, NoOperator}}},
    {"AMP/VIB/EG/KSR/Multi", {{1, Operator2},  {1, Operator2},  None}},
    {"KSL/Output Level",     {{2, Operator1},  {2, NoOperator}, {1, NoOperator}}},
    {"KSL/Output Level",     {{3, Operator2},  {3, NoOperator}, None}},
    {"Attack/Decay",         {{4, Operator1},  {4, NoOperator}, {2, NoOperator}}},
    {"Attack/Decay",         {{5, Operator2},  {5, NoOperator}, None}},
    {"Sustain/Release",      {{6, Operator1},  {6, NoOperator}, {3, NoOperator}}},
    {"Sustain/Release",      {{7, Operator2},  {7, NoOperator}, None}},
    {"Feedback/Alg",         {{8, NoOperator}, None,            None}},
    {"Waveform",             {{9, Operator1},  {8, Operator1},  {4, NoOperator}}},
    {"Waveform",             {{10, Operator2}, {9, Operator2},  None}},
    {"Finetune",             {{11, NoOperator}, None,           None}},
};
// clang-format on

// A label without an operator is followed by as many spaces as " Operator 1" has characters,
// so that it leaves nothing of another kind's longer label on its row.
constexpr const char* OperatorSuffix[] = {"           ", " Operator 1", " Operator 2"};

PanelLayout panelLayout(InstrumentKind kind) {
    switch (kind) {
        case InstrumentKind::Melodic: return MelodicLayout;
        case InstrumentKind::BassDrum: return BassDrumLayout;
        default: return OneOperatorLayout;
    }
}

void putSpaces(uint8_t attribute, int count) {
    for (int i = 0; i < count; ++i) putText(attribute, " ");
}

void putSideLabel(int row, const char* label) {
    setTextPosition(1, SidePanelRow + row);
    putText(SideLabelAttribute, label);
}

// The record's bytes, or none when the bank has no storage.
const uint8_t* instrumentRecord(InstrumentKind kind, int record) {
    const auto* bank = static_cast<const uint8_t*>(headerCopy.instruments[static_cast<size_t>(kind)]);
    if (!bank) return nullptr;
    return bank + static_cast<size_t>(record) * instrumentRecordSize(kind);
}

}  // namespace

void drawSidePanel() {
    putSideLabel(0, "Pattern:    ");
    putHex(SideValueAttribute, editor.cursorPattern, 2, true);
    putSideLabel(1, "Tempo:      ");
    putHex(SideValueAttribute, headerCopy.tempo, 2, true);
    putSideLabel(2, "CI Speed:   ");
    putDecimal(SideValueAttribute, headerCopy.ciSpeed, 2, false);
    putSideLabel(3, "Octave:      ");
    putDecimal(SideValueAttribute, editor.octave, 0, false);
    putSideLabel(4, "Add:        ");
    putDecimal(SideValueAttribute, editor.add, 2, false);
    putSideLabel(5, "Edit-sound: ");
    putText(SideValueAttribute, editor.editSound ? "On " : "Off");
}

void drawOrderView() {
    if (skipDrawingWhileKeysWait()) return;
    const int first = int(editor.cursorOrder) - int(editor.orderViewRow);
    for (int i = 0; i < OrderViewRows; ++i) {
        const int order = first + i;
        const bool atCursor = order == editor.cursorOrder;
        const uint8_t numberAttribute = atCursor ? CursorOrderNumberAttribute : OrderNumberAttribute;
        const uint8_t patternAttribute = atCursor ? CursorOrderPatternAttribute : OrderPatternAttribute;
        const int row = OrderViewRow + i;
        // An order off the list (only a view row beyond the cursor's range gives one) is blank.
        const bool inList = order >= 0 && order < OrderListSize;
        setTextPosition(OrderNumberColumn, row);
        if (inList)
            putHex(numberAttribute, order, 2, true);
        else
            putSpaces(numberAttribute, 2);
        setTextPosition(OrderPatternColumn, row);
        if (inList)
            putHex(patternAttribute, headerCopy.orders[static_cast<size_t>(order)], 2, true);
        else
            putSpaces(patternAttribute, 2);
    }
}

void drawInstrumentPanel() {
    if (skipDrawingWhileKeysWait()) return;
    const InstrumentKind kind = trackInstrumentKind(percussiveSong(), editor.cursorTrack);
    const int record = editor.selectedInstrument[static_cast<size_t>(kind)];
    const uint8_t* bytes = instrumentRecord(kind, record);
    const PanelLayout layout = panelLayout(kind);

    char kindName[KindNameWidth + 1];
    std::snprintf(kindName, sizeof(kindName), "%-*s", KindNameWidth, instrumentKindName(kind));
    setTextPosition(InstrumentHeadingColumn, InstrumentHeadingRow);
    putText(InstrumentHeadingAttribute, "Instrument ");
    putHex(InstrumentHeadingAttribute, record, 2, true);
    putText(InstrumentHeadingAttribute, kindName);

    for (int i = 0; i < InstrumentRows; ++i) {
        const PanelRow& panelRow = PanelRows[i];
        const PanelByte shown = panelRow.layouts[layout];
        const int row = InstrumentFirstRow + i;
        setTextPosition(InstrumentLabelColumn, row);
        if (shown.byte < 0) {
            putSpaces(InstrumentLabelAttribute, InstrumentRowWidth);
            continue;
        }
        putText(InstrumentLabelAttribute, panelRow.label);
        putText(InstrumentLabelAttribute, OperatorSuffix[shown.op]);
        setTextPosition(InstrumentByteColumn, row);
        putHex(InstrumentByteAttribute, bytes ? bytes[shown.byte] : 0, 2, true);
    }
}

}  // namespace tracker
