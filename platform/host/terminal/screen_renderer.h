#pragma once
// Draws the text page on the terminal: the PC attribute of each cell as ANSI colours (the 16
// foregrounds, the 8 backgrounds, bit 7 as blinking text), the characters through the code page,
// the hardware cursor placed and shaped. It remembers what the terminal shows and writes only
// the cells that changed, all of a frame as one string for one write. A page and cursor that
// are as last drawn cost one comparison; a changed cell costs a few table look-ups (the colour
// sequences and the characters' UTF-8 are made once), and a frame no allocation once the
// first has been drawn.
//
// When the terminal is smaller than the mode needs, it asks the terminal once to grow (the
// xterm window-size request, CSI 8 ; rows ; columns t) and shows a centred notice until the
// terminal is large enough; then the page comes back whole. A larger terminal shows the page
// at its top left.

#include "platform/host/terminal/code_page.h"
#include "platform/host/terminal/cursor_style.h"
#include "platform/host/terminal/screen_snapshot.h"
#include "platform/host/terminal/size_notice.h"
#include "platform/host/terminal/terminal_profile.h"

#include <array>
#include <string>

namespace host::terminal {

// The SGR sequence for a PC attribute byte.
std::string attributeSequence(const TerminalProfile& profile, uint8_t attribute);

class ScreenRenderer {
public:
    explicit ScreenRenderer(TerminalProfile profile = {}, CodePage codePage = CodePage::Cp437);

    // The terminal's size (also its first report): the next frame draws everything anew.
    void setTerminalSize(TerminalSize size);
    // The program's line on how to quit, for the notice shown on a terminal too small.
    void setSizeNoticeHint(std::string hint) { sizeNoticeHint_ = std::move(hint); }
    TerminalSize terminalSize() const { return size_; }
    // The terminal's contents are unknown (after it was handed to another program): the next
    // frame draws everything anew.
    void invalidate();

    // The bytes that turn what the terminal shows into `screen`; empty when nothing changed.
    // Valid until the next call.
    const std::string& frame(const ScreenSnapshot& screen);

private:
    enum class Shows { Unknown, Page, Notice };
    // A character of the code page in UTF-8.
    struct Glyph {
        char bytes[4];
        uint8_t size;
    };
    // What placed and shaped the cursor last.
    struct CursorInput {
        int column = -1, row = -1;
        pc::CursorShape shape;
        int characterHeight = 0;
        bool operator==(const CursorInput& other) const {
            return column == other.column && row == other.row && shape.startLine == other.shape.startLine &&
                   shape.endLine == other.shape.endLine && characterHeight == other.characterHeight;
        }
    };
    bool unchanged(const ScreenSnapshot& screen) const;

    void drawNotice(std::string& out, TerminalSize needed);
    void drawCells(std::string& out, const ScreenSnapshot& screen, bool everything);
    void drawCursor(std::string& out, const ScreenSnapshot& screen);
    void moveTo(std::string& out, int column, int row);
    void showCursor(std::string& out, bool visible);

    TerminalProfile profile_;
    CodePage codePage_;
    TerminalSize size_{PageColumns, 25};
    std::array<std::string, 256> attributeSequences_;
    std::array<Glyph, 256> glyphs_;
    std::string out_;

    // What the terminal shows, as far as it is known.
    Shows shows_ = Shows::Unknown;
    TerminalSize noticeFor_;
    int shownRows_ = 0;
    std::array<uint16_t, PageColumns * MaxPageRows> shown_{};
    int attribute_ = -1;          // the SGR in force, -1 unknown
    int column_ = -1, row_ = -1;  // the terminal's cursor, -1 unknown
    int cursorVisible_ = -1;      // 0 hidden, 1 shown, -1 unknown
    CursorStyle cursorStyle_ = CursorStyle::Hidden;  // Hidden: not set yet
    TerminalSize resizeAsked_;    // the size last asked of the terminal
    std::string sizeNoticeHint_;
    CursorInput cursorDrawn_;     // valid while the terminal shows the page
};

}  // namespace host::terminal
