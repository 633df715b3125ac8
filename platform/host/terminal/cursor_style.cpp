/*
 * Sorts a PC cursor shape into a style by the share of the character cell it covers, and looks up
 * the escape sequence for that style in a table chosen by the kind of terminal.
 */
#include "platform/host/terminal/cursor_style.h"

#include <algorithm>

namespace host::terminal {

CursorStyle cursorStyle(pc::CursorShape shape, int characterHeight) {
    if (shape.hidden()) return CursorStyle::Hidden;
    int height = std::max(characterHeight, 1);
    int start = shape.startLine & 0x1F;
    // An end line past the cell is cut to the cell's last line.
    int end = std::min(shape.endLine & 0x1F, height - 1);
    if (start > end) return CursorStyle::Hidden;
    int covered = end - start + 1;
    if (covered * 4 <= height) return CursorStyle::Underline;
    if (covered * 4 >= height * 3) return CursorStyle::Block;
    return CursorStyle::Half;
}

namespace {

struct StyleSequences {
    std::string_view underline, half, block, reset;
};

// DECSCUSR: 1 blinking block, 3 blinking underline, 5 blinking bar, 0 the user's default.
constexpr StyleSequences Xterm{"\x1b[3 q", "\x1b[5 q", "\x1b[1 q", "\x1b[0 q"};
// The Linux console's cursor size: 2 underline, 4 lower half, 6 full block, 0 default.
constexpr StyleSequences LinuxConsole{"\x1b[?2c", "\x1b[?4c", "\x1b[?6c", "\x1b[?0c"};

const StyleSequences& sequencesFor(const TerminalProfile& profile) {
    return profile.linuxConsole ? LinuxConsole : Xterm;
}

}  // namespace

std::string_view cursorStyleSequence(const TerminalProfile& profile, CursorStyle style) {
    const StyleSequences& s = sequencesFor(profile);
    switch (style) {
    case CursorStyle::Underline: return s.underline;
    case CursorStyle::Half: return s.half;
    case CursorStyle::Block: return s.block;
    case CursorStyle::Hidden: break;
    }
    return {};
}

std::string_view cursorStyleReset(const TerminalProfile& profile) { return sequencesFor(profile).reset; }

}  // namespace host::terminal
