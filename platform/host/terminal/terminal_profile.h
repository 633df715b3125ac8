#pragma once
// What sets one terminal apart from the others for the front end. Nearly every terminal in use
// follows xterm; the Linux console differs in a few places: it makes bright foregrounds with
// bold, shapes its cursor with its own sequence (CSI ? n c), sends F1-F5 as CSI [A..[E and
// Shift+F1..F8 as F13..F20, and has no kitty keyboard protocol to ask for.

namespace host::terminal {

struct TerminalProfile {
    bool linuxConsole = false;

    // From the TERM variable (null when unset).
    static TerminalProfile fromTerm(const char* term);
};

}  // namespace host::terminal
