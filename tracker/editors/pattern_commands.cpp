// The pattern editor's keys: the command table, then note entry in the note column and digit
// entry in the three effect columns.

#include "tracker/editors/pattern_commands.h"

#include "tracker/editors/editor_sound.h"
#include "tracker/editors/exit_keys.h"
#include "tracker/editors/pattern_editing.h"

#include <algorithm>

namespace tracker {

namespace {

constexpr int AnyCharacter = -1;
constexpr int AltKey = 0;  // an Alt combination delivers character 0
constexpr uint8_t TabCharacter = 9;
constexpr int PageLines = 16;
constexpr int MaxTempo = 31;
constexpr int MaxCiSpeed = 16;

uint8_t* currentBlock() { return patternBlock(editor.cursorPattern); }

// After a track change: the instrument kind may change with the track, so the instrument
// editor's cursor goes back to its first row and digit.
void trackChanged() {
    editor.instrumentRow = 0;
    editor.instrumentDigit = 0;
}

void lineHome(uint8_t) { editor.cursorLine = 0; }
void lineEnd(uint8_t) { editor.cursorLine = LastLine; }
void lineUp(uint8_t) { editor.cursorLine = uint16_t(editor.cursorLine > 0 ? editor.cursorLine - 1 : LastLine); }
void lineDown(uint8_t) { editor.cursorLine = uint16_t(editor.cursorLine < LastLine ? editor.cursorLine + 1 : 0); }
void pageUp(uint8_t) { editor.cursorLine = uint16_t(std::max(editor.cursorLine - PageLines, 0)); }
void pageDown(uint8_t) { editor.cursorLine = uint16_t(std::min(editor.cursorLine + PageLines, LastLine)); }

void columnLeft(uint8_t) {
    if (cursorLeft(editor)) trackChanged();
}
void columnRight(uint8_t) {
    if (cursorRight(editor)) trackChanged();
}
// Tab goes on to the next track, Shift+Tab (the same key without its character) back.
void nextTrack(uint8_t ascii) {
    cursorNextTrack(editor, ascii == TabCharacter);
    trackChanged();
}

// The cursor can reach the first pattern not yet in use, but not beyond it.
void nextPattern(uint8_t) {
    if (editor.cursorPattern + 1 <= headerCopy.patternCount && editor.cursorPattern < MaxPatterns - 1)
        ++editor.cursorPattern;
}
void previousPattern(uint8_t) {
    if (editor.cursorPattern > 0) --editor.cursorPattern;
}

void octaveUp(uint8_t) {
    if (editor.octave < LastOctave) ++editor.octave;
}
void octaveDown(uint8_t) {
    if (editor.octave > 0) --editor.octave;
}

void addUp(uint8_t) { editor.add = uint16_t(editor.add == 0 ? 1 : std::min(editor.add * 2, MaxAdd)); }
void addDown(uint8_t) { editor.add = uint16_t(editor.add / 2); }

void tempoUp(uint8_t) {
    if (headerCopy.tempo >= MaxTempo) return;
    ++headerCopy.tempo;
    engine.setTempo(headerCopy.tempo);
}
void tempoDown(uint8_t) {
    if (headerCopy.tempo == 0) return;
    --headerCopy.tempo;
    engine.setTempo(headerCopy.tempo);
}

void ciSpeedUp(uint8_t) {
    if (headerCopy.ciSpeed >= MaxCiSpeed) return;
    ++headerCopy.ciSpeed;
    engine.setCiSpeed(headerCopy.ciSpeed);
}
void ciSpeedDown(uint8_t) {
    if (headerCopy.ciSpeed <= 1) return;
    --headerCopy.ciSpeed;
    engine.setCiSpeed(headerCopy.ciSpeed);
}

void toggleEditSound(uint8_t) { editor.editSound = uint16_t(editor.editSound ? 0 : 1); }

void insertAtCursor(uint8_t) {
    if (uint8_t* block = currentBlock()) insertEntry(editor, block);
}
void deleteAtCursor(uint8_t) {
    if (uint8_t* block = currentBlock()) deleteEntry(editor, block);
}
void clearCurrentTrack(uint8_t) {
    if (uint8_t* block = currentBlock()) clearTrack(editor, block, editor.cursorTrack);
}
void clearCurrentPattern(uint8_t) {
    if (uint8_t* block = currentBlock()) clearPattern(block);
}
void copyCurrentPattern(uint8_t) {
    uint8_t* block = currentBlock();
    if (block && buffers.patternClipboard) copyPattern(block, buffers.patternClipboard);
}
void pasteIntoPattern(uint8_t) {
    uint8_t* block = currentBlock();
    if (!block || !buffers.patternClipboard) return;
    pastePattern(buffers.patternClipboard, block);
    markSongChanged(editor, headerCopy);
}
void copyCurrentTrack(uint8_t) {
    uint8_t* block = currentBlock();
    if (block && buffers.trackClipboard) copyTrack(editor, block, editor.cursorTrack, buffers.trackClipboard);
}
void pasteIntoTrack(uint8_t) {
    uint8_t* block = currentBlock();
    if (!block || !buffers.trackClipboard) return;
    pasteTrack(editor, buffers.trackClipboard, editor.cursorTrack, block);
    markSongChanged(editor, headerCopy);
}

void trackUp(uint8_t) {
    if (uint8_t* block = currentBlock()) transposeTrack(editor, block, editor.cursorTrack, true);
}
void trackDown(uint8_t) {
    if (uint8_t* block = currentBlock()) transposeTrack(editor, block, editor.cursorTrack, false);
}
void patternUp(uint8_t) {
    if (uint8_t* block = currentBlock()) transposePattern(editor, block, true);
}
void patternDown(uint8_t) {
    if (uint8_t* block = currentBlock()) transposePattern(editor, block, false);
}

struct PatternCommand {
    uint8_t scan;
    int ascii;  // the character the key must deliver, or AnyCharacter
    void (*run)(uint8_t ascii);
    bool sidePanel;  // the side panel shows what it changes
};

// Scan codes are US key positions. The tempo and add keys are the digit keys 7 to 0 when they
// deliver "{", "[", "]" and "}" (AltGr on the layouts that have these characters there).
constexpr PatternCommand PatternCommands[] = {
    {0x47, AnyCharacter, lineHome, false},          // Home
    {0x4F, AnyCharacter, lineEnd, false},           // End
    {0x48, AnyCharacter, lineUp, false},            // Up
    {0x50, AnyCharacter, lineDown, false},          // Down
    {0x49, AnyCharacter, pageUp, false},            // PgUp
    {0x51, AnyCharacter, pageDown, false},          // PgDn
    {0x4B, AnyCharacter, columnLeft, false},        // Left
    {0x4D, AnyCharacter, columnRight, false},       // Right
    {0x0F, AnyCharacter, nextTrack, false},         // Tab, Shift+Tab
    {0x4E, AnyCharacter, nextPattern, true},        // keypad +
    {0x4A, AnyCharacter, previousPattern, true},    // keypad -
    {0x37, AnyCharacter, octaveUp, true},           // keypad *
    {0xE0, AnyCharacter, octaveDown, true},         // keypad /
    {0x0A, ']', addUp, true},                       // 9
    {0x09, '[', addDown, true},                     // 8
    {0x0B, '}', tempoUp, true},                     // 0
    {0x08, '{', tempoDown, true},                   // 7
    {0x22, AltKey, ciSpeedUp, true},                // Alt+G
    {0x30, AltKey, ciSpeedDown, true},              // Alt+B
    {0x12, AltKey, toggleEditSound, true},          // Alt+E
    {0x52, AnyCharacter, insertAtCursor, false},    // Ins
    {0x53, AnyCharacter, deleteAtCursor, false},    // Del
    {0x11, AltKey, clearCurrentTrack, false},       // Alt+W
    {0x2C, AltKey, clearCurrentPattern, false},     // Alt+Z
    {0x2E, AltKey, copyCurrentPattern, false},      // Alt+C
    {0x19, AltKey, pasteIntoPattern, false},        // Alt+P
    {0x2F, AltKey, copyCurrentTrack, false},        // Alt+V
    {0x18, AltKey, pasteIntoTrack, false},          // Alt+O
    {0x16, AltKey, trackUp, false},                 // Alt+U
    {0x24, AltKey, trackDown, false},               // Alt+J
    {0x17, AltKey, patternUp, false},               // Alt+I
    {0x25, AltKey, patternDown, false},             // Alt+K
};

// Keys that only command: the characters of the tempo and add keys and everything without a
// printable character.
bool commandOnly(uint8_t ascii) {
    return ascii < 0x20 || ascii == '{' || ascii == '[' || ascii == ']' || ascii == '}';
}

void enterAtCursor(uint8_t ascii, uint8_t scan) {
    uint8_t* block = currentBlock();
    if (!block) return;
    if (editor.cursorColumn == 0) {
        const PianoKey key = pianoKey(editor, ascii, scan);
        if (key.action == PianoAction::None) return;
        const int track = editor.cursorTrack;
        enterNote(editor, headerCopy, block, key);
        soundPianoKey(track, key);
    } else {
        enterDigit(editor, headerCopy, block, hexDigit(ascii, scan));
    }
}

}  // namespace

PatternKeyResult handlePatternKey(uint8_t ascii, uint8_t scan) {
    if (ascii >= 'a' && ascii <= 'z') ascii = uint8_t(ascii - 'a' + 'A');
    PatternKeyResult result;
    for (const PatternCommand& command : PatternCommands) {
        if (command.scan != scan || (command.ascii != AnyCharacter && command.ascii != ascii)) continue;
        command.run(ascii);
        result.sidePanelChanged = command.sidePanel;
        break;
    }
    song.copyFieldsFrom(headerCopy);
    if (isEditorExitKey(ascii, scan)) {
        song.copyFieldsTo(headerCopy);
        result.exits = true;
        return result;
    }
    if (commandOnly(ascii)) return result;
    enterAtCursor(ascii, scan);
    song.copyFieldsFrom(headerCopy);
    return result;
}

}  // namespace tracker
