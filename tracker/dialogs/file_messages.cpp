/*
 * Draws the windows of the file dialogs from constant texts and positions, and turns the keys
 * pressed in them into answers. The messages, the version warning and the overwrite question open
 * a window, wait and close it again before they return. The name prompt leaves its window open, so
 * its caller has to call closeWindow on every path, for Esc and an empty name too.
 */
#include "tracker/dialogs/file_messages.h"

#include "tracker/dialogs/dialog_keys.h"
#include "tracker/screen/toolkit.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace tracker {

namespace {

// Every message window: white on red, double frame, its lines in 0x4F.
constexpr int MessageForeground = 15;
constexpr int MessageBackground = 4;
constexpr uint8_t MessageAttribute = 0x4F;
constexpr char PressAnyKey[] = "Press any key...";

// The interior is two rows, so bottom is top + 1. The text has to end inside it: 32 characters
// from column 25 reach column 56, within a right edge of 57.
struct MessageWindow {
    int left, top, right, bottom;  // interior
    int textColumn;
    const char* text;              // on the first row; "Press any key..." on the second
};

// In FileMessage order.
constexpr MessageWindow MessageWindows[] = {
    {30, 10, 50, 11, 31, "File not found."},
    {24, 10, 57, 11, 25, "This file is no Quellarion File."},
    {30, 10, 50, 11, 31, "Invalid filename."},
    {30, 20, 50, 21, 31, "Invalid directory."},
    {24, 10, 57, 11, 25, "Disk full: song not saved."},
    {24, 10, 57, 11, 25, "Access denied: song not saved."},
    {24, 10, 57, 11, 25, "Write error: song not saved."},
};
// WriteError is the last enumerator, with value 6, hence seven rows. Only the number is checked,
// not the order, so a new message needs its row at the same place in the table.
static_assert(std::size(MessageWindows) == size_t(FileMessage::WriteError) + 1, "a window for every message");

// Five lines for the five interior rows, 10 to 14, that showVersionWarning opens; a further line
// needs a taller window there.
constexpr const char* VersionWarning[] = {
    "WARNING: This song file is newer than this version",
    "of Quellarion. Therefore it is recommended that you",
    "get a new Quellarion version, because this version",
    "might not be able to handle the song correctly.",
    "Press any key...",
};

// The name prompts: magenta, double frame.
constexpr int PromptLeft = 20, PromptTop = 20, PromptRight = 60, PromptBottom = 25;
constexpr int PromptForeground = 15;
constexpr int PromptBackground = 5;
constexpr uint8_t PromptTitleAttribute = 0x5F;
constexpr uint8_t NotSavedAttribute = 0x5E;
constexpr uint8_t FieldAttribute = 0x0A;
constexpr int FieldColumn = 25, FieldRow = 23;
constexpr int FileNameField = 30;  // characters typed

// The overwrite question: grey, one row.
constexpr uint8_t QuestionAttribute = 0x7A;

void writeAt(int x, int y, uint8_t attribute, const char* text) {
    setTextPosition(x, y);
    putText(attribute, text);
}

// Which key it was does not matter, and nextKey's failure without a keyboard ends the wait as
// well. Draining keeps further typed keys from answering whatever asks next.
void waitForOneKeyAndDrain() {
    uint8_t ascii, scan;
    nextKey(ascii, scan);
    dropWaitingKeys();
}

}  // namespace

void showFileMessage(FileMessage message) {
    const MessageWindow& window = MessageWindows[size_t(message)];
    openWindow(window.left, window.top, window.right, window.bottom, MessageForeground, MessageBackground, DoubleFrame);
    writeAt(window.textColumn, window.top, MessageAttribute, window.text);
    writeAt(window.textColumn, window.top + 1, MessageAttribute, PressAnyKey);
    waitForOneKeyAndDrain();
    closeWindow();
}

void showVersionWarning() {
    openWindow(13, 10, 67, 14, MessageForeground, MessageBackground, DoubleFrame);
    for (size_t line = 0; line < std::size(VersionWarning); ++line)
        writeAt(14, 10 + int(line), MessageAttribute, VersionWarning[line]);
    uint8_t ascii, scan;
    nextKey(ascii, scan);
    closeWindow();
    dropWaitingKeys();
}

int promptForFileName(const char* title, bool notSaved, char* name, size_t size) {
    openWindow(PromptLeft, PromptTop, PromptRight, PromptBottom, PromptForeground, PromptBackground, DoubleFrame);
    writeAt(30, 21, PromptTitleAttribute, title);
    if (notSaved) writeAt(30, 24, NotSavedAttribute, "(Last changes not saved)");
    // One blank more than can be typed: 31 cells, columns 25 to 55, then the terminator.
    char blank[FileNameField + 2];
    std::memset(blank, ' ', FileNameField + 1);
    blank[FileNameField + 1] = 0;
    writeAt(FieldColumn, FieldRow, FieldAttribute, blank);

    // A name longer than the field (a long one from the command line) is not offered: cut to
    // the field it would name another file.
    char field[FileNameField + 1] = {};
    const size_t length = std::strlen(name);
    // A name of exactly 30 characters still fits with its terminator; for a longer one the field
    // starts empty.
    if (length <= size_t(FileNameField)) std::memcpy(field, name, length + 1);
    setTextPosition(FieldColumn, FieldRow);
    const int result = editLine(FieldAttribute, field, FileNameField);
    // Esc (-1) skips the copy, so `name` stays as it was. An empty entry (0) copies just the
    // terminator and clears it, which for a save empties the editor's own songFileName. The strict
    // comparison leaves room for the terminator.
    if (result >= 0 && size_t(result) < size) std::memcpy(name, field, size_t(result) + 1);
    return result;
}

bool askOverwrite() {
    openWindow(25, 13, 56, 13, 8, 7, DoubleFrame);
    writeAt(26, 13, QuestionAttribute, "Overwrite existing file (Y/N)?");
    // Only Y changes this, so N and a lost keyboard both make saveSongDialog return before it
    // creates a file.
    bool answer = false;
    uint8_t ascii = 0, scan = 0;
    // Without a keyboard there is no answer: the file is left alone.
    while (nextKey(ascii, scan)) {
        if (ascii == 'y' || ascii == 'Y') {
            answer = true;
            break;
        }
        if (ascii == 'n' || ascii == 'N') break;
    }
    closeWindow();
    return answer;
}

}  // namespace tracker
