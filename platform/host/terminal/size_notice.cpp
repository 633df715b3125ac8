/*
 * Builds the message for a terminal too small for the page. Its sentences and the quit hint are
 * wrapped to the terminal's width, the less important ones dropped until the rest fits the height,
 * and the lines left are centred. Wrapping and dropping are finished before placing, since the
 * centring depends on the final number and length of the lines.
 */
#include "platform/host/terminal/size_notice.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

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
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        // With width 4, "terminal" gives the line "term" and leaves "inal", which is no longer too
        // long and may share its line with the next words. The line begun before is put out first
        // to keep the order.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(std::move(line)), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // Two spaces in a row, or a word cut down to nothing, leave an empty word.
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

std::vector<std::string> sizeNoticeLines(TerminalSize needed, TerminalSize actual, const std::string& quitHint) {
    // At least 1: with a width of 0 the cutting loop in wrapInto would take nothing off a word and
    // not end.
    size_t width = size_t(std::max(actual.columns, 1));
    size_t rows = size_t(std::max(actual.rows, 0));
    // The parts in the order they are shown, each with its rank: the lower, the longer kept.
    struct Part {
        std::string text;
        int rank;
    };
    const Part parts[] = {
        {"The screen needs a terminal of " + sizeText(needed) + " characters.", 0},
        {"This one is " + sizeText(actual) + ".", 2},
        {"Please make the window larger.", 3},
        {quitHint, 1},
    };
    std::vector<std::string> wrapped[std::size(parts)];
    for (size_t i = 0; i < std::size(parts); ++i) wrapInto(wrapped[i], parts[i].text, width);
    // Leave out the parts ranked last, one at a time, until the rest fits.
    auto count = [&] {
        size_t n = 0;
        for (const auto& part : wrapped) n += part.size();
        return n;
    };
    // With four parts of one line each and 2 rows, rank 3 goes (3 lines left), then rank 2 (2
    // left), and the size needed stays with the quit hint. Rank 0 is not dropped; if it is still
    // too long, its last lines are cut below.
    for (int rank = 3; rank > 0 && count() > rows; --rank)
        for (size_t i = 0; i < std::size(parts); ++i)
            if (parts[i].rank == rank) wrapped[i].clear();
    std::vector<std::string> lines;
    for (auto& part : wrapped)
        for (auto& line : part) lines.push_back(std::move(line));
    if (lines.size() > rows) lines.resize(rows);
    return lines;
}

std::vector<NoticeLine> placeSizeNotice(TerminalSize needed, TerminalSize actual, const std::string& quitHint) {
    std::vector<std::string> lines = sizeNoticeLines(needed, actual, quitHint);
    int top = (actual.rows - int(lines.size())) / 2;
    std::vector<NoticeLine> placed;
    for (size_t i = 0; i < lines.size(); ++i) {
        // An odd space left over goes to the right: 80 columns and 31 characters give column 24,
        // with 25 blanks after the text.
        int column = (actual.columns - int(lines[i].size())) / 2;
        placed.push_back({top + int(i), std::max(column, 0), std::move(lines[i])});
    }
    return placed;
}

}  // namespace host::terminal
