#pragma once
// Paints the text page as the VGA shows it: 80 columns of 8 dots, 25 rows of 16 lines or 50
// rows of 8 (640 x 400 dots either way), each cell its glyph in the attribute's colours, the
// PC's 16 colours. Bit 7 of the attribute blinks the character (the background keeps to the
// dark eight), and the hardware cursor covers its scan lines of the cell in the character's
// colour, blinking twice as fast as the text.
//
// Only the cells that changed since the last picture are painted again: a character or an
// attribute, a blinking cell at a change of the blink phase, the cells the cursor leaves and
// enters. The picture is 32-bit ARGB, row after row.
//
// A notice line (the window's own words, such as that there is no terminal for the shell)
// covers the bottom row while it is set.

#include "platform/host/terminal/screen_snapshot.h"
#include "platform/host/window/pc_font.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host::window {

inline constexpr int PictureWidth = terminal::PageColumns * GlyphWidth;  // 640
inline constexpr int PictureHeight = 400;

// The VGA's default palette for the 16 text colours, as 0xRRGGBB.
inline constexpr std::array<uint32_t, 16> TextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// What blinks is shown or not.
struct BlinkPhase {
    bool textShown = true;
    bool cursorShown = true;
    bool operator==(const BlinkPhase&) const = default;
};

// The phases at a time since the start, as the VGA counts its 70 Hz frames: the text blinks
// every 16 frames (2.2 times a second), the cursor every 8.
BlinkPhase blinkPhaseAt(uint64_t milliseconds);
// The time of the next change of phase after `milliseconds`.
uint64_t nextBlinkChange(uint64_t milliseconds);

// The scan lines of a cell the cursor covers, from `first` to `last`; none when hidden. The
// CGA-style shapes of 8 lines (6-7, 0-7) are stretched over the 16 lines of the 25-line mode,
// as the VGA BIOS's cursor emulation does.
struct CursorLines {
    bool shown = false;
    int first = 0;
    int last = 0;
    bool operator==(const CursorLines&) const = default;
};
CursorLines cursorLines(pc::CursorShape shape, int characterHeight);

class PagePainter {
public:
    PagePainter(const PcFont& font16, const PcFont& font8);

    // Paints what changed; true when any dot of the picture changed.
    bool paint(const terminal::ScreenSnapshot& screen, BlinkPhase phase);
    // Everything is painted anew next time.
    void invalidate() { valid_ = false; }
    // Whether the last paint() showed a change of the page itself (cells, cursor, notice),
    // not only of the blink phase.
    bool contentChanged() const { return contentChanged_; }
    // Whether the page shows anything that blinks (blinking text or a visible cursor), so
    // that a change of the blink phase needs a picture.
    bool blinks() const { return blinkingCells_ > 0 || cursorVisible_; }

    void setNotice(std::string text);
    const std::string& notice() const { return notice_; }

    const uint32_t* pixels() const { return pixels_.data(); }
    // What the last paint() changed: per text row the columns from `from` to before `to`
    // (none when from >= to), in cells of cellHeight() lines.
    struct ChangedCells {
        int from = terminal::PageColumns;
        int to = 0;
    };
    const ChangedCells& changedCells(int row) const { return changed_[size_t(row)]; }
    int rows() const { return last_.rows; }
    int cellHeight() const;

private:
    void paintCell(int column, int row, uint8_t character, uint8_t attribute, const CursorLines& cursor);

    const PcFont& font16_;
    const PcFont& font8_;
    std::vector<uint32_t> pixels_;
    terminal::ScreenSnapshot last_;
    BlinkPhase lastPhase_;
    CursorLines lastCursor_;
    bool valid_ = false;
    int blinkingCells_ = 0;
    bool cursorVisible_ = false;
    std::string notice_;
    bool noticeChanged_ = false;
    std::array<ChangedCells, terminal::MaxPageRows> changed_{};
    bool anyChanged_ = false;
    bool contentChanged_ = false;
};

}  // namespace host::window
