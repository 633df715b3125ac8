#include "platform/host/terminal/terminal_profile.h"

#include <cstring>

namespace host::terminal {

TerminalProfile TerminalProfile::fromTerm(const char* term) {
    TerminalProfile profile;
    // "linux", "linux-16color", ...; a terminal inside screen or tmux reports their names.
    profile.linuxConsole = term && std::strncmp(term, "linux", 5) == 0;
    return profile;
}

}  // namespace host::terminal
