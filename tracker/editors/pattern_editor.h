#pragma once
// The pattern editor: the tracker's main editor. The cursor moves over the entries of the
// current pattern; the keyboard is a two-row piano for notes, hex digits fill the effect
// columns, and Alt keys clear, copy, paste, insert, delete and transpose. With Edit-sound on,
// every note typed is sounded on the FM chip at once.

#include <cstdint>

namespace tracker {

// Runs until a key that belongs to the main loop arrives; returns that key's scan code.
int runPatternEditor();

}  // namespace tracker
