#pragma once
// The terminal modes the front end sets while it owns the terminal, and the way back:
//
//   taking          raw input (every key as bytes, no signals from Ctrl+C, no flow control),
//                   the alternate screen, auto-wrap off, the application keypad, the cursor
//                   hidden until the page places it; xterm's key modes saved and set: Alt and
//                   Meta send ESC before the key (1036, 1039: otherwise Alt+A comes as the
//                   character U+00E1) and the keypad follows the application keypad whatever
//                   Num Lock is (1035 off: otherwise its digits come as the digit row's);
//                   then the question whether the terminal speaks the kitty keyboard protocol
//                   (CSI ? u), followed by a device attributes request (CSI c) that every
//                   terminal answers, so that an answer without the kitty flags means "no".
//   kitty           pushed with disambiguation, event types, alternate keys and all keys as
//                   escape codes (CSI > 15 u), popped (CSI < u) before leaving the screen.
//   giving back     the keyboard mode popped, xterm's key modes restored, the normal keypad,
//                   auto-wrap on, colours reset, the user's cursor shape, the cursor shown, the
//                   normal screen, the terminal settings from before.

#include "platform/host/terminal/size_notice.h"
#include "platform/host/terminal/terminal_profile.h"

#include <string>
#include <string_view>
#include <termios.h>

namespace host::terminal {

// xterm's modes for Alt, Meta and the keypad with Num Lock: saved (XTSAVE), set, restored.
inline constexpr const char* XtermKeyModesSave = "\x1b[?1035;1036;1039s";
inline constexpr const char* XtermKeyModesSet = "\x1b[?1035l\x1b[?1036;1039h";
inline constexpr const char* XtermKeyModesRestore = "\x1b[?1035;1036;1039r";

inline constexpr std::string_view KittyPush = "\x1b[>15u";
inline constexpr std::string_view KittyPop = "\x1b[<u";

// The settings for raw input, from the user's settings.
termios rawSettings(const termios& cooked);

std::string takeSequence(const TerminalProfile& profile, bool askForKitty);
std::string giveBackSequence(const TerminalProfile& profile, bool kittyPushed);

// The terminal's size; {0, 0} when it cannot tell.
TerminalSize terminalSize(int fd);

// Writes everything (retrying after interruptions and short writes); false on an error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace host::terminal
