#pragma once
// The hardware cursor on a terminal. The PC's cursor covers the scan lines from its start line
// to its end line of the character cell (start line bit 5 hides it, and so does a start line
// below the end line). Terminals offer three shapes, so the lines are sorted by how much of the
// cell they cover: a thin stripe is an underline, about half the cell a half cursor (a bar on
// xterm-like terminals, the lower half on the Linux console), most of it a block. The PC cursor
// blinks; the terminal's does too.

#include "platform/host/terminal/terminal_profile.h"
#include "platform/pc/text_video.h"

#include <string_view>

namespace host::terminal {

enum class CursorStyle { Hidden, Underline, Half, Block };

CursorStyle cursorStyle(pc::CursorShape shape, int characterHeight);

// The sequence that gives the terminal's cursor the style (nothing for Hidden: that is a
// matter of showing the cursor, CSI ? 25 l/h).
std::string_view cursorStyleSequence(const TerminalProfile& profile, CursorStyle style);

// Gives the terminal back its own cursor shape.
std::string_view cursorStyleReset(const TerminalProfile& profile);

}  // namespace host::terminal
