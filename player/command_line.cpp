/*
 * Turns the program's arguments into player options and a song list. Switches are looked up one
 * letter at a time, while song names and the lines of the list file all pass through one helper
 * that adds matches and notes what was left out. Names on the command line are added before the
 * list file is opened, which fixes the order of the songs. Problems with single names go into the
 * optional report; building the whole list fails only when memory runs out.
 */
#include "player/command_line.h"

#include "platform/dos/files.h"

#include <cstdio>
#include <cstring>

namespace player {

namespace {

constexpr uint16_t MaxStartOrder = 127;

bool isSwitch(const char* argument) { return argument[0] == '-' || argument[0] == '/'; }

// An empty argument is neither a switch nor a list file, so it counts as a song name.
bool isSongName(const char* argument) { return !isSwitch(argument) && argument[0] != '@'; }

void noteTooLong(ListReport* report, const char* name) {
    if (!report) return;
    // The counter rises for each such name, but the text is copied only while it was still 0, so
    // the first name stays. A longer name is cut to fit the buffer.
    if (report->tooLong++ == 0) std::snprintf(report->firstTooLong, sizeof(report->firstTooLong), "%s", name);
}

// Adds what one name matches; a name that matches nothing (not even a file beyond the full
// list) is noted as missing, one too long to search for as too long.
ListResult addName(SongList& list, const char* name, ListReport* report) {
    // Taken before the search, since only the change in the sum tells whether anything matched.
    // With a full list a match raises leftOut alone, so comparing count by itself would report the
    // file as missing.
    const int before = list.count + list.leftOut;
    const ListResult result = addSongs(list, name);
    if (result == ListResult::NameTooLong) noteTooLong(report, name);
    if (result != ListResult::Ok || !report || list.count + list.leftOut != before) return result;
    // A missing name still returns Ok, so the caller learns of it only through the report. The
    // default extension is added to the report's copy, not to the caller's string.
    if (report->missing++ == 0) {
        std::snprintf(report->firstMissing, sizeof(report->firstMissing), "%s", name);
        applyDefaultExtension(report->firstMissing, sizeof(report->firstMissing));
    }
    return result;
}

}  // namespace

int findSwitch(int argc, char** argv, char letter) {
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (!isSwitch(argument)) continue;
        // Done before the comparison, so "-O5" matches 'o'. The scan ends at the first match, and
        // switches behind it keep their case until another search reaches them. A lone "-" has the
        // terminating zero as its letter.
        if (argument[1] >= 'A' && argument[1] <= 'Z') argument[1] = char(argument[1] - 'A' + 'a');
        if (argument[1] == letter) return i;
    }
    return -1;
}

uint16_t parseStartOrder(const char* argument) {
    const size_t length = std::strlen(argument);
    // At most three digits remain after the switch character and letter, so the value cannot pass
    // 999 or overflow. "-o12" gives 12 and "-o128" gives 0, the same result as having no such
    // switch.
    if (length < 3 || length > 5) return 0;
    unsigned value = 0;
    for (const char* p = argument + 2; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + unsigned(*p - '0');
    }
    return value > MaxStartOrder ? 0 : uint16_t(value);
}

void readPlayerOptions(int argc, char** argv, PlayerOptions& options) {
    options.autoHandleErrors = findSwitch(argc, argv, 'e') >= 0;
    options.forceRun = findSwitch(argc, argv, 'f') >= 0;
    const int order = findSwitch(argc, argv, 'o');
    options.startOrder = order >= 0 ? parseStartOrder(argv[order]) : 0;
    options.mixOrder = findSwitch(argc, argv, 'r') >= 0;
    const int shell = findSwitch(argc, argv, 's');
    options.immediateShell = shell >= 0;
    // Points into argv, which must outlive the options. "-s=dir" gives "dir", "-s=" gives an empty
    // string and "-s" gives null; the shell code treats the last two differently.
    options.shellCommand = shell >= 0 && argv[shell][2] == '=' ? argv[shell] + 3 : nullptr;
}

int findListFile(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '@') return i;
    return -1;
}

ListResult addListFile(const char* fileName, SongList& list, ListReport* report) {
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(fileName, dos::OpenMode::Read, file) != dos::ErrorCode::None) return ListResult::Ok;
    ListResult result = ListResult::Ok;
    char line[NameBufferSize];
    size_t read = 0;
    // A line that is too long does not end the loop; running out of memory does.
    while (result != ListResult::OutOfMemory && dos::readLine(file, line, sizeof(line), &read)) {
        // A line that fills the buffer without its end is longer than any name can be (counted
        // as read: a zero byte inside must not hide it); the rest of it is passed over.
        if (read == sizeof(line) - 1 && line[read - 1] != '\n') {
            noteTooLong(report, line);
            result = ListResult::NameTooLong;
            char rest[NameBufferSize];
            // Reads on to the end of the overlong line; otherwise its tail would be taken for a
            // name of its own.
            while (dos::readLine(file, rest, sizeof(rest), &read) && rest[read - 1] != '\n') {
            }
            continue;
        }
        // A name ends at a zero byte.
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
        if (length == 0) continue;
        const ListResult added = addName(list, line, report);
        // Only a result other than Ok is stored, so a good line later on does not hide an earlier
        // failure.
        if (added != ListResult::Ok) result = added;
    }
    dos::closeFile(file);
    return result;
}

ListResult buildSongList(int argc, char** argv, SongList& list, ListReport* report) {
    for (int i = 1; i < argc; ++i) {
        if (!isSongName(argv[i])) continue;
        if (addName(list, argv[i], report) == ListResult::OutOfMemory) return ListResult::OutOfMemory;
    }
    const int listFile = findListFile(argc, argv);
    if (listFile < 0) return ListResult::Ok;
    // Skips the "@", so "@songs.txt" opens "songs.txt". NameTooLong becomes Ok here because the
    // report already holds it.
    return addListFile(argv[listFile] + 1, list, report) == ListResult::OutOfMemory ? ListResult::OutOfMemory
                                                                                     : ListResult::Ok;
}

}  // namespace player
