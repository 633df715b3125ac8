#include "player/render/song_selection.h"

#include "player/command_line.h"
#include "player/render/tool_options.h"
#include "player/song_list.h"
#include "platform/dos/directory.h"
#include "platform/dos/drive.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/program.h"
#include "platform/dos/time_of_day.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace render {

namespace {

// Arguments with these first characters are left to the option and list file handling, so a path
// that begins with a slash is not taken as a song.
bool isSongName(const char* argument) { return argument[0] != '-' && argument[0] != '/' && argument[0] != '@'; }

// The player's start directory: the current one, ending in a backslash.
bool startDirectory(char* directory, size_t size) {
    // One byte of the buffer is held back for the backslash that may be appended below.
    if (dos::currentDirectory(directory, size - 1) != dos::ErrorCode::None) return false;
    const size_t length = std::strlen(directory);
    if (length == 0 || directory[length - 1] != '\\') {
        directory[length] = '\\';
        directory[length + 1] = 0;
    }
    return true;
}

// Shortens a path below the current directory to its relative form. The slash test keeps whole
// names apart: in /music, "/music/a.hsc" becomes "a.hsc", but "/music2/a.hsc" stays as it is. If
// the current directory cannot be read, the full path is shown.
std::string shownPath(const std::string& hostPath) {
    std::error_code failed;
    const std::string current = std::filesystem::current_path(failed).string();
    if (!failed && current != "/" && hostPath.size() > current.size() + 1 &&
        hostPath.compare(0, current.size(), current) == 0 && hostPath[current.size()] == '/')
        return hostPath.substr(current.size() + 1);
    return hostPath;
}

// Takes host and DOS paths, hence the three separators. Only the last extension goes, so "A.B.HSC"
// gives "A.B", and a name whose only dot comes first is kept whole.
std::string withoutExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void report(std::FILE* errors, const std::string& name, const char* problem) {
    std::fprintf(errors, "quiro: %s: %s\n", name.c_str(), problem);
}

enum class NameResult : uint8_t { Added, NoMatch, TooLong };

// Adds every ordinary file that matches `name` (wildcards allowed) as the player's song list
// has it: the directory part of the name, upper-cased, and the name found on disk. Unlike the
// player's list, which holds at most MaxSongs, there is no limit.
NameResult addMatches(std::vector<std::string>& names, const char* name) {
    char pattern[player::NameBufferSize];
    const size_t length = std::strlen(name);
    if (length >= sizeof(pattern)) return NameResult::TooLong;
    std::memcpy(pattern, name, length + 1);
    if (!player::applyDefaultExtension(pattern, sizeof(pattern))) return NameResult::TooLong;
    const std::string directory(pattern, player::directoryPartLength(pattern));
    const size_t before = names.size();
    dos::FindState search;
    for (dos::ErrorCode found = dos::findFirst(pattern, dos::attribute::Archive, search); found == dos::ErrorCode::None;
         found = dos::findNext(search))
        names.push_back(directory + search.found.name);
    return names.size() > before ? NameResult::Added : NameResult::NoMatch;
}

// Adds what one name of the command line matches; false (reported) when it cannot be used or
// matches nothing.
bool addName(std::vector<std::string>& names, const char* name, const std::string& shown, std::FILE* errors) {
    const NameResult result = addMatches(names, name);
    if (result == NameResult::TooLong) report(errors, shown, "name too long");
    else if (result == NameResult::NoMatch) report(errors, shown, "no such song file");
    return result == NameResult::Added;
}

// The names of a list file, one a line. A line too long for a name is reported and skipped;
// the others are still taken.
bool addList(std::vector<std::string>& names, const char* fileName, const std::string& shown, std::FILE* errors) {
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(fileName, dos::OpenMode::Read, file) != dos::ErrorCode::None) {
        report(errors, shown, "cannot open the list file");
        return false;
    }
    bool ok = true;
    const size_t before = names.size();
    char line[player::NameBufferSize];
    size_t read = 0;
    int lineNumber = 0;
    while (dos::readLine(file, line, sizeof(line), &read)) {
        ++lineNumber;
        // A line that fills the buffer without its end is longer than any name can be (counted
        // as read: a zero byte inside must not hide it); the rest of it is passed over.
        if (read == sizeof(line) - 1 && line[read - 1] != '\n') {
            while (dos::readLine(file, line, sizeof(line), &read) && line[read - 1] != '\n') {
            }
            report(errors, shown + ", line " + std::to_string(lineNumber), "name too long");
            ok = false;
            continue;
        }
        size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
        addMatches(names, line);
    }
    dos::closeFile(file);
    if (names.size() == before && ok) {
        report(errors, shown, "the list file names no song file");
        return false;
    }
    return ok;
}

