/*
 * Turns successive snapshots of the text page into one ARGB picture and notes which cells it
 * redrew. paint compares the new snapshot with the one kept from the previous call and hands the
 * cells that differ to paintCell, which reads the snapshot and phase that paint has stored just
 * before. setNotice and invalidate draw nothing themselves; they take effect at the next paint.
 * The blink phase is passed in, so blinkPhaseAt and nextBlinkChange are plain arithmetic on a time
 * and the painter holds no clock.
 */
#include "platform/host/window/page_painter.h"

#include <algorithm>

namespace host::window {

namespace {

// The VGA's text modes refresh 70 times a second; the text blinks every 16 frames, the
// cursor every 8.
constexpr uint64_t FramesPerSecond = 70;
constexpr uint64_t TextBlinkFrames = 16;
constexpr uint64_t CursorBlinkFrames = 8;

constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t NoticeAttribute = 0x4F;  // white on red

uint64_t framesAt(uint64_t milliseconds) { return milliseconds * FramesPerSecond / 1000; }

}  // namespace

BlinkPhase blinkPhaseAt(uint64_t milliseconds) {
    const uint64_t frames = framesAt(milliseconds);
    return {(frames / TextBlinkFrames) % 2 == 0, (frames / CursorBlinkFrames) % 2 == 0};
}

uint64_t nextBlinkChange(uint64_t milliseconds) {
    const uint64_t frames = (framesAt(milliseconds) / CursorBlinkFrames + 1) * CursorBlinkFrames;
    // Rounded up, so that the returned millisecond already lies in the new phase: 8 frames last
    // 114.3 ms, and at 115 framesAt gives 8 where at 114 it still gives 7.
    return (frames * 1000 + FramesPerSecond - 1) / FramesPerSecond;
}

CursorLines cursorLines(pc::CursorShape shape, int characterHeight) {
    if (shape.hidden() || characterHeight <= 0) return {};
    int first = shape.startLine & 0x1F, last = shape.endLine & 0x1F;
    if (first > last) return {};
    // An end line below 8 marks a shape meant for 8-line cells. The end is scaled by its lower
    // edge, hence + 1 and - 1: in 16 lines, 6-7 becomes 6 * 16 / 8 = 12 to 8 * 16 / 8 - 1 = 15.
    if (characterHeight > 8 && last < 8) {
        first = first * characterHeight / 8;
        last = (last + 1) * characterHeight / 8 - 1;
    }
    if (first >= characterHeight) return {};
    return {true, first, std::min(last, characterHeight - 1)};
}

// Keeps references to both fonts, so they must outlive the painter.
PagePainter::PagePainter(const PcFont& font16, const PcFont& font8)
    : font16_(font16), font8_(font8), pixels_(size_t(PictureWidth) * PictureHeight, 0xFF000000u) {}

void PagePainter::setNotice(std::string text) {
    if (text == notice_) return;
    notice_ = std::move(text);
    noticeChanged_ = true;
}

int PagePainter::cellHeight() const { return last_.characterHeight >= 14 ? font16_.height : font8_.height; }

void PagePainter::paintCell(int column, int row, uint8_t character, uint8_t attribute, const CursorLines& cursor) {
    const PcFont& font = last_.characterHeight >= 14 ? font16_ : font8_;
    const int height = font.height;
    const int top = row * height;
    // A cell reaching past the bottom of the picture is dropped whole and not noted as changed, as
    // pixels_ has no room for it.
    if (top + height > PictureHeight) return;
    const bool blink = (attribute & BlinkBit) != 0;
    // The mask of 7 keeps the blink bit out of the background: 0xCE gives background 4 and
    // foreground 14.
    const uint32_t background = 0xFF000000u | TextColours[(attribute >> 4) & 0x07];
    const uint32_t foreground = 0xFF000000u | TextColours[attribute & 0x0F];
    const bool textShown = !blink || lastPhase_.textShown;
    for (int y = 0; y < height; ++y) {
        uint32_t* dot = &pixels_[size_t(top + y) * PictureWidth + size_t(column) * GlyphWidth];
        const bool cursorLine = cursor.shown && y >= cursor.first && y <= cursor.last;
        // The cursor goes first, so its lines stay solid even where the character itself is in its
        // hidden phase.
        const uint8_t bits = cursorLine ? 0xFF : textShown ? font.glyphs[character][size_t(y)] : 0;
        for (int x = 0; x < GlyphWidth; ++x) dot[x] = (bits >> (7 - x)) & 1 ? foreground : background;
    }
    ChangedCells& changed = changed_[size_t(row)];
    changed.from = std::min(changed.from, column);
    changed.to = std::max(changed.to, column + 1);
    anyChanged_ = true;
}

bool PagePainter::paint(const terminal::ScreenSnapshot& screen, BlinkPhase phase) {
    const bool all = !valid_ || screen.rows != last_.rows || screen.characterHeight != last_.characterHeight;
    const bool textPhase = phase.textShown != lastPhase_.textShown;
    const CursorLines cursor = phase.cursorShown ? cursorLines(screen.cursorShape, screen.characterHeight) : CursorLines{};
    const bool cursorInPage = screen.cursorRow >= 0 && screen.cursorRow < screen.rows && screen.cursorColumn >= 0 &&
                              screen.cursorColumn < terminal::PageColumns;
    const CursorLines oldCursor = lastCursor_;
    const int oldColumn = last_.cursorColumn, oldRow = last_.cursorRow;
    const bool cursorMoved = cursor != oldCursor || oldColumn != screen.cursorColumn || oldRow != screen.cursorRow;

    changed_.fill({});
    anyChanged_ = false;
    contentChanged_ = all || cursorMoved || noticeChanged_;
    if (all) std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
    // The comparison below needs the old snapshot, while paintCell reads last_ and lastPhase_; so
    // the old one is copied, and the cursor's old place taken above, before both are overwritten.
    const terminal::ScreenSnapshot previous = last_;
    last_ = screen;
    lastPhase_ = phase;
    lastCursor_ = cursor;
    // Worked out without the phase, so that blinks() stays true while the cursor is in its hidden
    // half.
    cursorVisible_ = cursorInPage && cursorLines(screen.cursorShape, screen.characterHeight).shown;

    blinkingCells_ = 0;
    const int noticeRow = notice_.empty() ? -1 : screen.rows - 1;
    for (int row = 0; row < screen.rows; ++row) {
        // The bottom row is also redrawn when the notice was just cleared and noticeRow is -1,
        // which brings the page's own text back.
        const bool rowAll = all || (noticeChanged_ && row == screen.rows - 1);
        for (int column = 0; column < terminal::PageColumns; ++column) {
            uint8_t character = screen.character(column, row), attribute = screen.attribute(column, row);
            if (row == noticeRow) {
                const size_t at = size_t(column);
                character = at < notice_.size() ? uint8_t(notice_[at]) : ' ';
                attribute = NoticeAttribute;
            }
            const bool blink = (attribute & BlinkBit) != 0;
            if (blink) ++blinkingCells_;
            const bool cursorHere = cursorInPage && column == screen.cursorColumn && row == screen.cursorRow;
            const bool cursorWasHere = column == oldColumn && row == oldRow;
            bool dirty = rowAll || (blink && textPhase) || (cursorMoved && (cursorHere || cursorWasHere));
            // Changes beneath the notice are passed over; clearing it repaints the row from the
            // current snapshot.
            if (row != noticeRow && screen.cells[size_t(row * terminal::PageColumns + column)] !=
                                        previous.cells[size_t(row * terminal::PageColumns + column)]) {
                dirty = true;
                contentChanged_ = true;
            }
            if (dirty) paintCell(column, row, character, attribute, cursorHere ? cursor : CursorLines{});
        }
    }
    noticeChanged_ = false;
    valid_ = true;
    return anyChanged_ || all;
}

}  // namespace host::window
