#pragma once
// What a terminal too small for the text page shows instead of a garbled picture: which size
// the page needs and which size the terminal has, centred, wrapped to the terminal's width.

#include <string>
#include <vector>

namespace host::terminal {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const TerminalSize&) const = default;
};

inline bool fits(TerminalSize needed, TerminalSize actual) {
    return actual.columns >= needed.columns && actual.rows >= needed.rows;
}

// The notice as lines of at most `actual.columns` characters (ASCII).
std::vector<std::string> sizeNoticeLines(TerminalSize needed, TerminalSize actual);

// One placed line of the notice: row and column counted from 0.
struct NoticeLine {
    int row = 0;
    int column = 0;
    std::string text;
};

// The notice centred on a terminal of `actual` size; lines that do not fit in height are left out.
std::vector<NoticeLine> placeSizeNotice(TerminalSize needed, TerminalSize actual);

}  // namespace host::terminal
