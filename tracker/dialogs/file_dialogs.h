#pragma once
// The tracker's commands for files and names: load a song (F9, and the song named on the
// command line), save it (F10), change the current drive and directory (Alt+H), and change the
// song's name (Alt+N). Typed names go into capitals (normaliseName) and get ".QSG" when they
// have no extension (applyDefaultExtension); every failure shows a message window and keeps the
// tracker running.
//
// In the tracker every pattern is held unpacked in its block. A load reads the file aside into
// a song of its own and takes it into the blocks, unpacked, only when the file was read whole,
// so a damaged file leaves the song in memory as it was. A save packs the blocks in place while
// the engine is paused, writes the file and unpacks them again, so the song plays on.

namespace tracker {

// Loads the song file `fileName` (as typed, or the command line's name); an empty name asks for
// one. True when a song was loaded (a newer file's too, after its warning).
bool loadSongDialog(const char* fileName);
// Asks for the name (songFileName, edited in place), asks before writing over an existing file,
// and saves the song.
void saveSongDialog();
// Asks for a drive and directory and makes them current.
void changeDirectoryDialog();
// Edits the song name on the song name line.
void editSongName();

}  // namespace tracker
