#pragma once
// The title screen, drawn at start and whenever a cleared song asks for the song type again:
// the title line, the status line and the logo on the blue screen; and the song-type prompt
// over it.

namespace tracker {

// The blue screen with the title line on row 1, the status line on row 50 and the logo on rows
// 36 to 43.
void drawTitleScreen();

// The prompt's window: "9 Mel. Channels" or "6 Mel.+5 Perc. Channels", chosen with Left and
// Right (both toggle) and taken with Enter; there is no way to cancel. Sets headerCopy's
// songMode; the window is closed again.
void runSongTypePrompt();

}  // namespace tracker
