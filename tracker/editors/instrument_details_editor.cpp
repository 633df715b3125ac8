// The detailed instrument editor's loop: the field cursor over the group of the byte's row,
// until I is pressed again or an exit key arrives.

#include "tracker/editors/instrument_details.h"

#include "tracker/editors/exit_keys.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "platform/console/output.h"

namespace tracker {

namespace {

constexpr uint8_t LeaveScan = 0x17;  // I, with or without Alt

}  // namespace

int editInstrumentDetails(uint8_t* byte, int row) {
    const DetailGroup group = detailGroupOfRow(row);
    if (!byte || group == DetailGroup::None) return 0;
    const int lastField = detailFieldCount(group) - 1;
    int field = 0;
    for (;;) {
        // The panel too, so that its hex value follows every change.
        drawDetailGroup(group, *byte);
        drawInstrumentPanel();
        int column = 1;
        int cursorRow = 1;
        detailFieldPosition(group, field, column, cursorRow);
        console::moveCursor(column, cursorRow);

        // Without a machine no key can ever come (0: no key for the main loop).
        uint8_t ascii = 0;
        uint8_t scan = 0;
        if (!nextKey(ascii, scan)) return 0;

        if (isEditorExitKey(ascii, scan)) return scan;
        if (scan == LeaveScan) return 0;
        field = moveDetailField(group, field, scan);
        if (enterDetailValue(group, field, ascii, *byte) && field < lastField) ++field;
    }
}

}  // namespace tracker
