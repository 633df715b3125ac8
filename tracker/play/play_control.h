#pragma once
// Play control: playing the song from an order, one pattern, stopping, tracing the playing
// position on the main screen, and the live display box that the BIOS user tick draws at the
// right of the main screen while the main loop edits.
//
// The box: a double frame in light red on black from (60, 28) to (80, track count + 37), its
// interior columns 61 to 79. It shows the engine's position, tempo and CI speed, and one level
// meter per track (or "------MUTE------" for a track switched off), from row 37 down.

namespace tracker {

// The song from order `order` (nothing for an order holding the end mark, or outside the list):
// the working copy written into the Song first, every track switched off kept silent, the box
// shown, then traced.
void playSong(int order);
// The pattern editor's pattern alone, over and over, the same way.
void playPattern();
// Stops playing (the engine and the box); the editor sound takes each track's instrument from
// the engine.
void stopSong();
// The pattern editor (and in song mode the order editor) moved to where the engine plays, then
// stopSong.
void stopSongAtPosition();
// The pattern view (and in song mode the order view, the playing order on its row 8) follows
// the playing position until a key is in the buffer; the key stays there. Starts the song from
// order 0 first when nothing plays.
void traceSong();

// The box drawn and playMode set to `mode`, only while the engine plays (and for a mode that
// shows something).
void showPlayBox(int mode);
// playMode kept in lastPlayMode and set to 0; the box blanked to the screen's blue.
void hidePlayBox();

// The BIOS user tick handler (interrupt 0x1C), installed for the whole run: the previous
// handler first, then the box's contents while playMode is not 0.
void onClockTick();

}  // namespace tracker
