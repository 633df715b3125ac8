#pragma once
// The terminal modes the front end sets while it owns the terminal, and the way back:
//
//   taking          raw input (every key as bytes, no signals from Ctrl+C, no flow control),
//                   the alternate screen, auto-wrap off, the application keypad, the cursor
//                   hidden until the page places it; then the question whether the terminal
//                   speaks the kitty keyboard protocol (CSI ? u), followed by a device
//                   attributes request (CSI c) that every terminal answers, so that an answer
//                   without the kitty flags means "no".
//   kitty           pushed with disambiguation, event types, alternate keys and all keys as
//                   escape codes (CSI > 15 u), popped (CSI < u) before leaving the screen.
//   giving back     the keyboard mode popped, the normal keypad, auto-wrap on, colours reset,
//                   the user's cursor shape, the cursor shown, the normal screen, the terminal
//                   settings from before.

#include "platform/host/terminal/size_notice.h"
#include "platform/host/terminal/terminal_profile.h"

#include <string>
#include <string_view>
#include <termios.h>

namespace host::terminal {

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
