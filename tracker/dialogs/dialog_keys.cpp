/*
 * Empties the keyboard buffer, and writes frame texts by swapping the toolkit's shared window
 * state out and back.
 */
#include "tracker/dialogs/dialog_keys.h"

#include "engine/keyboard/key_buffer.h"
#include "platform/pc/cpu.h"
#include "tracker/screen/toolkit.h"

namespace tracker {

void dropWaitingKeys() {
    if (pc::hasMachine()) KeyBuffer::flushKeys();
}

void putTextOnFrame(int x, int y, uint8_t attribute, const char* text) {
    const ToolkitState window = saveToolkitState();
    // The default state's bounds are the full screen.
    restoreToolkitState(ToolkitState{});
    setTextPosition(x, y);
    putText(attribute, text);
    restoreToolkitState(window);
}

}  // namespace tracker
