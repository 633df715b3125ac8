#pragma once
// Giving the terminal back on every way out. While the front end owns the terminal, the bytes
// that undo its modes and the terminal settings from before are kept ready in static storage;
// the handlers of the terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and of the crashes
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) write them and restore the settings with
// async-signal-safe calls only, then let the signal take its former course (the default: the
// process ends, with a core where that is the default). SIGTSTP gives the terminal back before
// the process stops and asks the front end to take it again when it continues; SIGWINCH notes
// a new size. Once the terminal is given back, no frame reaches it any more.

#include <string_view>
#include <termios.h>

namespace host::terminal {

// Installs the handlers (once per process; later calls do nothing).
void installTerminalSignalHandlers();

// The terminal is taken: `restore` (at most 255 bytes, written to `outputFd`) and `settings`
// (of `inputFd`) bring it back. Arming again replaces both.
void armTerminalRestore(int inputFd, int outputFd, const termios& settings, std::string_view restore);
// Gives the terminal back now, if it is still taken: the ordinary way back too. Async-signal-
// safe; true if it was taken.
bool restoreTerminalNow();
// Whether the front end may still write to the terminal.
bool terminalTaken();

// Set by SIGWINCH; taken (and cleared) by the front end.
bool takeResizeNotice();
// The read end of a pipe that gets a byte when the process continues after SIGTSTP.
int continueNoticeFd();

}  // namespace host::terminal
