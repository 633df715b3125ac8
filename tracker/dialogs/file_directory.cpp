// Changing the current drive and directory.

#include "tracker/dialogs/file_dialogs.h"

#include "platform/dos/directory.h"
#include "tracker/dialogs/file_messages.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/command_line.h"

#include <cstring>

namespace tracker {

namespace {

constexpr int DirectoryField = 44;  // characters typed
constexpr uint8_t FieldAttribute = 0x0A;

void writeAt(int x, int y, uint8_t attribute, const char* text) {
    setTextPosition(x, y);
    putText(attribute, text);
}

// The current drive and directory, "C:\DIR\SUB", when it fits the field; else empty, since
// a directory cut to the field would name another one.
void currentDirectoryText(char* text, size_t size) {
    text[0] = 0;
    char directory[DirectoryField + 1];
    const int drive = dos::currentDrive();
    if (dos::currentDirectoryOfDrive(0, directory, sizeof directory) != dos::ErrorCode::None) return;
    if (std::strlen(directory) + 3 > size - 1) return;
    text[0] = char('A' + drive);
    text[1] = ':';
    text[2] = '\\';
    std::memcpy(text + 3, directory, std::strlen(directory) + 1);
}

bool isDriveAlone(const char* text) { return text[0] != 0 && text[1] == ':' && text[2] == 0; }

}  // namespace

void changeDirectoryDialog() {
    char text[DirectoryField + 1];
    currentDirectoryText(text, sizeof text);

    openWindow(13, 20, 67, 25, 15, 5, DoubleFrame);
    writeAt(23, 21, 0x5F, "Enter new directory:");
    char blank[DirectoryField + 2];
    std::memset(blank, ' ', DirectoryField + 1);
    blank[DirectoryField + 1] = 0;
    writeAt(18, 23, FieldAttribute, blank);
    setTextPosition(18, 23);
    if (editLine(FieldAttribute, text, DirectoryField) <= 0) {
        closeWindow();
        return;
    }
    normaliseName(text);

    // A drive that does not exist is as wrong as a directory that does not: the message, and
    // the drive of before stays current.
    const int previousDrive = dos::currentDrive();
    bool entered = true;
    if (text[1] == ':') entered = dos::setCurrentDrive(text[0]) == dos::ErrorCode::None;
    if (entered && !isDriveAlone(text)) entered = dos::changeDirectory(text) == dos::ErrorCode::None;
    closeWindow();
    if (!entered) {
        dos::setCurrentDrive(previousDrive);
        showFileMessage(FileMessage::InvalidDirectory);
    }
}

}  // namespace tracker
