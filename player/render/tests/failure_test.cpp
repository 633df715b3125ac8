// What goes wrong is reported and skipped: songs that are missing or damaged, outputs that
// cannot be made or written, start orders beyond a song. The other songs still render, the exit
// code is 1, and no output is left half-written, under its name or under a temporary one; an
// existing file is replaced only when the user may write it, and keeps its permissions.

#include "player/render/output_file.h"
#include "player/render/song_render.h"
#include "player/render/tests/render_test_support.h"
#include "platform/dos/tests/temporary_directory.h"

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// libsndfile 1.2.0 leaves its Vorbis encoder's state behind when a write into an Ogg file
// fails; the leak checker of sanitizer builds is told so (the hook does nothing elsewhere).
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\nleak:libogg.so\n"; }

namespace rendertest {
namespace {

using FailureTest = RenderTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The good songs stand on both sides of the two failing ones, so b.wav shows that the run goes on
// after a failure and a.wav that earlier work is kept.
TEST_F(FailureTest, MissingAndDamagedSongsAmongGoodOnes) {
    const std::string a = writeSong("a.qsg");
    const std::string b = writeSong("b.qsg");
    const std::string bad = writeFile("bad.qsg", "this is not a song file at all, only some text of some length");
    makeDirectory("out");
    const RunResult result = run({"--render=" + path("out"), a, path("missing.qsg"), bad, b});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "missing.qsg: no such song file")) << result.err;
    EXPECT_TRUE(contains(result.err, "bad.qsg: cannot load it: not a song file, or damaged")) << result.err;
    EXPECT_EQ(entries("out"), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(lines(result.out).size(), 2u) << result.out;  // a summary line for each song rendered
}

// The wildcard matches nothing, so there is no song at all to render. The empty listing shows that
// x.wav is not created in advance.
TEST_F(FailureTest, NothingFound) {
    const RunResult result = run({"--render=" + path("x.wav"), path("none*.qsg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "no such song file")) << result.err;
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

// The unreadable list costs the run its exit code but not the song named directly beside it, which
// is still rendered to a.wav.
TEST_F(FailureTest, ListFileThatCannotBeRead) {
    const std::string a = writeSong("a.qsg");
    std::string list = path("nolist.txt");
    list.insert(list.begin(), '@');  // not "@" + path(): GCC 12 misreads that as an overlapping copy
    const RunResult result = run({"--render=" + path("a.wav"), a, list});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "nolist.txt: cannot open the list file")) << result.err;
    EXPECT_TRUE(exists("a.wav"));
}

// All cases share one directory and one song. The listings after the loop therefore check them
// together: a leftover from any refused case would show up there.
TEST_F(FailureTest, OutputsThatCannotBeMade) {
    const std::string song = writeSong("song.qsg");
    makeDirectory("taken.wav");
    // With its extension the name is 304 bytes long, above the 255 that common Linux file systems
    // allow for one path component.
    const std::string longName(300, 'n');
    struct Case {
        std::string target;
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {path("missing/out.wav"), {}, "cannot create the file"},
        {path("taken.wav"), {"--max-seconds=1"}, ""},  // a directory: the song is written into it
        {path("out.mp3"), {}, "unknown kind of output"},
        {path(longName + ".wav"), {}, "name too long"},
        {path("out.flac"), {"--rate=native"}, "only a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> arguments{"--render=" + c.target};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(song);
        const RunResult result = run(arguments);
        // An empty message marks the case that has to succeed; the checks for a failure below are
        // skipped for it.
        if (c.message.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            continue;
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"song.qsg", "taken.wav"}));
    // The file inside the directory takes its name from song.qsg, which shows that "taken.wav" was
    // treated as a directory in spite of its extension.
    EXPECT_EQ(entries("taken.wav"), std::vector<std::string>{"song.wav"});
}

// "%s" becomes the song's base name, so the target is out/song.wav, which is already a directory.
// The listings show that it stays empty and that no temporary file remains next to it.
TEST_F(FailureTest, OutputOntoADirectoryIsRefusedAndLeavesNothing) {
    const std::string song = writeSong("song.qsg");
    makeDirectory("out/song.wav");
    const RunResult result = run({"--render=" + path("out/%s.wav"), song});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "cannot give the file its name")) << result.err;
    EXPECT_EQ(entries("out"), std::vector<std::string>{"song.wav"});
    EXPECT_EQ(entries("out/song.wav"), std::vector<std::string>{});
}

TEST_F(FailureTest, WriteThatFailsPartWayLeavesNoFile) {
    SongPlan plan;
    // Nine voices make enough register writes for the log and the VGM file, too, to outgrow the
    // 2048 bytes allowed below; a smaller output would succeed and fail the test.
    plan.cells = chord(9);
    const std::string song = writeSong("song.qsg", plan);
    makeDirectory("out");
    for (const char* name : {"song.wav", "song.flac", "song.ogg", "song.oplog", "song.vgm"}) {
        SCOPED_TRACE(name);
        RunResult result;
        {
            // The limit lives in a block of its own, so it covers the render alone, and the song
            // was written before it. The result is declared outside to outlive it.
            dos::testing::FileSizeLimit fullDisk(2048);  // the writes fail part-way
            result = run({"--render=" + path("out/") + name, song});
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(contains(result.err, std::string("out/") + name + ": ")) << result.err;
        EXPECT_EQ(entries("out"), std::vector<std::string>{});
        // A song whose output failed gets no summary line.
        EXPECT_EQ(result.out, "");
    }
}

// One fixed file name cannot hold two songs. The run is refused before anything is written: only
// the two sources are left in the directory.
TEST_F(FailureTest, SeveralSongsNeedADirectoryOrAPlaceholder) {
    writeSong("a.qsg");
    writeSong("b.qsg");
    const RunResult result = run({"--render=" + path("both.wav"), path("*.qsg")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "2 songs to render")) << result.err;
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.qsg", "b.qsg"}));
}

// Both songs have the base name "song" and so lead to out/song.wav. The second is refused and sets
// the exit code to 1, while one output file stays.
TEST_F(FailureTest, TwoSongsOfOneNameDoNotOverwriteEachOther) {
    makeDirectory("first");
    makeDirectory("second");
    makeDirectory("out");
    const std::string first = writeSong("first/song.qsg");
    const std::string second = writeSong("second/song.qsg");
    const RunResult result = run({"--render=" + path("out"), first, second});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "already written for another song")) << result.err;
    EXPECT_EQ(entries("out"), std::vector<std::string>{"song.wav"});
}

