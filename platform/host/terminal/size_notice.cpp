/*
 * Builds the message for a terminal that is too small. sizeNoticeLines composes three sentences
 * and wraps each to the terminal's width; placeSizeNotice then centres the resulting lines and
 * drops those that exceed the height.
 */
#include "platform/host/terminal/size_notice.h"

#include <algorithm>
#include <cstdio>

namespace host::terminal {

namespace {

std::string sizeText(TerminalSize s) {
    char text[32];
    std::snprintf(text, sizeof text, "%d x %d", s.columns, s.rows);
    return text;
}

// Breaks `text` at spaces into lines of at most `width` characters; a word longer than the
// width is cut.
void wrapInto(std::vector<std::string>& lines, const std::string& text, size_t width) {
    // `line` collects words until the next one would not fit. Width must be at least 1, or the
    // cutting loop would never shorten the word.
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line)), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // Adjacent spaces, or a word cut to nothing, leave an empty word that must not add a
        // space.
        if (word.empty()) continue;
        if (line.empty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += ' ' + word;
        else
            lines.push_back(std::move(line)), line = word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> sizeNoticeLines(TerminalSize needed, TerminalSize actual) {
    // At least 1 even for an unknown size of 0, as wrapInto requires.
    size_t width = size_t(std::max(actual.columns, 1));
    std::vector<std::string> lines;
    wrapInto(lines, "The screen needs a terminal of " + sizeText(needed) + " characters.", width);
    wrapInto(lines, "This one is " + sizeText(actual) + ".", width);
    wrapInto(lines, "Please make the window larger.", width);
    return lines;
}

std::vector<NoticeLine> placeSizeNotice(TerminalSize needed, TerminalSize actual) {
    std::vector<std::string> lines = sizeNoticeLines(needed, actual);
    int shown = std::min(int(lines.size()), std::max(actual.rows, 0));
    // Three lines on 20 rows start at row 8, with the odd spare row below.
    int top = (actual.rows - shown) / 2;
    std::vector<NoticeLine> placed;
    for (int i = 0; i < shown; ++i) {
        int column = (actual.columns - int(lines[i].size())) / 2;
        placed.push_back({top + i, std::max(column, 0), std::move(lines[i])});
    }
    return placed;
}

}  // namespace host::terminal
