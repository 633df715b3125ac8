/*
 * Turns the command line into the list of songs to work on. Song names and then the list file are
 * expanded into one player::SongList, which is mixed if the options ask for it; each entry is then
 * resolved to a full DOS path, a name to show and a base name for outputs. Problems are reported
 * as they occur and set selection.failed, while the remaining names are still handled. Only an
 * unusable current directory ends the selection early.
 */
#include "player/render/song_selection.h"

#include "player/command_line.h"
#include "player/song_list.h"
#include "platform/dos/directory.h"
#include "platform/dos/drive.h"
#include "platform/dos/files.h"
#include "platform/dos/program.h"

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

// Adds what one name matches; false (reported) when it cannot be used or matches nothing.
bool addName(player::SongList& list, const char* name, const std::string& shown, std::FILE* errors) {
    // The count before and after shows whether the name matched anything.
    const int before = list.count;
    const player::ListResult result = player::addSongs(list, name);
    if (result == player::ListResult::NameTooLong) {
        report(errors, shown, "name too long");
        return false;
    }
    if (result == player::ListResult::OutOfMemory) {
        report(errors, shown, "not enough memory for the song list");
        return false;
    }
    // A full list cannot grow, so an unchanged count says nothing about the name then.
    if (list.count == before && list.count < player::MaxSongs) {
        report(errors, shown, "no such song file");
        return false;
    }
    return true;
}

bool addList(player::SongList& list, const char* fileName, const std::string& shown, std::FILE* errors) {
    dos::Handle file = dos::InvalidHandle;
    if (dos::openFile(fileName, dos::OpenMode::Read, file) != dos::ErrorCode::None) {
        report(errors, shown, "cannot open the list file");
        return false;
    }
    // Opened only to give a file that cannot be opened its own message; addListFile() below gets
    // the name, not this handle.
    dos::closeFile(file);
    const int before = list.count;
    const player::ListResult result = player::addListFile(fileName, list);
    if (result == player::ListResult::NameTooLong) {
        report(errors, shown, "a name in the list file is too long");
        return false;
    }
    if (result == player::ListResult::OutOfMemory) {
        report(errors, shown, "not enough memory for the song list");
        return false;
    }
    // As in addName(), a list that is already full is not held against the file.
    if (list.count == before && list.count < player::MaxSongs) {
        report(errors, shown, "the list file names no song file");
        return false;
    }
    return true;
}

}  // namespace

SongSelection selectSongs(const std::vector<std::string>& arguments, std::FILE* errors) {
    SongSelection selection;
    std::vector<char*> hostArguments;
    // ProgramArguments takes writable char pointers, so it gets copies. These must stay alive and
    // unchanged while `line` and argv are in use; the original arguments serve for the messages.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) hostArguments.push_back(argument.data());
    dos::ProgramArguments line(int(hostArguments.size()), hostArguments.data());
    const int argc = line.count();
    char** argv = line.values();

    player::PlayerOptions options;
    player::readPlayerOptions(argc, argv, options);
    selection.startOrder = options.startOrder;

    char directory[player::PathBufferSize];
    if (!startDirectory(directory, sizeof(directory))) {
        std::fprintf(errors, "quiro: the current directory's name is too long\n");
        selection.failed = true;
        return selection;
    }

    player::SongList list;
    // Element 0 is skipped as the program's name. Messages use arguments[i] for argv[i], so the
    // two must keep the same numbering.
    for (int i = 1; i < argc && list.count < player::MaxSongs; ++i)
        if (isSongName(argv[i]) && !addName(list, argv[i], arguments[size_t(i)], errors)) selection.failed = true;
    const int listFile = player::findListFile(argc, argv);
    // Both the + 1 and the substr(1) drop the argument's first character, which is not part of the
    // file name.
    if (listFile >= 0 && !addList(list, argv[listFile] + 1, arguments[size_t(listFile)].substr(1), errors))
        selection.failed = true;
    // Has to wait until both sources are in the list, so that it covers all the songs.
    if (options.mixOrder) player::mixSongList(list);

    for (int i = 0; i < list.count; ++i) {
        char path[player::PathBufferSize + player::NameBufferSize];
        SongEntry entry;
        // The name as listed, for the message below and as a fallback; a resolved host path
        // replaces it.
        entry.displayName = list.entries[i];
        if (!player::fullSongPath(directory, list.entries[i], path, sizeof(path))) {
            report(errors, entry.displayName, "name too long");
            selection.failed = true;
            continue;
        }
        entry.dosPath = path;
        std::string hostPath;
        // An entry that cannot be resolved is still selected, with its base name taken from the
        // listed name.
        if (dos::resolveHostPath(path, dos::PathUse::ExistingEntry, hostPath) == dos::ErrorCode::None) {
            entry.displayName = shownPath(hostPath);
            entry.baseName = withoutExtension(hostPath);
        } else {
            entry.baseName = withoutExtension(entry.displayName);
        }
        selection.songs.push_back(std::move(entry));
    }
    // The entries hold their own copies of the names, so the list can go now.
    player::freeSongList(list);
    return selection;
}

}  // namespace render
