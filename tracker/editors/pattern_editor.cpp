// The pattern editor's loop: draw, place the cursor, wait for a key, hand it to the key
// handler, and go back to the main loop with the first key that belongs there.

#include "tracker/editors/pattern_editor.h"

#include "platform/console/output.h"
#include "tracker/editors/pattern_commands.h"
#include "tracker/editors/pattern_editing.h"
#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"

namespace tracker {

namespace {

constexpr int CursorRow = 11;  // the current line's row in the pattern view

// Screen columns of the cursor's columns within an entry: a melodic entry shows its note,
// a space, the effect digit and the two parameter digits; a percussion entry the hit and the
// three digits side by side.
constexpr int MelodicColumnOffsets[] = {0, 4, 5, 6};
constexpr int PercussionColumnOffsets[] = {0, 1, 2, 3};

int cursorScreenColumn() {
    const int* offsets = isPercussionTrack(editor, editor.cursorTrack) ? PercussionColumnOffsets : MelodicColumnOffsets;
    return trackColumn(editor.cursorTrack) + offsets[editor.cursorColumn];
}

// The cursor inside the pattern and its layout, whatever state the editor is entered with.
void keepCursorInPattern() {
    if (editor.cursorPattern >= MaxPatterns) editor.cursorPattern = 0;
    if (editor.cursorLine > LastLine) editor.cursorLine = 0;
    if (editor.cursorTrack >= editor.trackCount) editor.cursorTrack = 0;
    if (editor.cursorColumn > LastColumn) editor.cursorColumn = 0;
}

}  // namespace

int runPatternEditor() {
    editor.activeEditor = PatternEditor;
    keepCursorInPattern();
    drawSidePanel();
    for (;;) {
        drawPatternView(editor.cursorPattern, editor.cursorLine);
        drawInstrumentPanel();
        const int x = cursorScreenColumn();
        console::moveCursor(x, CursorRow);
        setTextPosition(x, CursorRow);

        // Without a machine no key can ever come (0: no key for the main loop).
        uint8_t ascii = 0;
        uint8_t scan = 0;
        if (!nextKey(ascii, scan)) return 0;

        const PatternKeyResult result = handlePatternKey(ascii, scan);
        if (result.exits) return scan;
        if (result.sidePanelChanged) drawSidePanel();
    }
}

}  // namespace tracker
