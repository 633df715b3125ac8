// The main screen's areas, drawn on a booted machine in the 80 x 50 mode from a song and an
// editing state set in code: cells and colours in both song modes, the pattern view's edges,
// note names of every note byte, the order view, the instrument panel of each kind, and the
// skipping of the areas while keys wait.

#include "tracker/main_screen/main_screen.h"

#include "tracker/main_screen/tests/screen_machine.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tracker {
namespace {

using testing::ScreenMachine;

// GoogleTest builds a new fixture for each test, so each one starts on a newly booted machine with
// headerCopy and editor reset by ScreenMachine. The tests can therefore write these globals
// directly and undo nothing afterwards.
class MainScreenTest : public ::testing::Test {
protected:
    // Expects the attribute on cells x1..x2 of a row.
    void expectAttributes(int y, int x1, int x2, uint8_t attribute) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names each
        // wrong column of the span.
        for (int x = x1; x <= x2; ++x) EXPECT_EQ(screen.attributeAt(x, y), attribute) << "column " << x << ", row " << y;
    }

    // Has to live for the whole test, because headerCopy points into its pattern and instrument
    // buffers while the drawing functions run.
    ScreenMachine screen;
};

// A row of the pattern view as the melodic example song shows it on line 5.
constexpr char MelodicLine5[] =
    "05 C#5 A3F --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 05";

// An attribute byte holds the background in its high four bits and the foreground in its low four,
// so 0x4E is yellow on red and 0x7F white on light grey.
TEST_F(MainScreenTest, FullScreenOfAMelodicSong) {
    screen.buildExampleSong(SongMode::Melodic);
    drawFullScreen();

    EXPECT_EQ(editor.drawWhileKeysPending, 1);
    // The video cursor counts from 0, unlike the positions from 1 that text and attributeAt take.
    EXPECT_EQ(screen.machine().video.cursorColumn, 0);
    EXPECT_EQ(screen.machine().video.cursorRow, 0);
    EXPECT_EQ(screen.text(1), TitleLine);
    expectAttributes(1, 1, 80, 0x4E);
    EXPECT_EQ(screen.text(50, 3, 77), MainStatusLine);
    expectAttributes(50, 1, 80, 0x4E);
    EXPECT_EQ(screen.attributeAt(1, 2), 0x10) << "the screen is cleared in blue";

    // Nine headers of eight characters fill columns 5 to 76, each starting on the first column of
    // its track's field.
    EXPECT_EQ(screen.text(3, 5, 76), "Track 0 Track 1 Track 2 Track 3 Track 4 Track 5 Track 6 Track 7 Track 8 ");
    expectAttributes(3, 69, 75, 0x1F);

    // Line 5 on row 11 in white on grey, the separators in grey on blue, the hex line number
    // at columns 77 and 78.
    EXPECT_EQ(screen.text(11, 2, 78), MelodicLine5);
    expectAttributes(11, 2, 3, 0x7F);
    // A melodic track takes seven columns and a separator: track 0 has 5 to 11 and 12, track 8 has
    // 69 to 75 and 76, which leaves 77 for the hex number.
    for (int track = 0; track < 9; ++track) {
        expectAttributes(11, 5 + 8 * track, 11 + 8 * track, 0x7F);
        EXPECT_EQ(screen.attributeAt(12 + 8 * track, 11), 0x17) << "separator of track " << track;
    }
    expectAttributes(11, 77, 78, 0x7F);
    EXPECT_EQ(screen.attributeAt(79, 11), 0x10);
    EXPECT_EQ(screen.text(12, 2, 13), "06 D#3 612 r");
    expectAttributes(12, 5, 11, 0x07);
    EXPECT_EQ(screen.text(6, 77, 78), "00");
    EXPECT_EQ(screen.text(16, 77, 78), "0A");

    const std::vector<std::string> sidePanel{"Pattern:    01", "Tempo:      06", "CI Speed:    2",
                                             "Octave:      4", "Add:         1", "Edit-sound: On"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(screen.text(21 + i, 1, 14), sidePanel[size_t(i)]);
        EXPECT_EQ(screen.attributeAt(1, 21 + i), 0x12);
        EXPECT_EQ(screen.attributeAt(12, 21 + i), 0x12);
        EXPECT_EQ(screen.attributeAt(14, 21 + i), 0x1A);
    }

    // The order box: frame, its two labels and the first orders.
    EXPECT_EQ(screen.characterAt(1, 29), 0xDA);
    // 0xDA and 0xD9 are the top left and bottom right corners of a single frame in code page 437,
    // so these two cells fix the box to columns 1 to 10 and rows 29 to 48.
    EXPECT_EQ(screen.characterAt(10, 48), 0xD9);
    expectAttributes(29, 1, 10, 0x4F);
    EXPECT_EQ(screen.text(30, 2, 9), "Order   ");
    EXPECT_EQ(screen.text(31, 2, 9), "    Patt");
    EXPECT_EQ(screen.attributeAt(2, 30), 0x4F);
    // The example's cursor order 1 sits on view row 1, so the list starts with order 0 on row 32.
    EXPECT_EQ(screen.text(32, 3, 8), "00  00");
    EXPECT_EQ(screen.text(33, 3, 8), "01  01");

    // The instrument box and the details box below it, joined on row 37.
    EXPECT_EQ(screen.characterAt(20, 22), 0xDA);
    EXPECT_EQ(screen.characterAt(58, 22), 0xBF);
    EXPECT_EQ(screen.attributeAt(21, 24), 0x2E) << "the box's inside is cleared to its colours";
    // The 39 characters are 0xC6 and ten 0xCD, the 18 of the title, then nine 0xCD and 0xB5. The
    // two end pieces join the single side lines to a double horizontal one.
    EXPECT_EQ(screen.text(37, 20, 58),
              "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
              "Instrument details"
              "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB5");
    expectAttributes(37, 20, 58, 0x2E);
    EXPECT_EQ(screen.characterAt(20, 40), 0xB3);
    EXPECT_EQ(screen.characterAt(20, 43), 0xC0);
    EXPECT_EQ(screen.characterAt(58, 43), 0xD9);

    // The label takes ten columns and the name field 33, so the name's 19 characters are followed
    // by 14 blanks.
    EXPECT_EQ(screen.text(47, 15, 57), "Songname: Ode to the Operator" + std::string(14, ' '));
    expectAttributes(47, 15, 24, 0x17);
    expectAttributes(47, 25, 57, 0x07);
    EXPECT_EQ(screen.attributeAt(58, 47), 0x10);
}

