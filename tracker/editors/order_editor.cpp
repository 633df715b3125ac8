// The order editor's loop: draw the order view, place the cursor, wait for a key, perform it,
// keep the Song up to date, and go back to the main loop with the first key that belongs
// there.

#include "tracker/editors/order_editor.h"

#include "tracker/editors/exit_keys.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "platform/console/output.h"

namespace tracker {

int runOrderEditor() {
    enterOrderEditor();
    for (;;) {
        song.copyFieldsTo(headerCopy);
        drawOrderView();
        console::moveCursor(OrderEntryColumn + editor.orderDigit, OrderBoxFirstRow + editor.orderViewRow);

        // Without a machine no key can ever come (0: no key for the main loop).
        uint8_t ascii = 0;
        uint8_t scan = 0;
        if (!nextKey(ascii, scan)) return 0;

        orderCommand(scan);
        if (isEditorExitKey(ascii, scan)) return scan;
        enterOrderDigit(ascii);
        song.copyFieldsFrom(headerCopy);
    }
}

}  // namespace tracker
