#include "tracker/main_screen/main_screen.h"

#include "engine/keyboard/key_buffer.h"
#include "platform/console/output.h"
#include "tracker/editors/instrument_details.h"
#include "tracker/editors/instrument_editor.h"
#include "tracker/main_screen/drawing_rule.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

constexpr uint8_t ScreenBackground = 0x10;
constexpr uint8_t TitleAttribute = 0x4E;
constexpr uint8_t BoxLabelAttribute = 0x4F;
constexpr uint8_t DetailsJointAttribute = 0x2E;
constexpr uint8_t SongNameLabelAttribute = 0x17;
constexpr uint8_t SongNameAttribute = 0x07;

// The order box, then the instrument panel and the details box below it, which share row 37.
constexpr int OrderBoxLeft = 1, OrderBoxTop = 29, OrderBoxRight = 10, OrderBoxBottom = 48;
constexpr int InstrumentBoxLeft = 20, InstrumentBoxTop = 22, InstrumentBoxRight = 58, InstrumentBoxBottom = 37;
constexpr int DetailsBoxTop = 37, DetailsBoxBottom = 43;
constexpr int InstrumentBoxForeground = 14, InstrumentBoxBackground = 2;
constexpr int OrderBoxForeground = 15, OrderBoxBackground = 4;

// Where the details box meets the instrument box: the frame's sides and the box's name in the
// double line (code page 437).
constexpr char DetailsJoint[] =
    "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
    "Instrument details"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB5";
static_assert(sizeof(DetailsJoint) - 1 == InstrumentBoxRight - InstrumentBoxLeft + 1,
              "the joint spans the box from side to side");

constexpr int SongNameRow = 47;
constexpr int SongNameLabelColumn = 15;
constexpr int SongNameColumn = 25;
constexpr int SongNameFieldWidth = SongNameLength + 1;

void drawOrderBox() {
    drawBox(OrderBoxLeft, OrderBoxTop, OrderBoxRight, OrderBoxBottom, OrderBoxForeground, OrderBoxBackground,
            SingleFrame);
    setTextPosition(2, 30);
    putText(BoxLabelAttribute, "Order");
    setTextPosition(6, 31);
    putText(BoxLabelAttribute, "Patt");
}

void drawDetailsBox() {
    drawBox(InstrumentBoxLeft, DetailsBoxTop, InstrumentBoxRight, DetailsBoxBottom, InstrumentBoxForeground,
            InstrumentBoxBackground, SingleFrame);
    setTextPosition(InstrumentBoxLeft, DetailsBoxTop);
    putText(DetailsJointAttribute, DetailsJoint);
}

}  // namespace

const char TitleLine[] =
    " QUELL Tracker version 1.45   (C) 1993-1995 Velmora   Released 30 November 1995 ";
static_assert(sizeof(TitleLine) == ScreenColumns + 1, "the title is one full line");

const char MainStatusLine[] = "F1=Help F2=Pattern F3=Ins F4=Quit F5=Play F7=Order F8=Stop F9=Load F10=Save";

// The BIOS buffer is looked at directly: the console's key test is a wait point, which would
// hold every redraw up until the next interrupt.
bool skipDrawingWhileKeysWait() { return editor.drawWhileKeysPending != 0 && KeyBuffer::hasKey(); }

void drawTitleLine() {
    setTextPosition(1, 1);
    putText(TitleAttribute, TitleLine);
}

void drawFullScreen() {
    editor.drawWhileKeysPending = 0;
    console::moveCursor(1, 1);
    clearScreen(ScreenBackground);
    drawTitleLine();
    showStatusLine(MainStatusLine);
    drawOrderBox();
    drawOrderView();
    drawBox(InstrumentBoxLeft, InstrumentBoxTop, InstrumentBoxRight, InstrumentBoxBottom, InstrumentBoxForeground,
            InstrumentBoxBackground, SingleFrame);
    drawInstrumentPanel();
    drawDetailsBox();
    drawSidePanel();
    showInstrumentDetails(currentInstrumentRecord());
    drawPatternView(editor.cursorPattern, editor.cursorLine);
    showSongName();
    editor.drawWhileKeysPending = 1;
}

void showSongName() {
    setTextPosition(SongNameLabelColumn, SongNameRow);
    putText(SongNameLabelAttribute, "Songname: ");
    char field[SongNameFieldWidth + 1];
    for (int i = 0; i < SongNameFieldWidth; ++i) field[i] = ' ';
    field[SongNameFieldWidth] = 0;
    putText(SongNameAttribute, field);
    // The name field holds a zero after its 32 characters; a name read without one stops there.
    char name[SongNameLength + 1];
    int length = 0;
    while (length < SongNameLength && headerCopy.name[length] != 0) {
        name[length] = headerCopy.name[length];
        ++length;
    }
    name[length] = 0;
    setTextPosition(SongNameColumn, SongNameRow);
    putText(SongNameAttribute, name);
}

}  // namespace tracker
