#pragma once
// What a terminal too small for the text page shows instead of a garbled picture: which size
// the page needs and which size the terminal has, and the program's own line on how to quit
// meanwhile (its keys still work while the notice is shown), centred, wrapped to the
// terminal's width. When the terminal has too few rows for all of it, the size needed and the
// way to quit are kept longest.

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

// The notice as lines of at most `actual.columns` characters (ASCII), at most `actual.rows` of
// them; `quitHint` (may be empty) is the program's line on how to quit.
std::vector<std::string> sizeNoticeLines(TerminalSize needed, TerminalSize actual, const std::string& quitHint = {});

// One placed line of the notice: row and column counted from 0.
struct NoticeLine {
    int row = 0;
    int column = 0;
    std::string text;
};

// The notice centred on a terminal of `actual` size.
std::vector<NoticeLine> placeSizeNotice(TerminalSize needed, TerminalSize actual, const std::string& quitHint = {});

}  // namespace host::terminal