// Here tracks 0 to 5 keep their melodic columns and five narrower percussion tracks follow, which
// moves the hex line number one column to the right.
TEST_F(MainScreenTest, FullScreenOfAPercussiveSong) {
    screen.buildExampleSong(SongMode::Percussive);
    drawFullScreen();

    EXPECT_EQ(screen.text(3, 45, 51), "Track 5");
    EXPECT_EQ(screen.text(3, 52, 75), "  BD   SD   TT   TC   HH");
    expectAttributes(3, 54, 75, 0x1F);
    // Reads the raw cell, because text() would turn both a cleared 0 and a written space into a
    // space.
    EXPECT_EQ(screen.characterAt(53, 3), 0) << "no header of a seventh melodic track";

    // Percussion tracks of five columns from 53, the hex line number at columns 78 and 79.
    EXPECT_EQ(screen.text(11, 45, 79), "--- 000 -000 -000 -000 -000 *000 05");
    EXPECT_EQ(screen.text(12, 53, 79), "-000 *3A1 -000 -000 *000 06");
    for (int column : {52, 57, 62, 67, 72, 77}) EXPECT_EQ(screen.attributeAt(column, 12), 0x17) << column;
    expectAttributes(11, 53, 56, 0x7F);
    expectAttributes(11, 78, 79, 0x7F);
    EXPECT_EQ(screen.text(6, 78, 79), "00");

    // Track 5 starts at 5 + 8 * 5 = 45, track 6 at 53 and track 10 at 53 + 5 * 4 = 73.
    for (int track = 0; track < 11; ++track)
        EXPECT_EQ(trackColumn(track), track < 6 ? 5 + 8 * track : 53 + 5 * (track - 6)) << track;

    // The heading depends on the cursor track, which buildExampleSong puts on 6, and shows the
    // record selected for that track's kind.
    EXPECT_EQ(screen.text(23, 25, 50), "Instrument 01 - Bass Drum ");
    expectAttributes(23, 25, 50, 0x2F);
}

struct NoteNameCase {
    uint8_t note;
    const char* text;
};

