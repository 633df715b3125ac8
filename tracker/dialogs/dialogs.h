#pragma once
// The tracker's remaining global commands: the help viewer (F1), the menu (Esc, Alt+M), the
// quit confirmation (F4), the clear-song confirmation (Alt+D, Ctrl+D) and the DOS shell
// (Alt+S). Each waits for its keys while the song plays on.

namespace tracker {

// Five pages of keys and explanations in a window; Home, PgUp, PgDn and End move through them,
// Esc closes. The live display box is hidden meanwhile and comes back as it was.
void showHelp();
// The menu's sixteen commands: Up, Down (both wrapping), Home and End choose one, Enter starts
// it. Returns the scan code of the command for the main loop to run, the key itself for a key
// the main loop handles (which closes the menu at once), or 0 for Esc.
int showMenu();
// "Do you want to quit Quellarion (Y/N)?": Y ends the program through exitProgram; N or Esc
// returns.
void confirmQuit();
// "Clear song from memory (Y/N)?": Y stops the song, asks whether the instruments go too, and
// sends the main loop back to the song-type prompt (songTypeRequest), where the song is
// cleared.
void confirmClearSong();
// The command interpreter on the terminal's normal screen while the music plays on; back on the
// 80 x 50 screen, redrawn, with the live display box as it was.
void dosShell();

}  // namespace tracker
