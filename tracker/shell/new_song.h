#pragma once
// The one place that brings the editing state, headerCopy and the Song to an empty song.

namespace tracker {

// The track count and line length from headerCopy's songMode: 11 and 28 for a percussive song,
// 9 and 27 for a melodic one.
void applySongModeLayout();

// Starts and stops the engine once (so the chip is initialised and the clock hook installed),
// resets the cursors and selections, empties the patterns and the order list; with
// `clearInstruments` the instrument banks too. A song whose instruments survive with unsaved
// changes counts as unsaved.
void newSong(bool clearInstruments);

}  // namespace tracker
