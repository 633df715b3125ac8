/*
 * Turns a snapshot of the page into the shortest set of escape sequences it can, by comparing it
 * with a record of what the terminal already shows. frame() either returns at once, draws the size
 * notice, or writes the changed cells and then the cursor. The drawing methods append to one
 * shared buffer and update the record as they write, so the bytes must reach the terminal complete
 * and in order. When something else may have changed the terminal, invalidate() has to come before
 * the next frame.
 */
#include "platform/host/terminal/screen_renderer.h"

#include <algorithm>
#include <cstring>

namespace host::terminal {

namespace {

// PC colour number (blue = 1, green = 2, red = 4) to ANSI colour number (red = 1, green = 2,
// blue = 4), for the low three bits.
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Between these two the terminal holds back its display, so a half-drawn frame is not seen.
constexpr const char* SynchronisedBegin = "\x1b[?2026h";
constexpr const char* SynchronisedEnd = "\x1b[?2026l";

// Screen coordinates and colour numbers: small and not negative.
void appendNumber(std::string& out, int n) {
    // Digits are filled in from the end backwards; an int has at most ten, so twelve bytes
    // suffice. The loop runs once even for 0, which gives "0".
    char text[12];
    char* end = text + sizeof text;
    char* p = end;
    unsigned u = unsigned(std::max(n, 0));
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    out.append(p, size_t(end - p));
}

}  // namespace

// The leading 0 resets bold and blink, so a sequence never depends on the one before it. Attribute
// 0x1F gives 0;97;44: foreground 15 is 90 + 7 and background 1 is 40 + 4. On the Linux console the
// bright foreground is bold with the plain colour, 0;1;37;44.
std::string attributeSequence(const TerminalProfile& profile, uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    bool blink = (attribute & 0x80) != 0;
    std::string s = "\x1b[0;";
    if (foreground >= 8 && profile.linuxConsole) {
        s += "1;";
        appendNumber(s, 30 + AnsiColour[foreground - 8]);
    } else {
        appendNumber(s, (foreground >= 8 ? 90 : 30) + AnsiColour[foreground & 7]);
    }
    s += ';';
    appendNumber(s, 40 + AnsiColour[background]);
    if (blink) s += ";5";
    s += 'm';
    return s;
}

ScreenRenderer::ScreenRenderer(TerminalProfile profile, CodePage codePage) : profile_(profile), codePage_(codePage) {
    for (int i = 0; i < 256; ++i) {
        attributeSequences_[size_t(i)] = attributeSequence(profile_, uint8_t(i));
        std::string utf8;
        appendUtf8(utf8, glyphOf(codePage_, uint8_t(i)));
        Glyph& glyph = glyphs_[size_t(i)];
        // One code point takes at most four bytes in UTF-8, the size of the array.
        glyph.size = uint8_t(std::min(utf8.size(), sizeof glyph.bytes));
        std::memcpy(glyph.bytes, utf8.data(), glyph.size);
    }
    // A full page of cells with a colour change in each, and the cursor.
    out_.reserve(size_t(PageColumns) * MaxPageRows * 24);
}

void ScreenRenderer::setTerminalSize(TerminalSize size) {
    size_ = size;
    invalidate();
}

// Each value becomes one that no real state equals, so the next use writes its sequence. shown_
// can stay as it is, because it is not consulted until a full redraw has refilled it. resizeAsked_
// is kept on purpose: the terminal's answer to a request arrives as a new size, and must not cause
// another request.
void ScreenRenderer::invalidate() {
    shows_ = Shows::Unknown;
    attribute_ = -1;
    column_ = row_ = -1;
    cursorVisible_ = -1;
    cursorStyle_ = CursorStyle::Hidden;
}

// The sequence counts rows and columns from 1, the page from 0.
void ScreenRenderer::moveTo(std::string& out, int column, int row) {
    if (column == column_ && row == row_) return;
    out += "\x1b[";
    appendNumber(out, row + 1);
    out += ';';
    appendNumber(out, column + 1);
    out += 'H';
    column_ = column;
    row_ = row;
}

void ScreenRenderer::showCursor(std::string& out, bool visible) {
    if (cursorVisible_ == int(visible)) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = visible;
}

void ScreenRenderer::drawNotice(std::string& out, TerminalSize needed) {
    // A terminal of 100 by 20 that needs 80 by 25 is asked for 100 by 25.
    if (!(resizeAsked_ == needed)) {
        // Never ask for less than the terminal has in either direction.
        out += "\x1b[8;";
        appendNumber(out, std::max(needed.rows, size_.rows));
        out += ';';
        appendNumber(out, std::max(needed.columns, size_.columns));
        out += 't';
        resizeAsked_ = needed;
    }
    showCursor(out, false);
    out += "\x1b[0m\x1b[2J";
    attribute_ = -1;
    for (const NoticeLine& line : placeSizeNotice(needed, size_, sizeNoticeHint_)) {
        // The text's width on screen isn't tracked, so the position is forgotten before each line
        // to force a full move.
        column_ = row_ = -1;
        moveTo(out, line.column, line.row);
        out += line.text;
    }
    column_ = row_ = -1;
    shows_ = Shows::Notice;
    noticeFor_ = needed;
}

void ScreenRenderer::drawCells(std::string& out, const ScreenSnapshot& screen, bool everything) {
    bool cursorHidden = false;
    for (int row = 0; row < screen.rows; ++row) {
        const int first = row * PageColumns;
        // Rows are compared whole first, which skips the cell loop for those that did not change.
        if (!everything && std::memcmp(&screen.cells[size_t(first)], &shown_[size_t(first)],
                                       PageColumns * sizeof(uint16_t)) == 0)
            continue;
        for (int column = 0; column < PageColumns; ++column) {
            const size_t i = size_t(first + column);
            const uint16_t cell = screen.cells[i];
            if (!everything && cell == shown_[i]) continue;
            if (!cursorHidden) {
                // The cursor would flash across the screen while the cells are written.
                showCursor(out, false);
                cursorHidden = true;
            }
            // Writes nothing when the previous cell was just drawn, since the terminal's cursor
            // has already advanced here. A run of changed cells thus needs one move.
            moveTo(out, column, row);
            const uint8_t attribute = uint8_t(cell >> 8);
            if (attribute != attribute_) {
                out += attributeSequences_[attribute];
                attribute_ = attribute;
            }
            const Glyph& glyph = glyphs_[uint8_t(cell)];
            out.append(glyph.bytes, glyph.size);
            shown_[i] = cell;
            // At the right edge the cursor stays put or waits to wrap: its place is not known.
            if (++column_ >= size_.columns) column_ = row_ = -1;
        }
    }
}

void ScreenRenderer::drawCursor(std::string& out, const ScreenSnapshot& screen) {
    CursorStyle style = cursorStyle(screen.cursorShape, screen.characterHeight);
    bool onPage = screen.cursorColumn >= 0 && screen.cursorColumn < PageColumns && screen.cursorRow >= 0 &&
                  screen.cursorRow < screen.rows;
    if (style == CursorStyle::Hidden || !onPage) {
        showCursor(out, false);
        return;
    }
    moveTo(out, screen.cursorColumn, screen.cursorRow);
    // Hidden has returned above, so the Hidden that stands for "not set yet" differs from every
    // style that gets here.
    if (style != cursorStyle_) {
        out += cursorStyleSequence(profile_, style);
        cursorStyle_ = style;
    }
    showCursor(out, true);
}

// The cursor record and shown_ describe the screen only while the page is up, hence the test of
// shows_ first. The cell comparison, the costliest, comes last.
bool ScreenRenderer::unchanged(const ScreenSnapshot& screen) const {
    return shows_ == Shows::Page && shownRows_ == screen.rows && fits({PageColumns, screen.rows}, size_) &&
           cursorDrawn_ == CursorInput{screen.cursorColumn, screen.cursorRow, screen.cursorShape, screen.characterHeight} &&
           std::memcmp(screen.cells.data(), shown_.data(), size_t(screen.rows) * PageColumns * sizeof(uint16_t)) == 0;
}

const std::string& ScreenRenderer::frame(const ScreenSnapshot& screen) {
    out_.clear();
    if (unchanged(screen)) return out_;
    out_ += SynchronisedBegin;
    const size_t begin = out_.size();
    TerminalSize needed{PageColumns, screen.rows};
    if (!fits(needed, size_)) {
        // A notice already up for the same size is left alone. After a size change shows_ is
        // Unknown, so it is drawn again, centred for the new size.
        if (shows_ != Shows::Notice || !(noticeFor_ == needed)) drawNotice(out_, needed);
    } else {
        // A change in the number of rows counts as a new page: shown_ holds nothing valid for rows
        // not drawn before, and the clear removes rows no longer used.
        bool everything = shows_ != Shows::Page || shownRows_ != screen.rows;
        if (everything) {
            out_ += "\x1b[0m\x1b[2J";
            attribute_ = -1;
            column_ = row_ = -1;
            shows_ = Shows::Page;
            shownRows_ = screen.rows;
        }
        drawCells(out_, screen, everything);
        drawCursor(out_, screen);
        cursorDrawn_ = {screen.cursorColumn, screen.cursorRow, screen.cursorShape, screen.characterHeight};
    }
    // Nothing was added after the opening sequence, as with a notice that stands, so the caller
    // gets an empty string and not an empty pair.
    if (out_.size() == begin)
        out_.clear();
    else
        out_ += SynchronisedEnd;
    return out_;
}

}  // namespace host::terminal
