#pragma once
// The tracker's buffers, allocated once at start-up in far memory: the window save buffer, the
// 64 pattern blocks, the pattern and track clipboards, the six instrument banks, the instrument
// clipboard and the file work buffer (tracker_state.h has their sizes).

namespace tracker {

// Allocates them in that order and attaches the pattern blocks and the banks to headerCopy;
// false as soon as one allocation fails (what was allocated stays in `buffers`, freed by
// resetTrackerState). The clipboards are cleared to zero.
bool allocateBuffers();

// The pattern, track and instrument clipboards cleared to zero.
void clearClipboards();

}  // namespace tracker