// -R: the player's mixing, on a list of any length (for up to 65,536 songs the very order the
// player gives with the same seed).
void mixNames(std::vector<std::string>& names) {
    const dos::TimeOfDay time = dos::timeOfDay();
    player::seedRandom(((uint32_t(time.hour) * 60 + time.minute) * 60 + time.second) * 100 + time.hundredths);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto j = size_t(uint64_t(player::nextRandom()) * names.size() / 32768);
        std::swap(names[i], names[j]);
    }
}

// A -Onnn switch the player would quietly take as order 0: its value is not a number of 0 to
// 127 in 1 to 3 digits.
bool startSwitchInRange(const char* argument) {
    const size_t length = std::strlen(argument);
    if (length < 3 || length > 5) return false;
    for (const char* p = argument + 2; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return std::atoi(argument + 2) <= MostStartOrder;
}

}  // namespace

SongSelection selectSongs(const std::vector<std::string>& arguments, std::FILE* errors) {
    SongSelection selection;
    std::vector<char*> hostArguments;
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) hostArguments.push_back(argument.data());
    dos::ProgramArguments line(int(hostArguments.size()), hostArguments.data());
    const int argc = line.count();
    char** argv = line.values();

    player::PlayerOptions options;
    player::readPlayerOptions(argc, argv, options);
    selection.startOrder = options.startOrder;
    const int startSwitch = player::findSwitch(argc, argv, 'o');
    if (startSwitch >= 0 && !startSwitchInRange(argv[startSwitch])) {
        std::fprintf(errors, "quiro: %s: the start order must be a number from 0 to %d\n",
                     arguments[size_t(startSwitch)].c_str(), MostStartOrder);
        selection.failed = true;
        return selection;
    }

    char directory[player::PathBufferSize];
    if (!startDirectory(directory, sizeof(directory))) {
        std::fprintf(errors, "quiro: the current directory's name is too long\n");
        selection.failed = true;
        return selection;
    }

    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i)
        if (isSongName(argv[i]) && !addName(names, argv[i], arguments[size_t(i)], errors)) selection.failed = true;
    const int listFile = player::findListFile(argc, argv);
    if (listFile >= 0 && !addList(names, argv[listFile] + 1, arguments[size_t(listFile)].substr(1), errors))
        selection.failed = true;
    if (options.mixOrder) mixNames(names);

    for (const std::string& name : names) {
        char path[player::PathBufferSize + player::NameBufferSize];
        SongEntry entry;
        entry.displayName = name;
        if (!player::fullSongPath(directory, name.c_str(), path, sizeof(path))) {
            report(errors, entry.displayName, "name too long");
            selection.failed = true;
            continue;
        }
        entry.dosPath = path;
        std::string hostPath;
        if (dos::resolveHostPath(path, dos::PathUse::ExistingEntry, hostPath) == dos::ErrorCode::None) {
            entry.displayName = shownPath(hostPath);
            entry.baseName = withoutExtension(hostPath);
        } else {
            entry.baseName = withoutExtension(entry.displayName);
        }
        selection.songs.push_back(std::move(entry));
    }
    return selection;
}

}  // namespace render