TEST_F(FailureTest, SongThatDoesNotEndIsCutAtTheLimit) {
    SongPlan plan;
    // A line takes tempo + 1 = 32 ticks, so 64 lines take 2048. At CI speed 1 a tick is about 2731
    // native samples (55 ms), which gives some 112 s, far beyond the limit of 1 s.
    plan.tempo = 31;
    plan.ciSpeed = 1;  // one pattern lasts about two minutes
    plan.cells = chord(3);
    const std::string song = writeSong("long.qsg", plan);
    const RunResult result = run({"--render=" + path("long.wav"), "--rate=native", "--max-seconds=1", song});
    // Cutting a song at the limit is reported but does not count as a failure.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(contains(result.err, "long.qsg: did not end within 1 s: cut there")) << result.err;
    SF_INFO info{};
    SNDFILE* file = sf_open(path("long.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    // At the native rate no resampling lies between the chip and the file, so the frame count must
    // match the limit exactly.
    EXPECT_EQ(uint64_t(info.frames), render::samplesInSeconds(1));
}

TEST_F(FailureTest, StartOrderBeyondTheSongIsReported) {
    SongPlan two;
    two.orders = {0, 0};
    SongPlan empty;
    empty.orders = {};
    const std::string song = writeSong("two.qsg", two);
    const std::string alone = writeSong("alone.qsg", empty);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // empty: it renders
    };
    const Case cases[] = {
        {{"--start-order=1", song}, ""},
        {{"--start-order=2", song}, "two.qsg: cannot start at order 2: the song's order list ends at order 1"},
        {{song, "-O5"}, "two.qsg: cannot start at order 5: the song's order list ends at order 1"},
        {{"--start-order=1", alone}, "alone.qsg: cannot start at order 1: the song's order list is empty"},
        {{"--start-order=0", alone}, ""},
    };
    for (const bool info : {false, true}) {
        for (const Case& c : cases) {
            std::vector<std::string> arguments{info ? "--info" : "--render=" + path("out.wav")};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            SCOPED_TRACE(arguments[0] + " " + arguments[1]);
            const RunResult result = run(arguments);
            if (c.message.empty()) {
                EXPECT_EQ(result.exitCode, 0) << result.err;
                continue;
            }
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
            EXPECT_EQ(result.out, "");
        }
        std::filesystem::remove(path("out.wav"));
    }
}

// An existing file that the user may not write is refused, as other tools refuse it, although
// the directory would let it be replaced. As root, who may write any file, the render runs as
// an ordinary user in a process of its own.
TEST_F(FailureTest, FileTheUserMayNotWriteIsRefused) {
    const std::string song = writeSong("song.qsg");
    const std::string target = writeFile("kept.wav", "not to be replaced");
    ::chmod(target.c_str(), 0444);
    auto attempt = [&] {
        const RunResult result = run({"--render=" + target, song});
        return result.exitCode == 1 && result.err == "quiro: " + target + ": cannot write: Permission denied\n";
    };
    bool refused = false;
    if (::geteuid() != 0) {
        refused = attempt();
    } else {
        ::chmod(path("").c_str(), 0777);  // the scratch folder, writable by the ordinary user
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t Nobody = 65534;
            ::_exit(::setgid(Nobody) == 0 && ::setuid(Nobody) == 0 && attempt() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        refused = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_TRUE(refused);
    std::ifstream kept(target);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not to be replaced");
    EXPECT_EQ(entries(), (std::vector<std::string>{"kept.wav", "song.qsg"}));
}

// Both kinds of temporary file: nothing under any name until the commit, then the file under its
// own name alone (a new one, or one that replaces another); abandoned, nothing at all.
TEST_F(FailureTest, OutputFileAppearsOnlyWhenCommitted) {
    using Kind = render::OutputFile::Temporary;
    for (const Kind kind : {Kind::Unnamed, Kind::Named}) {
        SCOPED_TRACE(kind == Kind::Unnamed ? "unnamed" : "named");
        makeDirectory("out");
        writeFile("out/old.vgm", "old");
        for (const char* name : {"new.vgm", "old.vgm"}) {
            render::OutputFile file;
            std::string error;
            ASSERT_TRUE(file.create(path("out/") + name, error, kind)) << error;
            EXPECT_EQ(file.unnamed(), kind == Kind::Unnamed);
            // Before the commit: the files there already, and a hidden one only when it is named.
            const size_t before = std::string(name) == "new.vgm" ? 1 : 2;
            EXPECT_EQ(entries("out").size(), before + (kind == Kind::Named ? 1 : 0));
            ASSERT_TRUE(file.write("0123456789", 10, error)) << error;
            ASSERT_TRUE(file.writeAt(2, "ab", 2, error)) << error;
            ASSERT_TRUE(file.commit(error)) << error;
            std::ifstream in(path("out/") + name);
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "01ab456789");
        }
        EXPECT_EQ(entries("out"), (std::vector<std::string>{"new.vgm", "old.vgm"}));
        {
            render::OutputFile file;
            std::string error;
            ASSERT_TRUE(file.create(path("out/dropped.vgm"), error, kind)) << error;
            ASSERT_TRUE(file.write("x", 1, error));
        }
        EXPECT_EQ(entries("out"), (std::vector<std::string>{"new.vgm", "old.vgm"}));
        std::filesystem::remove_all(path("out"));
    }
}

TEST_F(FailureTest, ReplacedFileKeepsItsPermissions) {
    const std::string song = writeSong("song.qsg");
    const mode_t mask = ::umask(022);
    struct Case {
        const char* name;
        mode_t before;  // 0: a new file
        mode_t after;
    };
    const Case cases[] = {{"new.wav", 0, 0644}, {"private.wav", 0600, 0600}, {"shared.oplog", 0664, 0664},
                          {"plain.vgm", 0640, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before != 0) {
            writeFile(c.name, "old");
            ::chmod(path(c.name).c_str(), c.before);
        }
        const RunResult result = run({"--render=" + path(c.name), song});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        struct stat info{};
        ASSERT_EQ(::stat(path(c.name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_GT(info.st_size, 3);
    }
    ::umask(mask);
}

}  // namespace
}  // namespace rendertest
