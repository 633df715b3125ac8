#pragma once
// The windows of the file dialogs: the name prompt of load and save, the question before a file
// is written over, the message windows and the newer version's warning.

#include <cstddef>

namespace tracker {

enum class FileMessage {
    FileNotFound,      // "File not found."
    NotASongFile,      // "This file is no Quellarion File."
    InvalidFileName,   // "Invalid filename."
    InvalidDirectory,  // "Invalid directory."
    DiskFull,          // a save that ran out of room
    AccessDenied,      // a save that the file or its directory refused
    WriteError,        // a save that failed otherwise
};

// The message's window (white on red) with "Press any key..."; waits for a key, reads any
// further waiting keys, and closes the window.
void showFileMessage(FileMessage message);
// The warning before a song of a newer version is used; after its key the keyboard is drained.
void showVersionWarning();

// The window of the load and save prompts with `title` (and "(Last changes not saved)" when
// `notSaved`), and the name field, 30 characters, edited in `name` (`size` bytes). Returns the
// new length, 0 for an empty name, -1 for Esc (the name as it was). The window stays open.
int promptForFileName(const char* title, bool notSaved, char* name, size_t size);

// "Overwrite existing file (Y/N)?": true for Y, false for N (small letters count too); every
// other key is ignored.
bool askOverwrite();

}  // namespace tracker
