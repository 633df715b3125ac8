#pragma once
// The player's status screen on the 80 x 25 text page, drawn from the main loop with the
// screen output operations (never from an interrupt):
//
//   row 1        the banner
//   rows 2-12    one row per track (t on row t + 2): instrument, note, volume, meter, effect
//   rows 2-9     the status panel from column 64, "FADE" at (77, 7)
//   row 14       the message scroller with the song's text
//   rows 15-23   the pattern view around the line being played, or the help panel
//   row 24       "Songname: " and the name, "NO SOUND DEVICE" from column 50, "VERSION WARNING"
//                from column 66
//   row 25       "Playing " and the song list entry; the parameter field from column 67

#include "engine/playback/playback_engine.h"

#include <cstdint>

namespace player {

// One pass, in this order: drawPlayerScreen (when a redraw is pending), stepScroller,
// drawTrackRows, drawStatusPanel, drawPlayerPatternView (unless the help panel is shown),
// drawFadeIndicator, drawSoundDeviceNotice.
void drawPlayerScreen();
void stepScroller();
void drawTrackRows();
void drawStatusPanel();
void drawPlayerPatternView();
void drawFadeIndicator();
void drawHelpPanel();
// "NO SOUND DEVICE" on row 24 while the host has no sound device (the music plays silently).
void drawSoundDeviceNotice();

// Row 25: "Playing " and the song list entry on 0x4E.
void drawPlayingLine();
// The parameter field of the adjust mode at (67, 25); the field blanked.
void showParameterField();
void closeParameterField();

// A note 1-12 as its name ("C-" .. "B-") and the octave digit (0-9, and A-F for the octaves
// 10-15 a damaged song can hold), any note above 12 as "rel": always three cells. Note 0 writes
// nothing.
void putNote(uint8_t attribute, int note, int octave);

// The name of the effect of an entry on a track that is on (22 characters, or 20 for effect
// 15), or null when the field keeps what it shows. An EF entry remembers its function for the
// names of later effect 8 entries of the track.
const char* effectName(int track, const CellContents& cell);

}  // namespace player
