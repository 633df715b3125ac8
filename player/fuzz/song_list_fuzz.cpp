// QUIRO's command line and list file of any content. The first input byte is the length of the
// argument part; its lines are the arguments after the program name, and a last argument names
// the list file, which holds the rest of the input. They are read in a scratch folder with a
// few songs, a subfolder and a name as long as the host allows.
//
// Whatever comes in: the list stays within MaxSongs, every entry is the directory part of a name
// followed by a file found there, a name too long for the buffers is left out (never cut) and
// counted, and mixing keeps the same entries.

#include "player/command_line.h"
#include "player/song_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void touch(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fclose(file);
}

// The scratch folder, made once, is the current directory while an input runs (the fuzzer's own
// paths are relative to the folder it was started in): the list file's name there is LIST.TXT.
const std::string& scratchFolder() {
    static std::string folder;
    if (!folder.empty()) return folder;
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/song-list-fuzz-" + std::to_string(getpid());
    std::atexit([] { std::filesystem::remove_all(folder); });
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Music").c_str(), 0700);
    touch(folder + "/SONG1.QSG");
    touch(folder + "/song2.qsg");
    touch(folder + "/tune.hsc");
    touch(folder + "/Music/Three.QSG");
    touch(folder + "/Music/" + std::string(240, 'L') + ".QSG");
    return folder;
}

class InScratchFolder {
public:
    InScratchFolder() : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (previous_ < 0 || chdir(scratchFolder().c_str()) != 0) std::abort();
    }
    ~InScratchFolder() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int previous_;
};

void writeListFile(const uint8_t* data, size_t size) {
    FILE* file = std::fopen("LIST.TXT", "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const InScratchFolder inScratch;
    const size_t argumentBytes = std::min<size_t>(data[0], size - 1);
    const std::string argumentText(reinterpret_cast<const char*>(data + 1), argumentBytes);
    writeListFile(data + 1 + argumentBytes, size - 1 - argumentBytes);

    // Arguments as the host gives them: zero-terminated, never empty, never holding a zero.
    std::vector<std::string> arguments{"QUIRO"};
    size_t start = 0;
    while (start <= argumentText.size()) {
        size_t end = argumentText.find('\n', start);
        if (end == std::string::npos) end = argumentText.size();
        std::string argument = argumentText.substr(start, end - start);
        argument.erase(std::remove(argument.begin(), argument.end(), '\0'), argument.end());
        if (!argument.empty()) arguments.push_back(argument);
        start = end + 1;
    }
    arguments.push_back("@LIST.TXT");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = int(arguments.size());

    player::PlayerOptions options;
    player::readPlayerOptions(argc, argv.data(), options);
    check(options.startOrder <= 127);
    if (options.shellCommand) {
        const int shell = player::findSwitch(argc, argv.data(), 's');
        check(shell >= 0 && options.shellCommand == argv[shell] + 3);
    }

    player::SongList list;
    player::ListReport report;
    const player::ListResult result = player::buildSongList(argc, argv.data(), list, &report);
    check(result == player::ListResult::Ok);
    check(list.count >= 0 && list.count <= player::MaxSongs && list.leftOut >= 0);
    check(report.tooLong >= 0 && report.missing >= 0);
    check(std::strlen(report.firstTooLong) < sizeof(report.firstTooLong));
    check(std::strlen(report.firstMissing) < sizeof(report.firstMissing));
    std::vector<std::string> before;
    for (int i = 0; i < list.count; ++i) {
        const char* entry = list.entries[size_t(i)];
        check(entry != nullptr);
        // The directory part comes from a name that fitted the name buffer; the file name part
        // is a host name (at most 255 bytes).
        const size_t directory = player::directoryPartLength(entry);
        check(directory < player::NameBufferSize && std::strlen(entry + directory) <= 255);
        check(std::strlen(entry + directory) > 0);
        char path[player::PathBufferSize];
        if (player::fullSongPath("C:\\SCRATCH\\", entry, path, sizeof(path))) {
            check(std::strlen(path) < sizeof(path));
        }
        before.emplace_back(entry);
    }
    player::mixSongList(list, uint32_t(size));
    std::vector<std::string> after;
    for (int i = 0; i < list.count; ++i) after.emplace_back(list.entries[size_t(i)]);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    check(before == after);
    player::freeSongList(list);
    check(list.count == 0);
    return 0;
}
