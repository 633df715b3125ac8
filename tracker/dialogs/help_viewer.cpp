// The help viewer: five pages in a cyan window. Key texts in light magenta with their
// descriptions behind them in magenta, headings in yellow, examples in white.

#include "tracker/dialogs/dialogs.h"

#include "tracker/dialogs/dialog_keys.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>
#include <iterator>
#include <string>

namespace tracker {

namespace {

// These edges bound the interior. drawPage gives drawBox the cells one step further out, so the
// frame lies in columns 9 and 72 and in rows 9 and 41.
constexpr int WindowLeft = 10, WindowTop = 10, WindowRight = 71, WindowBottom = 40;
constexpr int WindowForeground = 15, WindowBackground = 3;
// Both edge columns count, hence the + 1. putParagraph pads to this width, so it has to follow the
// edges when they change.
constexpr int WindowColumns = WindowRight - WindowLeft + 1;  // 62
// One cell right of WindowLeft, which leaves a blank column at the left edge and gives the padding
// in putParagraph its place to wrap.
constexpr int TextColumn = 11;
// Pages are numbered from 0, so this is the index of the fifth one and also sizes Pages.
constexpr int LastPage = 4;

// In these attribute bytes the high digit is the background, 3 for cyan as in WindowBackground,
// and the low digit is the text colour. A new window background therefore means changing all six.
constexpr uint8_t TitleAttribute = 0x3F;
constexpr uint8_t FooterAttribute = 0x30;
constexpr uint8_t KeyAttribute = 0x3D;
constexpr uint8_t DescriptionAttribute = 0x35;
constexpr uint8_t HeadingAttribute = 0x3E;
constexpr uint8_t ExampleAttribute = 0x3F;

// Compared with the scan code of a key, while Escape below is compared with its character.
constexpr uint8_t HomeScan = 0x47, PageUpScan = 0x49, EndScan = 0x4F, PageDownScan = 0x51;
constexpr uint8_t EscapeCharacter = 27;

// The four arrows of code page 437: up, down, right, left.
#define ARROWS "\x18\x19\x1A\x1B"

// One line of a page: a key text and its description at column 11 (or the description alone at
// `column`), a heading, or an example.
enum class Kind { Key, Heading, Example };
// An aggregate, so the tables can leave out the trailing members and get an empty description at
// column 11.
struct HelpLine {
    int row;
    Kind kind;
    // Headings and examples keep their whole text here. For Kind::Key the text ends in a space in
    // the tables, because putLine adds no gap before the description.
    const char* key;
    // Drawn for Kind::Key alone; putLine ignores it for the other two kinds.
    const char* description = "";
    int column = TextColumn;
};

// Puts the text in the key member, which is where putLine looks for it, and leaves the description
// empty.
HelpLine heading(int row, const char* text, int column = TextColumn) {
    return {row, Kind::Heading, text, "", column};
}
HelpLine example(int row, int column, const char* text) { return {row, Kind::Example, text, "", column}; }

// Rows are absolute screen rows. The interior begins at row 10 and drawPage puts the footer in row
// 40, so row 39 is the last one free for a table.
const HelpLine Page0[] = {
    heading(11, "Global keys"),
    {12, Kind::Key, "F1 ", "Help"},
    {13, Kind::Key, "F2 ", "Edit Pattern"},
    {14, Kind::Key, "F3 ", "Edit Instrument"},
    {15, Kind::Key, "F4 ", "Quit"},
    {16, Kind::Key, "F5/Shift+F5 ", "Play Song from start/current order"},
    {17, Kind::Key, "F6 ", "Play Pattern"},
    {18, Kind::Key, "F7 ", "Edit Order"},
    {19, Kind::Key, "Shift+F8/F8 ", "Stop Song/Stop Song and move to stop pos."},
    {20, Kind::Key, "F9 ", "Load Song"},
    {21, Kind::Key, "F10 ", "Save Song"},
    {22, Kind::Key, "Alt+D ", "Delete song from memory"},
    {23, Kind::Key, "Alt+S ", "Shell to DOS"},
    {24, Kind::Key, "Alt+T ", "Trace song/pattern"},
    {25, Kind::Key, "ESC/Alt+M ", "Menu"},
    {26, Kind::Key, "Alt+H ", "Change Directory"},
    {27, Kind::Key, "Alt+N ", "Change Songname"},
    heading(29, "Pattern Editor:"),
    {30, Kind::Key, ARROWS ", PgUp, PgDn, Home, End, Tab, Shift-Tab ", "Move around"},
    {31, Kind::Key, "+ - ", "Go to next/previous Pattern"},
    {32, Kind::Key, "* / ", "Increment/Decrement Octave"},
    {33, Kind::Key, "] [ ", "Increment/Decrement Add"},
    {34, Kind::Key, "} { ", "Increment/Decrement Tempo"},
    {35, Kind::Key, "ALT+G/ALT+B ", "Increment/Decrement CI Speed"},
    {36, Kind::Key, "Ins/Del ", "Insert/Delete one entry in current track"},
    {37, Kind::Key, "Alt+C/Alt+P ", "Copy/Paste pattern"},
    {38, Kind::Key, "Alt+V/Alt+O ", "Copy/Paste track"},
    {39, Kind::Key, "Alt+Z ", "Clear pattern"},
};

// Below the editors' keys: where to read how the keys that a terminal or a desktop keeps for
// itself still reach the tracker (the README's "Keys in a terminal").
const HelpLine Page1[] = {
    {11, Kind::Key, "Alt+W ", "Clear track"},
    {12, Kind::Key, "Alt+F1, Alt+F2, Alt+F3... ", "Toggle channel on/off"},
    {13, Kind::Key, "Alt+I/Alt+K ", "Add/Subtract halfnote in pattern"},
    {14, Kind::Key, "Alt+U/Alt+J ", "Add/Subtract halfnote in track"},
    {15, Kind::Key, "Alt+E ", "Toggle editor sound on/off"},
    {16, Kind::Key, "Key beside 1 ", "Hit release phase (same as special effect E0)"},
    {17, Kind::Key, "", "The keyboard also works as a piano."},
    heading(19, "Instrument editor:"),
    {20, Kind::Key, ARROWS ", Home, End ", "Move around"},
    {21, Kind::Key, "+ and - ", "Go to next/previous instrument"},
    {22, Kind::Key, "TAB and Shift+TAB ", "Next/previous track"},
    {23, Kind::Key, "Alt+C/Alt+P ", "Copy/Paste instrument"},
    {24, Kind::Key, "I ", "Enter/leave detailed instrument editor"},
    heading(26, "Order Editor:"),
    {27, Kind::Key, ARROWS ", PgUp, PgDn, Home, End ", "Move around"},
    {28, Kind::Key, "Ins/Del ", "Insert/Delete Entry"},
    heading(30, "In a terminal:"),
    {31, Kind::Key, "", "The keys that a desktop or a terminal keeps for itself"},
    {32, Kind::Key, "", "(Alt+F1 ... Alt+F11 on many desktops, F1, F10 and F11 in"},
    {33, Kind::Key, "", "some terminals) can be sent another way: \"Keys in a"},
    {34, Kind::Key, "", "terminal\" in the README tells how."},
};

// Eleven lines from row 13 end in row 23, directly above the example in row 24. One more line
// would overwrite that example, since drawPage draws paragraphs after the table. No line may be
// longer than 62 characters.
const char* const Page2Intro[] = {
    "Quellarion is a tracker, which generates sound using the FM",
    "synthesizer on the Adlib and Soundblaster cards. This is the",
    "major difference from a \"normal\" MOD format tracker, which",
    "makes sound through the DAC (Digital Analog Converter). An",
    "other difference is that Quellarion uses 9 or 11 tracks, not",
    "4 as in MOD trackers. Every time before making a song, you",
    "will be asked whether you want to use 9 melodic instruments",
    "or 6 melodic + 5 percussion instruments (11 tracks). These",
    "are the two FM Card modes. The melodic track entries are",
    "quite similar to the MOD track entries.",
    "An entry could look like this:",
};
// Eight lines from row 29 reach row 36, with row 28 left blank below the example's labels.
const char* const Page2Rest[] = {
    "The only difference is that the two digits specifying the",
    "instrument are missing. In Quellarion you set the instrument",
    "with a special effect code. Many of the special effect codes",
    "are similar to the MOD tracker's, such as setting volume,",
    "tempo and portamento. Someone are missing in",
    "Quellarion, such as sample offset. Some effects are only in",
    "Quellarion, and not in a MOD tracker. Examples:",
    "Set instrument, release sound, etc.",
};
// Eight lines from row 15 reach row 22, with row 14 left blank below the example.
const char* const Page3Text[] = {
    "The percussion instruments are the following ones:",
    "Bassdrum (BD, Track 06), Snaredrum (SD, Track 07),",
    "Tom Tom (Tom, Track 08), Top Cymbal (Cym, Track 09) and",
    "Hihat (Track 10).",
    "When you want to make a sound in one of these tracks, you",
    "don't specify the note and octave (Just try to play a melody",
    "on a bassdrum). A '*' symbolizes that the track will make",
    "sound there.",
};

// The bytes from \xB3 to \xD9 are line-drawing characters of code page 437 that lead from each
// label to a character of the entry above. "Note " fills columns 12 to 16 and three dashes 17 to
// 19, so the corner falls in column 20 under the C; the corners of the next two rows fall in 21
// and 22 under # and 4. Changing a label's length or the entry's column breaks this alignment.
const HelpLine Page2[] = {
    heading(11, "General:"),
    example(24, 20, "C#4 C40"),
    example(25, 12, "Note \xC4\xC4\xC4\xD9\xB3\xB3 \xB3\xB3\xB3"),
    example(26, 12, "Sharp?\xC4\xC4\xC4\xD9\xB3 \xC0\xC1\xC1\xC4 Special effect codes"),
    example(27, 12, "Octave\xC4\xC4\xC4\xC4\xD9"),
};

// The same kind of drawing: "Make sound?" and two dashes fill columns 12 to 24, so the corner
// stands in column 25 under the asterisk and the next three characters stand under 901.
const HelpLine Page3[] = {
    heading(11, "The percussion track entry differ a bit more. Example:"),
    example(12, 25, "*901"),
    example(13, 12, "Make sound?\xC4\xC4\xD9\xC0\xC1\xC1\xC4\xC4Special effect code"),
};

// The E8 description runs over two rows. "E8 " and "Depth control (" take columns 11 to 28, so the
// second row starts at column 29 to put Bit 1 under Bit 0.
const HelpLine Page4[] = {
    heading(11, "Special effect codes:"),
    {12, Kind::Key, "1 ", "Portamento up"},
    {13, Kind::Key, "2 ", "Portamento down"},
    {14, Kind::Key, "3 ", "Portamento to note (the two last digits are unused)"},
    {15, Kind::Key, "4 ", "Vibrato"},
    {16, Kind::Key, "8 ", "Replaceable function"},
    {17, Kind::Key, "9 ", "Set instrument"},
    {18, Kind::Key, "A ", "Volume slide"},
    {19, Kind::Key, "B ", "Jump to order"},
    {20, Kind::Key, "C ", "Set volume"},
    {21, Kind::Key, "D ", "Break pattern and jump to specified line number"},
    {22, Kind::Key, "E0 ", "Stop sound"},
    {23, Kind::Key, "E1 ", "Freeze sound"},
    {24, Kind::Key, "E5 ", "Set fading speed"},
    {25, Kind::Key, "E8 ", "Depth control (Bit 0: AM Depth hi/lo, "},
    {26, Kind::Key, "", "Bit 1: Vibrato Depth hi/lo)", 29},
    {27, Kind::Key, "E9 ", "Note retrigger"},
    {28, Kind::Key, "EA ", "Set operator 1 output level"},
    {29, Kind::Key, "EB ", "Set operator 2 output level"},
    {30, Kind::Key, "ED ", "Delay note"},
    {31, Kind::Key, "EE ", "Delay pattern"},
    {32, Kind::Key, "EF ", "Set replaceable function:"},
    {33, Kind::Key, "  EF0 ", "Set general volume"},
    {34, Kind::Key, "  EF1 ", "Set operator 1 level (fine)"},
    {35, Kind::Key, "  EF2 ", "Set operator 2 level (fine)"},
    {36, Kind::Key, "  EF3 ", "Fade music"},
    {37, Kind::Key, "F00-F1F ", "Set tempo"},
    {38, Kind::Key, "F20-F2F ", "Set Clock Interrupt Speed (CI Speed)"},
};

#undef ARROWS

// A view of one page's table. The tables have different lengths and so different array types; a
// pointer with a count lets one loop draw any of them.
struct PageLines {
    const HelpLine* lines;
    size_t count;
};
// Indexed by page number, so the order here is the reading order. It can be constexpr although the
// tables are not, because it needs their addresses and sizes and not their contents. A new page
// needs a larger LastPage too.
constexpr PageLines Pages[LastPage + 1] = {
    {Page0, std::size(Page0)}, {Page1, std::size(Page1)}, {Page2, std::size(Page2)},
    {Page3, std::size(Page3)}, {Page4, std::size(Page4)},
};

// The description has no position of its own: it goes on where the key text stopped. With an empty
// key it therefore starts at the line's own column.
void putLine(const HelpLine& line) {
    setTextPosition(line.column, line.row);
    switch (line.kind) {
    case Kind::Key:
        putText(KeyAttribute, line.key);
        putText(DescriptionAttribute, line.description);
        break;
    case Kind::Heading: putText(HeadingAttribute, line.key); break;
    case Kind::Example: putText(ExampleAttribute, line.key); break;
    }
}

// A long text as one string from (11, row): each line padded to the window's 62 columns, so
// that the interior's wrap brings the next line to column 11 of the row below.
template <size_t N>
void putParagraph(int row, const char* const (&lines)[N]) {
    // The number of lines is deduced from the array, so the caller gives just the first row and
    // must know that the rows below are free.
    std::string text;
    for (const char* line : lines) {
        text += line;
        // From column 11 a row has 61 cells up to column 71, so the 62nd character, a blank, wraps
        // to column 10 of the next row and the next line starts in column 11. The subtraction is
        // unsigned, so a line over 62 characters would give a huge count.
        text.append(size_t(WindowColumns) - std::strlen(line), ' ');
    }
    // The position is set once for the whole paragraph; the wrap alone moves from row to row.
    setTextPosition(TextColumn, row);
    putText(HeadingAttribute, text.c_str());
}

void drawPage(int page) {
    // The box is drawn again for every page and before any text. Nothing else in this function
    // deals with what the page before left behind.
    drawBox(WindowLeft - 1, WindowTop - 1, WindowRight + 1, WindowBottom + 1, WindowForeground, WindowBackground,
            DoubleFrame);
    // WindowTop - 1 is the row of the upper frame line, so the title interrupts the frame and
    // takes no interior row.
    putTextOnFrame(38, WindowTop - 1, TitleAttribute, "Help");
    setTextPosition(TextColumn, WindowBottom);
    putText(FooterAttribute, "Use PgUp, PgDn, Home and End to move through the help text.");
    // The index is not checked here; showHelp keeps it between 0 and LastPage.
    const PageLines& lines = Pages[page];
    for (size_t i = 0; i < lines.count; ++i) putLine(lines.lines[i]);
    // Pages 2 and 3 mix table lines with long paragraphs, whose start rows are fitted to the gaps
    // in Page2 and Page3.
    if (page == 2) {
        putParagraph(13, Page2Intro);
        putParagraph(29, Page2Rest);
    } else if (page == 3) {
        putParagraph(15, Page3Text);
    }
}

}  // namespace

// Stays in its own key loop until Escape or a failed read. The page number is local, so each call
// opens at page 0.
void showHelp() {
    // The play box is hidden before the window opens and shown after it closes, so the two calls
    // enclose the window's whole life.
    hidePlayBox();
    openWindow(WindowLeft, WindowTop, WindowRight, WindowBottom, WindowForeground, WindowBackground, DoubleFrame);
    int page = 0;
    for (;;) {
        drawPage(page);
        uint8_t ascii = 0, scan = 0;
        bool turned = false;
        // Keeps reading until a key turns the page, so that other keys cause no redraw.
        while (!turned) {
            // A failed read is turned into Escape, so it takes the normal way out with its
            // clean-up and does not loop on a source that gives no keys.
            if (!nextKey(ascii, scan)) {
                ascii = EscapeCharacter;
                scan = 0;
            }
            if (ascii == EscapeCharacter) {
                dropWaitingKeys();
                closeWindow();
                // Comes after closeWindow, in the reverse order of the opening, and takes the mode
                // from the editor state because this function saved none itself.
                showPlayBox(editor.lastPlayMode);
                return;
            }
            // Assumes a page key and lets the default case take it back. A key that meets the end
            // of the text, such as PgUp on page 0, still counts and draws the same page again.
            turned = true;
            switch (scan) {
            case HomeScan: page = 0; break;
            // The page stops at either end and does not wrap: PgUp on page 0 stays at 0, and PgDn
            // on page 4 stays at 4.
            case PageUpScan: page = page > 0 ? page - 1 : 0; break;
            case EndScan: page = LastPage; break;
            case PageDownScan: page = page < LastPage ? page + 1 : LastPage; break;
            default: turned = false; break;
            }
        }
    }
}

}  // namespace tracker