// High four bits of 1 to 12 choose C to B, and the low three bits give the octave: 0x98 is G# with
// octave 8 & 7 = 0. A high nibble of 0xD reads as a release, 0xE and 0xF as no note.
TEST_F(MainScreenTest, NoteNamesOfEveryKindOfNoteByte) {
    const NoteNameCase cases[] = {
        {0x10, "C-0"}, {0x24, "C#4"}, {0x57, "E-7"}, {0xC3, "B-3"},
        {0x1F, "C-7"},  // only the octave nibble's low three bits
        {0x98, "G#0"}, {0xD0, "rel"}, {0xD6, "rel"}, {0xE2, "---"}, {0xF0, "---"}, {0xFF, "---"},
    };
    for (const NoteNameCase& c : cases) {
        // Clearing before each case puts 0 back into column 13, so a fourth character from any one
        // name would show.
        clearScreen(0x10);
        setTextPosition(10, 5);
        drawNoteName(c.note, 0x07);
        EXPECT_EQ(screen.text(5, 10, 12), c.text) << "note byte " << int(c.note);
        expectAttributes(5, 10, 12, 0x07);
        EXPECT_EQ(screen.characterAt(13, 5), 0) << "the name has three characters, note byte " << int(c.note);
    }
}

// An effect byte shows only its low four bits, so 0x3C comes out as C. Printed as two digits it
// would push the parameter and the separator out of their columns.
TEST_F(MainScreenTest, DamagedEntriesKeepEveryFieldInItsColumns) {
    screen.setSongMode(SongMode::Percussive);
    screen.setMelodic(0, 0, 0, 0xFF, 0xFF, 0xFF);
    screen.setMelodic(0, 0, 1, 0xE5, 0x3C, 0x00);
    screen.setMelodic(0, 0, 2, 0xD7, 0x00, 0x00);
    // A percussion entry's first byte carries both hit and effect: 0xFF gives the star and effect
    // F, 0x20 the star and effect 0.
    screen.setPercussion(0, 0, 6, 0xFF, 0xFF);
    screen.setPercussion(0, 0, 7, 0x20, 0x00);
    drawPatternView(0, 0);
    EXPECT_EQ(screen.text(11, 2, 28), "00 --- FFF --- C00 rel 000 ");
    EXPECT_EQ(screen.text(11, 53, 62), "*FFF *000 ");
    EXPECT_EQ(screen.text(11, 78, 79), "00");
    for (int column : {12, 20, 28, 57, 62, 77}) EXPECT_EQ(screen.attributeAt(column, 11), 0x17) << column;
}

struct EdgeCase {
    SongMode mode;
    int line;
    int firstBlankRow, lastBlankRow;
    const char* current;  // the line numbers of row 11
    int hexColumn;
};

TEST_F(MainScreenTest, LinesBeyondTheFirstAndLastAreBlankFieldByField) {
    const EdgeCase cases[] = {
        {SongMode::Melodic, 0, 4, 10, "00", 77},
        {SongMode::Melodic, 63, 12, 19, "63", 77},
        {SongMode::Percussive, 0, 4, 10, "00", 78},
        {SongMode::Percussive, 63, 12, 19, "63", 78},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.line << (isPercussive(c.mode) ? ", percussive" : ", melodic"));
        screen.setSongMode(c.mode);
        clearScreen(0x10);
        drawPatternView(0, c.line);
        const bool percussive = isPercussive(c.mode);
        // Covers column 2 to the second hex digit: 77 characters in the melodic layout, 78 in the
        // percussive one.
        const std::string blank(size_t(c.hexColumn + 1 - 2 + 1), ' ');
        for (int row = c.firstBlankRow; row <= c.lastBlankRow; ++row) {
            EXPECT_EQ(screen.text(row, 2, c.hexColumn + 1), blank) << "row " << row;
            // Untouched cells also read as spaces, so only the colours prove that the blank fields
            // were drawn: 0x07 and 0x17 instead of the cleared 0x10.
            expectAttributes(row, 2, 3, 0x07);
            expectAttributes(row, 5, 11, 0x07);
            EXPECT_EQ(screen.attributeAt(12, row), 0x17);
            EXPECT_EQ(screen.attributeAt(percussive ? 57 : 76, row), 0x17);
            expectAttributes(row, c.hexColumn, c.hexColumn + 1, 0x07);
        }
        EXPECT_EQ(screen.text(11, 2, 3), c.current);
        EXPECT_EQ(screen.text(11, c.hexColumn, c.hexColumn + 1), c.line == 0 ? "00" : "3F");
        const int nextRow = c.line == 0 ? 12 : 10;
        EXPECT_EQ(screen.text(nextRow, 2, 3), c.line == 0 ? "01" : "62");
    }
}

