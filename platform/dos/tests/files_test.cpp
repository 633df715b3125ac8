/*
 * Checks the DOS file calls on real host files: open, create, read, write, seek, lines, standard
 * output, temporary files, rename and delete. The tests prepare and inspect files on the host side
 * through a TemporaryDirectory and pass DOS paths to the calls, so the name lookup takes part
 * nearly everywhere. The calls return an ErrorCode and give the handle, byte count or position
 * through a reference, which several tests preset to an odd value to see it overwritten. The
 * output sink and the clock driver outlive a statement and refer to locals, so a test takes them
 * out before it ends.
 */
#include "platform/dos/files.h"
#include "platform/dos/standard_output.h"
#include "platform/dos/tests/temporary_directory.h"
#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dos {
namespace {

using testing::CurrentDirectoryScope;
using testing::FileSizeLimit;
using testing::TemporaryDirectory;

// Reads from the handle's present position in pieces of up to 100 bytes until a call gives none.
// An error ends the loop just as the end of the file does, and the handle stays open for the
// caller.
std::string readAll(Handle handle) {
    std::string text;
    char chunk[100];
    size_t done = 0;
    while (readFile(handle, chunk, sizeof chunk, done) == ErrorCode::None && done > 0) text.append(chunk, done);
    return text;
}

// The marker keeps a file that did not open apart from an empty one, which gives "".
std::string contentsOf(const std::string& dosPath) {
    Handle handle;
    if (openFile(dosPath.c_str(), OpenMode::Read, handle) != ErrorCode::None) return "<not opened>";
    std::string text = readAll(handle);
    closeFile(handle);
    return text;
}

TEST(DosFiles, CreatedFileKeepsTheGivenNameAndReadsBackThroughAnyCase) {
    TemporaryDirectory dir;
    Handle handle;
    // The name is added by hand because dosPath would put it in capitals, and the test needs the
    // mixed case on the host.
    ASSERT_EQ(createFile((dir.dosPath() + "MySong.Qsg").c_str(), handle), ErrorCode::None);
    size_t done = 0;
    EXPECT_EQ(writeFile(handle, "hello", 5, done), ErrorCode::None);
    EXPECT_EQ(done, 5u);
    EXPECT_EQ(closeFile(handle), ErrorCode::None);

    EXPECT_TRUE(std::filesystem::exists(dir.hostPath("MySong.Qsg")));
    EXPECT_EQ(contentsOf(dir.dosPath("MYSONG.QSG")), "hello");
    EXPECT_EQ(contentsOf(dir.dosPath("mysong.qsg")), "hello");
}

// For "sONG.QSG" all three files match when case is ignored. 'S' (0x53) comes before 's' (0x73)
// and 'O' before 'o', so SONG.QSG is first whatever order the host lists them in.
TEST(DosFiles, ExactNameWinsOverOtherCases) {
    TemporaryDirectory dir;
    dir.writeFile("song.qsg", "lower");
    dir.writeFile("SONG.QSG", "upper");
    dir.writeFile("Song.qsg", "mixed");
    std::string base = dir.dosPath();
    EXPECT_EQ(contentsOf(base + "song.qsg"), "lower");
    EXPECT_EQ(contentsOf(base + "Song.qsg"), "mixed");
    EXPECT_EQ(contentsOf(base + "SONG.QSG"), "upper");
    // No exact entry: the first in byte order of those that match.
    EXPECT_EQ(contentsOf(base + "sONG.QSG"), "upper");
}

TEST(DosFiles, CreatingOverAnotherCaseTruncatesThatFile) {
    TemporaryDirectory dir;
    dir.writeFile("tune.qsg", "old contents");
    Handle handle;
    ASSERT_EQ(createFile(dir.dosPath("TUNE.QSG").c_str(), handle), ErrorCode::None);
    size_t done;
    writeFile(handle, "new", 3, done);
    closeFile(handle);
    // Without truncation the three new bytes would lie over "old" and the file would read "new
    // contents".
    EXPECT_EQ(dir.readFile("tune.qsg"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.hostPath("TUNE.QSG")));
}

TEST(DosFiles, PathsSeparateWithBothSlashesAndClimbWithDotDot) {
    TemporaryDirectory dir;
    dir.makeDirectory("music/old");
    dir.writeFile("music/a.qsg", "a");
    CurrentDirectoryScope cd(dir.hostPath("music/old"));
    struct Case {
        std::string path;
        std::string contents;
    };
    // The relative paths start in music/old, so one ".." reaches music, where a.qsg lies. A
    // doubled backslash counts as one, and substr(2) drops the "C:" to try a small drive letter.
    const std::vector<Case> cases = {
        {"..\\A.QSG", "a"},
        {"../a.qsg", "a"},
        {".\\..\\.\\A.QSG", "a"},
        {"C:..\\A.QSG", "a"},
        {"..\\OLD\\..\\A.QSG", "a"},
        {dir.dosPath("MUSIC\\\\A.QSG"), "a"},
        {dir.dosPath("music/old/../a.qsg"), "a"},
        {"c:" + dir.dosPath("MUSIC\\A.QSG").substr(2), "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(contentsOf(c.path), c.contents) << c.path;
}

TEST(DosFiles, BadPathsGetDosErrors) {
    TemporaryDirectory dir;
    dir.writeFile("file.txt", "x");
    dir.makeDirectory("sub");
    // Longer than the 255 bytes that common host file systems allow for one name.
    const std::string longName(300, 'N');
    std::string deep = "C:\\";
    // Forty steps up from the root: climbing above it is an error here, not a stay at the root as
    // on the host.
    for (int i = 0; i < 40; ++i) deep += "..\\";
    struct Case {
        std::string path;
        ErrorCode open;
        ErrorCode create;
    };
    // A missing last name is FileNotFound on opening and no obstacle to creating, while a missing
    // or unusable directory before it is PathNotFound for both. An empty path and the bare root
    // differ in the same way: FileNotFound on opening, PathNotFound on creating.
    const std::vector<Case> cases = {
        {dir.dosPath("MISSING.QSG"), ErrorCode::FileNotFound, ErrorCode::None},
        {dir.dosPath("NODIR\\A.QSG"), ErrorCode::PathNotFound, ErrorCode::PathNotFound},
        {dir.dosPath("FILE.TXT\\A.QSG"), ErrorCode::PathNotFound, ErrorCode::PathNotFound},
        {"D:\\A.QSG", ErrorCode::InvalidDrive, ErrorCode::InvalidDrive},
        {"A:A.QSG", ErrorCode::InvalidDrive, ErrorCode::InvalidDrive},
        {deep + "A.QSG", ErrorCode::PathNotFound, ErrorCode::PathNotFound},
        {dir.dosPath(longName), ErrorCode::FileNotFound, ErrorCode::PathNotFound},
        {dir.dosPath(longName + "\\A.QSG"), ErrorCode::PathNotFound, ErrorCode::PathNotFound},
        {"C:" + std::string(5000, '\\') + "A", ErrorCode::PathNotFound, ErrorCode::PathNotFound},
        {dir.dosPath("SUB"), ErrorCode::AccessDenied, ErrorCode::AccessDenied},
        {"C:\\", ErrorCode::FileNotFound, ErrorCode::PathNotFound},
        {"", ErrorCode::FileNotFound, ErrorCode::PathNotFound},
    };
    for (const Case& c : cases) {
        // The preset 99 shows that a failed open itself stores InvalidHandle.
        Handle handle = 99;
        EXPECT_EQ(openFile(c.path.c_str(), OpenMode::Read, handle), c.open) << c.path.substr(0, 80);
        if (c.open != ErrorCode::None) {
            EXPECT_EQ(handle, InvalidHandle);
        } else {
            closeFile(handle);
        }
        // Creating comes after opening; the other way round MISSING.QSG would exist by the time it
        // is opened.
        ErrorCode created = createFile(c.path.c_str(), handle);
        EXPECT_EQ(created, c.create) << c.path.substr(0, 80);
        if (created == ErrorCode::None) closeFile(handle);
    }
    Handle handle;
    EXPECT_EQ(openFile(nullptr, OpenMode::Read, handle), ErrorCode::PathNotFound);
}

TEST(DosFiles, PipesAreRefusedWithoutWaiting) {
    TemporaryDirectory dir;
    // A plain host open of a pipe for reading blocks until a writer comes, so a call that did not
    // check the kind of file first would hang the test here.
    ASSERT_EQ(::mkfifo(dir.hostPath("pipe").c_str(), 0600), 0);
    Handle handle;
    EXPECT_EQ(openFile(dir.dosPath("PIPE").c_str(), OpenMode::Read, handle), ErrorCode::AccessDenied);
    EXPECT_EQ(createFile(dir.dosPath("PIPE").c_str(), handle), ErrorCode::AccessDenied);
}

TEST(DosFiles, CharacterDevicesOpen) {
    Handle handle;
    ASSERT_EQ(openFile("C:\\DEV\\NULL", OpenMode::ReadWrite, handle), ErrorCode::None);
    size_t done = 0;
    EXPECT_EQ(writeFile(handle, "abc", 3, done), ErrorCode::None);
    EXPECT_EQ(done, 3u);
    char byte;
    // The null device is at its end from the start: success with 0 bytes, the same answer as at
    // the end of a file.
    EXPECT_EQ(readFile(handle, &byte, 1, done), ErrorCode::None);
    EXPECT_EQ(done, 0u);
    closeFile(handle);
}

TEST(DosFiles, HandlesAreCheckedAndLimited) {
    TemporaryDirectory dir;
    dir.writeFile("a", "");
    size_t done;
    char byte;
    // 57 lies beyond the 20 handles and -1 before them; both must be refused by range.
    EXPECT_EQ(readFile(57, &byte, 1, done), ErrorCode::InvalidHandle);
    EXPECT_EQ(readFile(-1, &byte, 1, done), ErrorCode::InvalidHandle);
    EXPECT_EQ(closeFile(InvalidHandle), ErrorCode::InvalidHandle);

    std::vector<Handle> open;
    ErrorCode last = ErrorCode::None;
    // The bound of 40 ends the loop even if no limit is ever reported.
    for (int i = 0; i < 40 && last == ErrorCode::None; ++i) {
        Handle handle;
        last = openFile(dir.dosPath("A").c_str(), OpenMode::Read, handle);
        if (last == ErrorCode::None) open.push_back(handle);
    }
    EXPECT_EQ(last, ErrorCode::TooManyOpenFiles);
    EXPECT_EQ(open.size(), 15u);  // 20 handles, 5 of them the standard devices
    for (Handle handle : open) EXPECT_EQ(closeFile(handle), ErrorCode::None);
    // A handle closed once is free, and a second close is an error.
    EXPECT_EQ(closeFile(open.front()), ErrorCode::InvalidHandle);
}

TEST(DosFiles, SeekAndTell) {
    TemporaryDirectory dir;
    dir.writeFile("data", "0123456789");
    Handle handle;
    ASSERT_EQ(openFile(dir.dosPath("DATA").c_str(), OpenMode::ReadWrite, handle), ErrorCode::None);
    int64_t position = -1;
    EXPECT_EQ(seekFile(handle, 0, SeekOrigin::End, position), ErrorCode::None);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(seekFile(handle, 4, SeekOrigin::Start, position), ErrorCode::None);
    EXPECT_EQ(seekFile(handle, 2, SeekOrigin::Current, position), ErrorCode::None);
    // 4 from the start plus 2 from there is 6; reading "67" then moves the position to 8.
    EXPECT_EQ(position, 6);
    char two[2];
    size_t done;
    EXPECT_EQ(readFile(handle, two, 2, done), ErrorCode::None);
    EXPECT_EQ(std::string(two, 2), "67");
    EXPECT_EQ(tellFile(handle, position), ErrorCode::None);
    EXPECT_EQ(position, 8);
    EXPECT_EQ(readFile(handle, two, 2, done), ErrorCode::None);
    // The read before took "89" and reached the end at 10, so this one finds nothing.
    EXPECT_EQ(readFile(handle, two, 2, done), ErrorCode::None);
    EXPECT_EQ(done, 0u);  // at the end: nothing, and no error
    // 10 - 20 would be before the start of the file. The seek fails and the position stays at 10.
    EXPECT_NE(seekFile(handle, -20, SeekOrigin::Current, position), ErrorCode::None);
    EXPECT_EQ(tellFile(handle, position), ErrorCode::None);
    EXPECT_EQ(position, 10);
    closeFile(handle);
}

TEST(DosFiles, ReadOnlyHandleRefusesWrites) {
    TemporaryDirectory dir;
    dir.writeFile("data", "abc");
    Handle handle;
    ASSERT_EQ(openFile(dir.dosPath("DATA").c_str(), OpenMode::Read, handle), ErrorCode::None);
    // The preset 7 shows that the refused write sets the count to 0.
    size_t done = 7;
    EXPECT_EQ(writeFile(handle, "x", 1, done), ErrorCode::InvalidHandle);
    EXPECT_EQ(done, 0u);
    closeFile(handle);
    EXPECT_EQ(dir.readFile("data"), "abc");
}

TEST(DosFiles, TextLinesLoseTheCarriageReturnOnly) {
    struct Case {
        std::string contents;
        size_t bufferSize;
        std::vector<std::string> lines;
    };
    const std::string longLine(700, 'x');  // crosses the read-ahead chunk
    // The buffer size includes the terminator, so size 4 gives three characters at a time: "abc",
    // "def", "gh\n". When "abc" fills the buffer just before "\r\n", the line end comes as a line
    // of its own. A carriage return without a line feed stays, and the byte 0x1A ends the text.
    // With 511 letters the carriage return is byte 512 and the line feed byte 513, so the pair
    // lies across a 512-byte boundary.
    const std::vector<Case> cases = {
        {"A.QSG\r\nB.QSG\nC.QSG", 80, {"A.QSG\n", "B.QSG\n", "C.QSG"}},
        {"", 80, {}},
        {"\r\n\r\n", 80, {"\n", "\n"}},
        {"lone\rcr\n", 80, {"lone\rcr\n"}},
        {"abcdefgh\n", 4, {"abc", "def", "gh\n"}},
        {"abc\r\n", 4, {"abc", "\n"}},
        {"end\x1Ajunk\n", 80, {"end"}},
        {longLine + "\r\nz", 1000, {longLine + "\n", "z"}},
        {std::string(511, 'y') + "\r\nq", 1000, {std::string(511, 'y') + "\n", "q"}},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        dir.writeFile("list.txt", c.contents);
        Handle handle;
        ASSERT_EQ(openFile(dir.dosPath("LIST.TXT").c_str(), OpenMode::Read, handle), ErrorCode::None);
        std::vector<char> buffer(c.bufferSize);
        // The loop below stops at 10 lines, so a readLine that never reports the end fails the
        // comparison instead of running on.
        std::vector<std::string> lines;
        while (readLine(handle, buffer.data(), buffer.size()) && lines.size() < 10) lines.emplace_back(buffer.data());
        EXPECT_EQ(lines, c.lines) << c.contents.substr(0, 20);
        closeFile(handle);
    }
}

TEST(DosFiles, ReadingGoesOnWhereTheLastLineEnded) {
    TemporaryDirectory dir;
    dir.writeFile("mixed", "first\r\nrest of it");
    Handle handle;
    ASSERT_EQ(openFile(dir.dosPath("MIXED").c_str(), OpenMode::Read, handle), ErrorCode::None);
    char line[80];
    ASSERT_TRUE(readLine(handle, line, sizeof line));
    int64_t position;
    tellFile(handle, position);
    // "first\r\n" is 7 bytes in the file, though the line came back without its carriage return.
    // The position must count that byte, and must not show how far readLine has read ahead.
    EXPECT_EQ(position, 7);
    EXPECT_EQ(readAll(handle), "rest of it");
    EXPECT_FALSE(readLine(handle, line, sizeof line));
    // A failed readLine leaves an empty string, not the line before.
    EXPECT_STREQ(line, "");
    closeFile(handle);
    EXPECT_FALSE(readLine(handle, line, sizeof line));
}

TEST(DosFiles, FullDeviceReportsDiskFull) {
    // This host device answers each write with "no space left"; hosts without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Handle handle;
    ASSERT_EQ(openFile("C:\\DEV\\FULL", OpenMode::Write, handle), ErrorCode::None);
    size_t done = 99;
    EXPECT_EQ(writeFile(handle, "abc", 3, done), ErrorCode::DiskFull);
    EXPECT_EQ(done, 0u);
    closeFile(handle);
}

TEST(DosFiles, ShortWriteReportsDiskFullWithWhatWasWritten) {
    // The host's file size limit stands in for a disk that fills up in the middle of a write.
    TemporaryDirectory dir;
    Handle handle;
    ASSERT_EQ(createFile(dir.dosPath("BIG.QSG").c_str(), handle), ErrorCode::None);
    std::string data(300, 'd');
    size_t done = 0;
    ErrorCode result;
    {
        // The limit holds for the whole process, so the block keeps it to this one write.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        result = writeFile(handle, data.data(), data.size(), done);
    }
    EXPECT_EQ(result, ErrorCode::DiskFull);
    // The first 100 of the 300 bytes did go to the file: the caller gets the error and the true
    // count together, not a count of 0.
    EXPECT_EQ(done, 100u);
    closeFile(handle);
    EXPECT_EQ(dir.readFile("BIG.QSG").size(), 100u);
}

TEST(DosFiles, StandardOutputHandleGoesToTheSink) {
    std::string captured;
    // The sink holds a reference to captured, so it must be replaced before this test returns.
    setStandardOutputSink([&](const char* data, size_t size) {
        captured.append(data, size);
        return size;
    });
    size_t done = 0;
    EXPECT_EQ(writeFile(1, "printed", 7, done), ErrorCode::None);
    EXPECT_EQ(done, 7u);
    // " 42 more" has 8 characters, the leading space included.
    EXPECT_EQ(printStandardOutput(" %d %s", 42, "more"), 8);
    // Long enough to show that formatted text is not cut at a small fixed size.
    std::string large(2000, 'L');
    printStandardOutput("%s", large.c_str());
    // A sink that takes nothing makes the write a WriteFault, unlike a full disk, which is
    // DiskFull.
    setStandardOutputSink([](const char*, size_t) { return size_t(0); });
    EXPECT_EQ(writeFile(1, "lost", 4, done), ErrorCode::WriteFault);
    setStandardOutputSink(nullptr);
    EXPECT_EQ(captured, "printed 42 more" + large);
}

// Counts the Io wait points of the machine it is set on and ignores the other reasons.
class CountingDriver : public pc::ClockDriver {
public:
    void waitPoint(pc::Machine&, pc::WaitReason reason, pc::Ticks) override {
        if (reason == pc::WaitReason::Io) ++ioWaits;
    }
    int ioWaits = 0;
};

TEST(DosFiles, EveryCallIsAWaitPoint) {
    TemporaryDirectory dir;
    pc::Machine machine;
    // Service points do nothing without a machine, so the calls below need this scope to be
    // counted.
    pc::MachineScope scope(machine);
    CountingDriver driver;
    machine.setClockDriver(&driver);
    Handle handle;
    createFile(dir.dosPath("W").c_str(), handle);
    size_t done;
    writeFile(handle, "a\n", 2, done);
    int64_t position;
    seekFile(handle, 0, SeekOrigin::Start, position);
    char line[8];
    readLine(handle, line, sizeof line);
    readFile(handle, line, 1, done);
    tellFile(handle, position);
    closeFile(handle);
    // One for each of create, write, seek, readLine, read, tell and close. A readLine that waited
    // again for its read-ahead would make it more.
    EXPECT_EQ(driver.ioWaits, 7);
    // The driver is declared after the machine and so destroyed before it; the machine must not
    // keep a pointer to it.
    machine.setClockDriver(nullptr);
}


TEST(DosFiles, TemporaryFilesGetNewNamesInTheirDirectory) {
    TemporaryDirectory dir;
    dir.makeDirectory("sub");
    char first[300], second[300];
    // The buffer is used both ways: it holds the directory before the call and the whole path of
    // the new file after it.
    std::snprintf(first, sizeof first, "%s", dir.dosPath("SUB\\").c_str());
    std::snprintf(second, sizeof second, "%s", first);
    // Taken before the call, which appends the name at this place.
    const size_t directoryLength = std::strlen(first);
    Handle a, b;
    ASSERT_EQ(createTemporaryFile(first, sizeof first, a), ErrorCode::None);
    ASSERT_EQ(createTemporaryFile(second, sizeof second, b), ErrorCode::None);
    EXPECT_STRNE(first, second);
    const std::string name(first + directoryLength);
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
    size_t done = 0;
    EXPECT_EQ(writeFile(a, "tmp", 3, done), ErrorCode::None);
    EXPECT_EQ(commitFile(a), ErrorCode::None);
    closeFile(a);
    closeFile(b);
    EXPECT_EQ(dir.readFile("sub/" + name), "tmp");

    struct Case {
        std::string directory;
        size_t size;
        ErrorCode result;
    };
    // The buffer needs the directory, 8 characters of name and a terminator. With size + 8 the
    // terminator has no room, so the third case is one byte short.
    const std::vector<Case> cases = {
        {dir.dosPath("MISSING\\"), 300, ErrorCode::PathNotFound},
        {dir.dosPath("SUB"), 300, ErrorCode::PathNotFound},  // a directory ends in a separator
        {dir.dosPath("SUB\\"), dir.dosPath("SUB\\").size() + 8, ErrorCode::InsufficientBuffer},
        {"D:\\", 300, ErrorCode::InvalidDrive},
    };
    for (const Case& c : cases) {
        // At least as long as the directory and its terminator, so that the copy below fits
        // whatever size a case states.
        std::vector<char> path(std::max(c.size, c.directory.size() + 1));
        std::memcpy(path.data(), c.directory.c_str(), c.directory.size() + 1);
        Handle handle = 7;
        EXPECT_EQ(createTemporaryFile(path.data(), c.size, handle), c.result) << c.directory;
        EXPECT_EQ(handle, InvalidHandle);
    }
    CurrentDirectoryScope inside(dir.hostPath("sub"));
    // An empty directory stands for the current one. The result is then the bare name, 8
    // characters and a terminator, which fits in 16 bytes.
    char here[16] = "";
    ASSERT_EQ(createTemporaryFile(here, sizeof here, a), ErrorCode::None);
    closeFile(a);
    EXPECT_TRUE(std::filesystem::exists(dir.hostPath(std::string("sub/") + here)));
}

TEST(DosFiles, RenameReplacesAFileWholeKeepingItsNameAndPermissions) {
    TemporaryDirectory dir;
    dir.writeFile("song.qsg", "old");
    ::chmod(dir.hostPath("song.qsg").c_str(), 0640);
    dir.writeFile("new.tmp", "new contents");
    // The target is found as song.qsg although it is given in capitals. The new contents must take
    // over that spelling and the mode 0640 set above, not the name typed or the mode of new.tmp.
    EXPECT_EQ(renameFile(dir.dosPath("NEW.TMP").c_str(), dir.dosPath("SONG.QSG").c_str()), ErrorCode::None);
    EXPECT_EQ(dir.readFile("song.qsg"), "new contents");
    EXPECT_FALSE(std::filesystem::exists(dir.hostPath("new.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.hostPath("SONG.QSG")));
    struct stat info;
    ASSERT_EQ(::stat(dir.hostPath("song.qsg").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A new name, also in another directory.
    dir.makeDirectory("sub");
    // The last name is added by hand to keep its mixed case, since a new file gets its name as
    // given.
    EXPECT_EQ(renameFile(dir.dosPath("SONG.QSG").c_str(), (dir.dosPath("SUB") + "\\Moved.qsg").c_str()), ErrorCode::None);
    EXPECT_EQ(dir.readFile("sub/Moved.qsg"), "new contents");

    dir.writeFile("a", "a");
    struct Case {
        std::string from, to;
        ErrorCode result;
    };
    // An existing directory as the target is refused with AccessDenied; the file is not moved into
    // it.
    const std::vector<Case> cases = {
        {dir.dosPath("MISSING"), dir.dosPath("B"), ErrorCode::FileNotFound},
        {dir.dosPath("A"), dir.dosPath("NODIR\\B"), ErrorCode::PathNotFound},
        {dir.dosPath("A"), dir.dosPath("SUB"), ErrorCode::AccessDenied},
        {dir.dosPath("A"), "D:\\B", ErrorCode::InvalidDrive},
    };
    for (const Case& c : cases) EXPECT_EQ(renameFile(c.from.c_str(), c.to.c_str()), c.result) << c.to;
    // The failed renames must leave their source where it was, with its contents.
    EXPECT_EQ(dir.readFile("a"), "a");
}

TEST(DosFiles, DeleteRemovesFilesOnly) {
    TemporaryDirectory dir;
    dir.writeFile("Gone.qsg", "x");
    dir.makeDirectory("sub");
    EXPECT_EQ(deleteFile(dir.dosPath("GONE.QSG").c_str()), ErrorCode::None);
    EXPECT_FALSE(std::filesystem::exists(dir.hostPath("Gone.qsg")));
    // The first delete took the file away, so the same path is now FileNotFound.
    EXPECT_EQ(deleteFile(dir.dosPath("GONE.QSG").c_str()), ErrorCode::FileNotFound);
    EXPECT_EQ(deleteFile(dir.dosPath("SUB").c_str()), ErrorCode::AccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory(dir.hostPath("sub")));
}

TEST(DosFiles, CommitTakesFilesAndDevicesAndTellsThemApart) {
    TemporaryDirectory dir;
    Handle file;
    ASSERT_EQ(createFile(dir.dosPath("A").c_str(), file), ErrorCode::None);
    // All bits start set, so a clear DeviceBit shows that the call stored an answer.
    uint16_t information = 0xFFFF;
    EXPECT_EQ(deviceInformation(file, information), ErrorCode::None);
    EXPECT_EQ(information & DeviceBit, 0);
    EXPECT_EQ(commitFile(file), ErrorCode::None);
    closeFile(file);
    Handle handle;
    ASSERT_EQ(openFile("C:\\DEV\\NULL", OpenMode::Write, handle), ErrorCode::None);
    EXPECT_EQ(deviceInformation(handle, information), ErrorCode::None);
    EXPECT_EQ(information & DeviceBit, DeviceBit);
    // The host cannot sync a device such as this one; the commit must still count as done, since a
    // program may commit whatever it has opened.
    EXPECT_EQ(commitFile(handle), ErrorCode::None);
    closeFile(handle);
    EXPECT_EQ(commitFile(handle), ErrorCode::InvalidHandle);
    // Handle 1 was never opened here: it is standard output, which takes a commit and reports
    // itself as a device even if the host has sent it to a file.
    EXPECT_EQ(commitFile(1), ErrorCode::None);
    EXPECT_EQ(deviceInformation(1, information), ErrorCode::None);
    EXPECT_EQ(information & DeviceBit, DeviceBit);
}

}  // namespace
}  // namespace dos
