#pragma once
// The main screen: every editor works on it in place. From the top: the title line (row 1),
// the pattern view (track headers on row 3, 16 lines on rows 4 to 19, the current line on row
// 11), the side panel (rows 21 to 26), the instrument panel (rows 22 to 37) with the instrument
// details box (rows 37 to 43), the order box (rows 29 to 48), the song name line (row 47) and
// the status line (row 50). Each area is drawn from headerCopy and the editing state.
//
// The pattern view, the order view and the instrument panel return without drawing while a key
// is waiting (and drawWhileKeysPending is 1), so that they keep up with key repeat; the editors
// redraw after every key, so the screen catches up once the keyboard is idle.

#include <cstdint>

namespace tracker {

// The title line's text (80 characters) and the status line's.
extern const char TitleLine[];
extern const char MainStatusLine[];

// The title line on row 1 in 0x4E.
void drawTitleLine();
void drawFullScreen();
// Track headers and the 16 lines around `line` of pattern `pattern`.
void drawPatternView(int pattern, int line);
void drawSidePanel();
void drawOrderView();
void drawInstrumentPanel();
// The three-character note text of a melodic entry's note byte, at the text position.
void drawNoteName(uint8_t note, uint8_t attribute);
// "Songname: " and the song's name on row 47.
void showSongName();

// Screen columns of the cursor in the pattern view: a melodic track t starts at column 5 + 8t,
// a percussion track t at 53 + 5(t - 6).
int trackColumn(int track);

}  // namespace tracker
