/*
 * Checks the current directory, the drive calls and the lookup of DOS paths against real host
 * directories. Most tests build a small tree in a TemporaryDirectory, move the process into it
 * with a CurrentDirectoryScope and compare the answers with dosPath (DOS form, in capitals) or
 * hostPath (host form). The current directory and HOME belong to the whole process, so each change
 * of HOME sits in a scope object that puts the old value back. Within a test the order of the
 * calls matters, since changeDirectory moves the process for the calls after it.
 */
#include "platform/dos/directory.h"
#include "platform/dos/drive.h"
#include "platform/dos/tests/temporary_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace dos {
namespace {

using testing::CurrentDirectoryScope;
using testing::TemporaryDirectory;

std::string current() {
    char buffer[4096];
    EXPECT_EQ(currentDirectory(buffer, sizeof buffer), ErrorCode::None);
    return buffer;
}

TEST(DosDirectories, CurrentDirectoryIsTheHostsInDosForm) {
    TemporaryDirectory dir;
    dir.makeDirectory("Music/Old Songs");
    CurrentDirectoryScope cd(dir.hostPath("Music/Old Songs"));
    EXPECT_EQ(current(), dir.dosPath("MUSIC\\OLD SONGS"));
    char relative[4096];
    EXPECT_EQ(currentDirectoryOfDrive(0, relative, sizeof relative), ErrorCode::None);
    EXPECT_EQ("C:\\" + std::string(relative), current());
    // Drives count from 1 here, with 0 for the current drive: 3 is C and 4 is D.
    EXPECT_EQ(currentDirectoryOfDrive(3, relative, sizeof relative), ErrorCode::None);
    EXPECT_EQ(currentDirectoryOfDrive(4, relative, sizeof relative), ErrorCode::InvalidDrive);

    CurrentDirectoryScope root("/");
    EXPECT_EQ(current(), "C:\\");
    EXPECT_EQ(currentDirectoryOfDrive(0, relative, sizeof relative), ErrorCode::None);
    // The per-drive form has neither drive nor leading backslash, so the root leaves nothing.
    EXPECT_STREQ(relative, "");
}

TEST(DosDirectories, SmallBuffersGetAnErrorNotAnOverrun) {
    CurrentDirectoryScope root("/");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // "C:\" needs three characters and the terminator: 3 bytes are one too few, 4 just enough.
    EXPECT_EQ(currentDirectory(buffer, 3), ErrorCode::InsufficientBuffer);
    EXPECT_STREQ(buffer, "");
    // The byte after the stated size still has its fill, so the call kept to the 3 bytes.
    EXPECT_EQ(buffer[3], 'x');
    EXPECT_EQ(currentDirectory(buffer, 4), ErrorCode::None);
    EXPECT_STREQ(buffer, "C:\\");
    EXPECT_EQ(currentDirectory(buffer, 0), ErrorCode::InsufficientBuffer);
    EXPECT_EQ(currentDirectory(nullptr, 10), ErrorCode::InsufficientBuffer);
}

TEST(DosDirectories, ChangeDirectoryLooksUpEveryNameIgnoringCase) {
    TemporaryDirectory dir;
    dir.makeDirectory("songs/Demo");
    dir.writeFile("songs/a.qsg", "");
    CurrentDirectoryScope cd(dir.path());
    struct Case {
        std::string path;
        ErrorCode result;
        std::string after;  // relative to the temporary directory
    };
    // The cases build on each other: "DEMO" is found because "SONGS" was entered before it, and
    // each failing case must leave the directory at SONGS. "C:DEMO\" has a drive but no leading
    // backslash, so it too starts at the current directory.
    const std::vector<Case> cases = {
        {"SONGS", ErrorCode::None, "SONGS"},
        {"DEMO", ErrorCode::None, "SONGS\\DEMO"},
        {"..", ErrorCode::None, "SONGS"},
        {"C:DEMO\\", ErrorCode::None, "SONGS\\DEMO"},
        {"..\\..\\SONGS\\.\\DEMO\\..", ErrorCode::None, "SONGS"},
        {"MISSING", ErrorCode::PathNotFound, "SONGS"},
        {"A.QSG", ErrorCode::PathNotFound, "SONGS"},
        {"D:\\", ErrorCode::InvalidDrive, "SONGS"},
        {"", ErrorCode::PathNotFound, "SONGS"},
        {std::string(300, 'X'), ErrorCode::PathNotFound, "SONGS"},
        {dir.dosPath("songs/demo"), ErrorCode::None, "SONGS\\DEMO"},
        {"C:", ErrorCode::None, "SONGS\\DEMO"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changeDirectory(c.path.c_str()), c.result) << c.path.substr(0, 40);
        EXPECT_EQ(current(), dir.dosPath(c.after)) << c.path.substr(0, 40);
    }
    // Up to the root, and no further.
    CurrentDirectoryScope root("/");
    EXPECT_EQ(changeDirectory(".."), ErrorCode::PathNotFound);
    EXPECT_EQ(changeDirectory("\\"), ErrorCode::None);
    EXPECT_EQ(current(), "C:\\");
}

TEST(DosDirectories, OnlyDriveCExists) {
    // Here drives count from 0, so C is 2, unlike in currentDirectoryOfDrive.
    EXPECT_EQ(currentDrive(), 2);
    EXPECT_EQ(setCurrentDrive(3), ErrorCode::InvalidDrive);
    EXPECT_EQ(setCurrentDrive('D'), ErrorCode::InvalidDrive);
    EXPECT_EQ(setCurrentDrive(0), ErrorCode::InvalidDrive);
    EXPECT_EQ(currentDrive(), 2);
    EXPECT_EQ(setCurrentDrive('c'), ErrorCode::None);
    EXPECT_EQ(setCurrentDrive('C'), ErrorCode::None);
    // The count runs from A, so C alone gives 3.
    EXPECT_EQ(driveCount(), 3);
}

TEST(DosDirectories, UnreadableDirectoryStillOpensExactNames) {
    // Root reads any directory whatever its mode, so the lookup below would not fail.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TemporaryDirectory dir;
    dir.makeDirectory("locked");
    dir.writeFile("locked/Song.qsg", "s");
    // Execute permission alone lets a known name be opened but not the directory be listed, and a
    // search that ignores case needs the list.
    std::filesystem::permissions(dir.hostPath("locked"), std::filesystem::perms::owner_exec);
    std::string host;
    EXPECT_EQ(resolveHostPath(dir.dosPath("locked/Song.qsg").c_str(), PathUse::ExistingEntry, host),
              ErrorCode::FileNotFound);  // the path above is in capitals: "LOCKED" is found, "SONG.QSG" not
    EXPECT_EQ(resolveHostPath((dir.dosPath("LOCKED") + "\\Song.qsg").c_str(), PathUse::ExistingEntry, host),
              ErrorCode::None);
    std::filesystem::permissions(dir.hostPath("locked"), std::filesystem::perms::none);
    EXPECT_EQ(changeDirectory(dir.dosPath("LOCKED").c_str()), ErrorCode::PathNotFound);
}

// HOME set for a scope.
class HomeScope {
public:
    explicit HomeScope(const char* home) {
        // The value is copied into a string because setenv may make the pointer from getenv
        // invalid.
        if (const char* old = std::getenv("HOME")) previous_ = old, hadHome_ = true;
        if (home) ::setenv("HOME", home, 1);
        else ::unsetenv("HOME");
    }
    ~HomeScope() {
        if (hadHome_) ::setenv("HOME", previous_.c_str(), 1);
        else ::unsetenv("HOME");
    }

private:
    std::string previous_;
    // Tells an unset HOME from an empty one, so the destructor can restore either.
    bool hadHome_ = false;
};

TEST(DosDirectories, ATildeStartsAtTheHomeDirectory) {
    TemporaryDirectory home, elsewhere;
    home.makeDirectory("Music");
    home.writeFile("Music/tune.qsg", "t");
    // A real directory named "~" competes with the home directory; it may win only when HOME is
    // not set.
    elsewhere.makeDirectory("~");
    CurrentDirectoryScope inElsewhere(elsewhere.path());
    HomeScope scope(home.path().c_str());
    std::string host;
    EXPECT_EQ(resolveHostPath("~/MUSIC/TUNE.QSG", PathUse::ExistingEntry, host), ErrorCode::None);
    EXPECT_EQ(host, home.hostPath("Music/tune.qsg"));
    EXPECT_EQ(resolveHostPath("~\\MUSIC\\NEW.QSG", PathUse::NewOrExisting, host), ErrorCode::None);
    // MUSIC takes the spelling found on the host, while the new last name stays as given.
    EXPECT_EQ(host, home.hostPath("Music/NEW.QSG"));
    EXPECT_EQ(changeDirectory("~"), ErrorCode::None);
    EXPECT_EQ(std::filesystem::current_path().string(), home.path());
    // Only a "~" of its own: "~x" and "C:~" are names.
    EXPECT_EQ(resolveHostPath("~MUSIC", PathUse::ExistingEntry, host), ErrorCode::FileNotFound);
    {
        HomeScope noHome(nullptr);
        EXPECT_EQ(resolveHostPath((elsewhere.dosPath() + "~").c_str(), PathUse::Directory, host), ErrorCode::None);
        // The process is still in the home directory after changeDirectory above; the relative "~"
        // needs elsewhere again.
        CurrentDirectoryScope back(elsewhere.path());
        EXPECT_EQ(resolveHostPath("~", PathUse::Directory, host), ErrorCode::None);
        EXPECT_EQ(host, elsewhere.hostPath("~"));
    }
}

TEST(DosDirectories, HostPathsInDosForm) {
    EXPECT_EQ(dosPathFromHost("/"), "C:\\");
    EXPECT_EQ(dosPathFromHost("/home/u/Song.qsg"), "C:\\home\\u\\Song.qsg");
}

}  // namespace
}  // namespace dos
