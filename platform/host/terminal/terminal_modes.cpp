#include "platform/host/terminal/terminal_modes.h"

#include "platform/host/terminal/cursor_style.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host::terminal {

termios rawSettings(const termios& cooked) {
    termios raw = cooked;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::string takeSequence(const TerminalProfile& profile, bool askForKitty) {
    std::string s = "\x1b[?1049h"  // alternate screen
                    "\x1b[?7l"     // no auto-wrap
                    "\x1b="        // application keypad
                    "\x1b[?25l";   // cursor hidden
    if (!profile.linuxConsole) s += XtermKeyModesSave + std::string(XtermKeyModesSet);
    // The Linux console would take CSI ? u for "restore the cursor"; it has no kitty protocol.
    if (askForKitty && !profile.linuxConsole) s += "\x1b[?u";
    s += "\x1b[c";
    return s;
}

std::string giveBackSequence(const TerminalProfile& profile, bool kittyPushed) {
    // An ESC first ends whatever sequence a frame cut short was in the middle of.
    std::string s = "\x1b\\\x1b[?2026l";
    if (kittyPushed) s += KittyPop;
    if (!profile.linuxConsole) s += XtermKeyModesRestore;
    s += "\x1b>"       // normal keypad
         "\x1b[?7h"    // auto-wrap
         "\x1b[0m";
    s += cursorStyleReset(profile);
    s += "\x1b[?25h"     // cursor shown
         "\x1b[?1049l";  // normal screen
    return s;
}

TerminalSize terminalSize(int fd) {
    winsize w{};
    if (ioctl(fd, TIOCGWINSZ, &w) != 0) return {};
    return {w.ws_col, w.ws_row};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace host::terminal
