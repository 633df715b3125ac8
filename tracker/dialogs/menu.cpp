// The menu: sixteen commands in a magenta window, the chosen one highlighted.

#include "tracker/dialogs/dialogs.h"

#include "tracker/dialogs/dialog_keys.h"
#include "tracker/editors/exit_keys.h"
#include "tracker/screen/toolkit.h"

#include <iterator>

namespace tracker {

namespace {

constexpr int WindowLeft = 20, WindowTop = 10, WindowRight = 60, WindowBottom = 25;
constexpr int WindowForeground = 15, WindowBackground = 5;
constexpr int EntryColumn = 21;
// From column 21 this covers columns 21 to 59, which leaves one interior cell free on each side of
// the bar.
constexpr int HighlightCells = 39;
constexpr uint8_t EntryAttribute = 0x5F;
constexpr uint8_t HighlightAttribute = 0x7D;

constexpr uint8_t EscapeScan = 0x01, EnterScan = 0x1C;
constexpr uint8_t UpScan = 0x48, DownScan = 0x50, HomeScan = 0x47, EndScan = 0x4F;

struct MenuEntry {
    const char* text;
    uint8_t scan;  // the key of the command, as the main loop dispatches it
};

// The order is both the order on the screen and the meaning of selected: entry n stands in row 10
// + n.
constexpr MenuEntry Entries[] = {
    {"Help (F1)", 0x3B},
    {"Clear song from memory (Alt+D)", 0x20},
    {"Load song (F9)", 0x43},
    {"Save song (F10)", 0x44},
    {"Play song (F5)", 0x3F},
    {"Play pattern (F6)", 0x40},
    {"Trace song (Alt+T)", 0x14},
    {"Edit Pattern (F2)", 0x3C},
    {"Edit Instrument (F3)", 0x3D},
    {"Edit order (F7)", 0x41},
    {"Stop song (Sh+F8)", 0x5B},
    {"Stop song and move to stop pos. (F8)", 0x42},
    {"Change directory (Alt+H)", 0x23},
    {"Change songname (Alt+N)", 0x31},
    {"DOS Shell (Alt+S)", 0x1F},
    {"Quit (F4)", 0x3E},
};
// With sixteen entries this is 15, which equals 25 - 10. Adding an entry stops the build until the
// window grows with it.
constexpr int LastEntry = int(std::size(Entries)) - 1;
static_assert(LastEntry == WindowBottom - WindowTop, "one entry on each row of the window");

}  // namespace

// Returns the scan code of the chosen command, or 0 when none was chosen, and leaves running it to
// the caller. Each way out closes the window first.
int showMenu() {
    openWindow(WindowLeft, WindowTop, WindowRight, WindowBottom, WindowForeground, WindowBackground, DoubleFrame);
    putTextOnFrame(35, WindowTop - 1, EntryAttribute, "Menu");
    for (int n = 0; n <= LastEntry; ++n) {
        setTextPosition(EntryColumn, WindowTop + n);
        putText(EntryAttribute, Entries[n].text);
    }
    int selected = 0;
    for (;;) {
        const int row = WindowTop + selected;
        setAttributes(EntryColumn, row, HighlightCells, HighlightAttribute);
        uint8_t ascii = 0, scan = 0;
        const bool got = nextKey(ascii, scan);
        // The highlight is removed as soon as the wait ends, before the key is looked at, so a
        // move just changes selected and the next round lights the new row.
        setAttributes(EntryColumn, row, HighlightCells, EntryAttribute);
        if (!got || scan == EscapeScan) {
            closeWindow();
            return 0;
        }
        // Tested ahead of the switch, so a key accepted here leaves the menu and cannot move the
        // highlight.
        if (isEditorExitKey(ascii, scan)) {  // a key of the main loop: its command at once
            closeWindow();
            return scan;
        }
        switch (scan) {
        // The selection wraps, unlike the help pages: Up from entry 0 goes to 15, and Down from 15
        // goes to 0.
        case UpScan: selected = selected > 0 ? selected - 1 : LastEntry; break;
        case DownScan: selected = selected < LastEntry ? selected + 1 : 0; break;
        case HomeScan: selected = 0; break;
        case EndScan: selected = LastEntry; break;
        // Gives the same kind of code as a shortcut key does above, so the caller need not tell
        // the two apart.
        case EnterScan: closeWindow(); return Entries[selected].scan;
        default: break;
        }
    }
}

}  // namespace tracker