TEST_F(MainScreenTest, TheOrderViewListsSixteenOrdersFromTheViewRowAndHighlightsTheCursor) {
    // Pattern numbers start again at 0 from order 64, so the two columns differ there and a mix-up
    // of order and pattern shows.
    for (int order = 0; order < OrderListSize; ++order) headerCopy.orders[size_t(order)] = uint8_t(order % 64);
    struct Case {
        int cursorOrder, viewRow;
        int firstOrder;
    };
    // The first order listed is the cursor order less the view row: 20 - 5 = 0x0F, and 127 - 15 =
    // 0x70, which puts the last order on the last of the 16 rows.
    for (const Case c : {Case{20, 5, 0x0F}, Case{0, 0, 0}, Case{127, 15, 0x70}}) {
        SCOPED_TRACE(::testing::Message() << "cursor order " << c.cursorOrder << ", view row " << c.viewRow);
        editor.cursorOrder = uint16_t(c.cursorOrder);
        editor.orderViewRow = uint16_t(c.viewRow);
        drawOrderView();
        for (int i = 0; i < 16; ++i) {
            const int order = c.firstOrder + i;
            char expected[8];
            // Both numbers stay at two hex digits, so six characters and the terminating zero fit
            // the eight bytes.
            std::snprintf(expected, sizeof(expected), "%02X  %02X", order, order % 64);
            EXPECT_EQ(screen.text(32 + i, 3, 8), expected);
            const bool atCursor = order == c.cursorOrder;
            expectAttributes(32 + i, 3, 4, atCursor ? 0x4F : 0x47);
            expectAttributes(32 + i, 7, 8, atCursor ? 0x0F : 0x07);
        }
    }
    // A view row beyond the cursor (never set by the order editor) shows no order before the first.
    editor.cursorOrder = 2;
    editor.orderViewRow = 9;
    // The first row would be order 2 - 9 = -7 and has to stay blank, while order 2 still lands on
    // row 32 + 9 = 41.
    drawOrderView();
    EXPECT_EQ(screen.text(32, 3, 8), "      ");
    EXPECT_EQ(screen.text(41, 3, 8), "02  02");
    EXPECT_EQ(screen.attributeAt(3, 41), 0x4F);
}

TEST_F(MainScreenTest, TheInstrumentPanelFollowsTheKindOfTheCursorTrack) {
    screen.buildExampleSong(SongMode::Percussive);
    struct Case {
        int track;
        const char* heading;
        std::vector<std::string> rows;  // columns 22 to 56 of rows 25 to 36
    };
    const std::string cleared(35, ' ');
    // Expected values follow the record's byte order, and a field that the kind lacks leaves its
    // row blank. The hi-hat's five bytes thus stand on rows 25, 27, 29, 31 and 34.
    const Case cases[] = {
        {0, "Instrument 03 - Melodic   ",
         {"AMP/VIB/EG/KSR/Multi Operator 1  21", "AMP/VIB/EG/KSR/Multi Operator 2  31",
          "KSL/Output Level Operator 1      4F", "KSL/Output Level Operator 2      00",
          "Attack/Decay Operator 1          F2", "Attack/Decay Operator 2          F3",
          "Sustain/Release Operator 1       74", "Sustain/Release Operator 2       85",
          "Feedback/Alg                     0E", "Waveform Operator 1              01",
          "Waveform Operator 2              00", "Finetune                         FD"}},
        {6, "Instrument 01 - Bass Drum ",
         {"AMP/VIB/EG/KSR/Multi Operator 1  01", "AMP/VIB/EG/KSR/Multi Operator 2  02",
          "KSL/Output Level                 0B", "KSL/Output Level                 00",
          "Attack/Decay                     F8", "Attack/Decay                     F6",
          "Sustain/Release                  55", "Sustain/Release                  47", cleared,
          "Waveform Operator 1              00", "Waveform Operator 2              01", cleared}},
        {10, "Instrument 02 - Hi Hat    ",
         {"AMP/VIB/EG/KSR/Multi             01", cleared, "KSL/Output Level                 0C", cleared,
          "Attack/Decay                     F9", cleared, "Sustain/Release                  07", cleared, cleared,
          "Waveform                         02", cleared, cleared}},
        {8, "Instrument 00 - Tom-Tom   ",
         {"AMP/VIB/EG/KSR/Multi             00", cleared, "KSL/Output Level                 00", cleared,
          "Attack/Decay                     00", cleared, "Sustain/Release                  00", cleared, cleared,
          "Waveform                         00", cleared, cleared}},
    };
    drawFullScreen();
    // Each kind drawn over the one before, as moving the cursor from track to track does.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "track " << c.track);
        // The panel takes the kind from this field alone between cases, so no redraw of the other
        // areas is needed.
        editor.cursorTrack = uint16_t(c.track);
        drawInstrumentPanel();
        EXPECT_EQ(screen.text(23, 25, 50), c.heading);
        for (int i = 0; i < 12; ++i) {
            const int row = 25 + i;
            EXPECT_EQ(screen.text(row, 22, 56), c.rows[size_t(i)]) << "row " << row;
            // A blank row must be overwritten in the box's colours, or the text of the kind drawn
            // before would remain, such as the melodic feedback on row 33 under the bass drum.
            if (c.rows[size_t(i)] == cleared) {
                expectAttributes(row, 22, 56, 0x2E);
            } else {
                EXPECT_EQ(screen.attributeAt(22, row), 0x2E);
                expectAttributes(row, 55, 56, 0x0E);
            }
        }
    }
}

