#include "tracker/shell/global_keys.h"

#include "tracker/dialogs/dialogs.h"
#include "tracker/dialogs/file_dialogs.h"
#include "tracker/editors/instrument_editor.h"
#include "tracker/editors/order_editor.h"
#include "tracker/editors/pattern_editor.h"
#include "tracker/play/play_control.h"
#include "tracker/shell/program_exit.h"
#include "tracker/shell/track_toggle.h"
#include "tracker/shell/tracker_state.h"

#include <iterator>

namespace tracker {

namespace {

// A command of the main loop: the key it leaves pending, 0 for none. A key without a command
// yet (null) does nothing.
using Command = int (*)();

template <int Track>
int toggle() {
    toggleTrack(Track);
    return 0;
}

struct GlobalKey {
    uint8_t scan;
    Command command;
};

constexpr GlobalKey GlobalKeys[] = {
    {0x01, &showMenu},              // Esc: the menu
    {0x14, [] { traceSong(); return 0; }},  // Alt+T: trace the song
    {0x1F, [] { dosShell(); return 0; }},  // Alt+S: DOS shell
    {0x20, [] { confirmClearSong(); return 0; }},  // Alt+D, Ctrl+D: clear the song
    {0x23, [] { changeDirectoryDialog(); return 0; }},  // Alt+H: change directory
    {0x31, [] { editSongName(); return 0; }},  // Alt+N: song name
    {0x32, &showMenu},              // Alt+M: the menu
    {0x3B, [] { showHelp(); return 0; }},  // F1: help
    {0x3C, &runPatternEditor},      // F2: pattern editor
    {0x3D, &runInstrumentEditor},   // F3: instrument editor
    {0x3E, [] { confirmQuit(); return 0; }},  // F4: quit
    {0x3F, [] { playSong(0); return 0; }},  // F5: play the song from order 0
    {0x40, [] { playPattern(); return 0; }},  // F6: play the pattern
    {0x41, &runOrderEditor},        // F7: order editor
    {0x42, [] { stopSongAtPosition(); return 0; }},  // F8: stop at the playing position
    {0x43, [] { loadSongDialog(""); return 0; }},  // F9: load a song
    {0x44, [] { saveSongDialog(); return 0; }},  // F10: save the song
    {0x58, [] { playSong(editor.cursorOrder); return 0; }},  // Shift+F5: from the order editor's order
    {0x5B, [] { stopSong(); return 0; }},  // Shift+F8: stop
    {0x68, &toggle<0>},             // Alt+F1 to Alt+F10: tracks 0 to 9
    {0x69, &toggle<1>},
    {0x6A, &toggle<2>},
    {0x6B, &toggle<3>},
    {0x6C, &toggle<4>},
    {0x6D, &toggle<5>},
    {0x6E, &toggle<6>},
    {0x6F, &toggle<7>},
    {0x70, &toggle<8>},
    {0x71, &toggle<9>},
    {0x8B, &toggle<10>},            // Alt+F11: track 10
};

// The editors by activeEditor; any other number gives way to the pattern editor.
constexpr Command Editors[] = {
    nullptr,               // (none)
    &runPatternEditor,     // PatternEditor
    &runInstrumentEditor,  // InstrumentEditor
    &runOrderEditor,       // OrderEditor
};

}  // namespace

int runGlobalKey(int scan) {
    for (const GlobalKey& key : GlobalKeys)
        if (key.scan == scan) return key.command ? key.command() : 0;
    return 0;
}

int runActiveEditor() {
    const uint16_t active = editor.activeEditor;
    const Command run = active < std::size(Editors) && Editors[active] ? Editors[active] : &runPatternEditor;
    return run();
}

}  // namespace tracker
