#pragma once
// Play control: playing the song from an order, one pattern, stopping, and the live display box
// that the BIOS user tick draws while the main loop edits.

namespace tracker {

// Stops playing (the engine and the box); the editor sound takes each track's instrument from
// the engine.
void stopSong();

// The BIOS user tick handler (interrupt 0x1C), installed for the whole run.
void onClockTick();

}  // namespace tracker