TEST_F(MainScreenTest, AreasThatFollowTheKeysSkipTheirDrawingWhileAKeyWaits) {
    screen.buildExampleSong(SongMode::Melodic);
    drawFullScreen();
    // On an emptied page any drawing shows up as a change, and octave 6 differs from the example's
    // 4, so the side panel's line proves a new drawing.
    clearScreen(0x10);
    editor.octave = 6;
    screen.putKeyInBuffer();

    // A copy of characters and attributes, so the comparison also catches a call that changes
    // colours only.
    const std::vector<uint8_t> before = screen.page();
    drawPatternView(1, 5);
    drawOrderView();
    drawInstrumentPanel();
    EXPECT_EQ(screen.page(), before) << "nothing drawn while a key waits";
    drawSidePanel();
    EXPECT_EQ(screen.text(24, 1, 14), "Octave:      6") << "the side panel always draws";

    // At 0 the field makes these three areas draw although the key still waits; at 1 they skip.
    editor.drawWhileKeysPending = 0;
    drawPatternView(1, 5);
    drawOrderView();
    drawInstrumentPanel();
    EXPECT_EQ(screen.text(11, 2, 78), MelodicLine5);
    EXPECT_EQ(screen.text(33, 3, 8), "01  01");
    EXPECT_EQ(screen.text(25, 22, 56), "AMP/VIB/EG/KSR/Multi Operator 1  21");

    // The full redraw draws every area with the key still waiting, and lets them skip again.
    editor.drawWhileKeysPending = 1;
    clearScreen(0x10);
    drawFullScreen();
    EXPECT_EQ(screen.text(11, 2, 78), MelodicLine5);
    EXPECT_EQ(screen.text(32, 3, 8), "00  00");
    EXPECT_EQ(screen.text(23, 25, 50), "Instrument 03 - Melodic   ");
    // The full redraw must leave the field at 1, or later single redraws would no longer give way
    // to waiting keys.
    EXPECT_EQ(editor.drawWhileKeysPending, 1);

    screen.emptyKeyBuffer();
    clearScreen(0x10);
    drawPatternView(1, 5);
    EXPECT_EQ(screen.text(11, 2, 78), MelodicLine5) << "the view catches up once the keyboard is idle";
}

TEST_F(MainScreenTest, TheSongNameLineShowsAtMostTheNameField) {
    // Fills the whole array, so the drawing has to stop at the field's length instead of at a
    // zero.
    for (char& c : headerCopy.name) c = 'N';  // no terminating zero
    clearScreen(0x10);
    showSongName();
    // The 32 characters end at column 56 and column 57 is padded; the 0 at column 58 shows that
    // nothing ran past the field.
    EXPECT_EQ(screen.text(47, 25, 57), std::string(32, 'N') + " ");
    EXPECT_EQ(screen.characterAt(58, 47), 0);
}

}  // namespace
}  // namespace tracker
