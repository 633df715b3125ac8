#pragma once
// One key in the pattern editor, as its loop hands it over after reading it: the command the
// key is bound to (by scan code, in a table), the working copy written into the Song, and note
// or digit entry at the cursor. Works on the program's single instances (editor, headerCopy,
// buffers, engine, chip); drawing is left to the loop.

#include <cstdint>

namespace tracker {

struct PatternKeyResult {
    bool exits = false;             // a key of the main loop: the editor returns its scan code
    bool sidePanelChanged = false;  // a command whose value the side panel shows ran
};

PatternKeyResult handlePatternKey(uint8_t ascii, uint8_t scan);

}  // namespace tracker
