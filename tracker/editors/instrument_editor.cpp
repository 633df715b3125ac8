// The instrument editor's loop: draw the panel and the details of the current row, place the
// cursor, wait for a key, perform it, keep the Song up to date, and go back to the main loop
// with the first key that belongs there.

#include "tracker/editors/instrument_editor.h"

#include "tracker/editors/exit_keys.h"
#include "tracker/editors/instrument_details.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "platform/console/output.h"

namespace tracker {

namespace {

constexpr uint8_t DetailsScan = 0x17;  // I, with or without Alt
constexpr int FinetuneRow = 11;        // no fields: I does nothing there
constexpr int MarkColumn = 57;
constexpr uint8_t MarkAttribute = 0x2E;

void putMark(const char* mark) {
    setTextPosition(MarkColumn, InstrumentPanelFirstRow + editor.instrumentRow);
    putText(MarkAttribute, mark);
}

// The detailed editor on the byte under the cursor, with a "*" beside the row while it runs.
// 0, or the scan code of the exit key that ended it.
int editDetails(uint8_t* record, int byteIndex) {
    if (!record || byteIndex < 0 || editor.instrumentRow == FinetuneRow) return 0;
    putMark("*");
    const int key = editInstrumentDetails(record + byteIndex, editor.instrumentRow);
    putMark(" ");
    return key;
}

}  // namespace

int runInstrumentEditor() {
    editor.activeEditor = InstrumentEditor;
    // The cursor inside the panel, whatever state the editor is entered with.
    if (editor.instrumentRow > FinetuneRow) editor.instrumentRow = 0;
    if (editor.instrumentDigit > 1) editor.instrumentDigit = 0;
    for (;;) {
        song.copyFieldsTo(headerCopy);
        drawInstrumentPanel();
        uint8_t* record = currentInstrumentRecord();
        const int byteIndex = showInstrumentDetails(record);
        console::moveCursor(InstrumentValueColumn + editor.instrumentDigit, InstrumentPanelFirstRow + editor.instrumentRow);

        // Without a machine no key can ever come (0: no key for the main loop).
        uint8_t ascii = 0;
        uint8_t scan = 0;
        if (!nextKey(ascii, scan)) return 0;

        int detailsKey = 0;
        if (scan == DetailsScan)
            detailsKey = editDetails(record, byteIndex);
        else
            instrumentCommand(ascii, scan);
        song.copyFieldsFrom(headerCopy);
        if (isEditorExitKey(ascii, scan)) return scan;
        if (detailsKey != 0) return detailsKey;

        // The C key has copied the record above, and enters its digit here.
        enterInstrumentDigit(ascii);
        song.copyFieldsFrom(headerCopy);
    }
}

}  // namespace tracker
