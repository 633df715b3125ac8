/*
 * Runs small DOS-style programs through runProgram and checks their arguments, exit codes, exit
 * hooks and unwinding, then checks how host paths on a command line are told from switches and
 * turned into DOS form. The programs report through two file-wide vectors, so a test clears the
 * one it reads before a run. The order of the entries in the event log is itself part of what is
 * checked.
 */
#include "platform/dos/program.h"
#include "platform/dos/tests/temporary_directory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dos {
namespace {

using testing::TemporaryDirectory;

std::vector<std::string> seenArguments;
std::vector<std::string> events;

int echoArguments(int argc, char** argv) {
    // Copied before the write below, so the test still compares against "-R" and not "-x". That
    // write needs at least one argument after the name.
    seenArguments.assign(argv, argv + argc);
    EXPECT_EQ(argv[argc], nullptr);
    argv[1][1] = 'x';  // a program may change its arguments in place
    return 300;        // DOS keeps the low byte
}

// Ends the program from a few calls down.
void deepExit(int depth, int code) {
    // Counts down to 0, so a depth of 5 calls exitProgram from the sixth nested frame.
    if (depth < 0) return;
    if (depth == 0) exitProgram(code);
    deepExit(depth - 1, code);
}

// Its destructor logs an entry, which shows that leaving through exitProgram still destroys the
// locals of the frames it passes.
struct Marker {
    ~Marker() { events.push_back("unwound"); }
};

int exitingProgram(int argc, char** argv) {
    addExitHook([] { events.push_back("first hook"); });
    addExitHook([] { events.push_back("second hook"); });
    Marker marker;
    deepExit(5, argc > 1 ? std::atoi(argv[1]) : 0);
    events.push_back("not reached");
    return 0;
}

int returningProgram(int, char**) {
    addExitHook([] { events.push_back("hook"); });
    return 7;
}

int nestedProgram(int, char**) {
    // The inner run has its own hooks and exit code 3; control must come back here for the next
    // event to be logged.
    int inner = runProgram(exitingProgram, "INNER", "3");
    events.push_back("inner ended " + std::to_string(inner));
    exitProgram(4);
}

TEST(DosProgram, RunnerPassesArgumentsAndReturnsTheExitCode) {
    seenArguments.clear();
    // 300 & 0xFF is 44. The first string becomes argv[0], the program's name.
    EXPECT_EQ(runProgram(echoArguments, "QUIRO", "-R", "song.qsg"), 300 & 0xFF);
    EXPECT_EQ(seenArguments, (std::vector<std::string>{"QUIRO", "-R", "song.qsg"}));
}

TEST(DosProgram, ExitProgramRunsTheHooksNewestFirstAndComesBackToTheRunner) {
    events.clear();
    // atoi gives -1, whose low byte is 255.
    EXPECT_EQ(runProgram(exitingProgram, "QUELL", "-1"), 255);
    // Both hooks come before "unwound": they run while the program's locals still exist.
    EXPECT_EQ(events, (std::vector<std::string>{"second hook", "first hook", "unwound"}));
}

TEST(DosProgram, ReturningFromMainRunsTheHooksToo) {
    events.clear();
    EXPECT_EQ(runProgram(returningProgram, "P"), 7);
    EXPECT_EQ(events, std::vector<std::string>{"hook"});
    events.clear();
    EXPECT_EQ(runProgram(returningProgram), 7);  // without arguments: a program name is made up
    EXPECT_EQ(events.size(), 1u);
}

TEST(DosProgram, RunnersNest) {
    events.clear();
    EXPECT_EQ(runProgram(nestedProgram, "OUTER"), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"second hook", "first hook", "unwound", "inner ended 3"}));
}

int unwoundProgram(int, char**) {
    addExitHook([] { events.push_back("hook of the unwound"); });
    // Not an exit through exitProgram, so runProgram must let it through to the caller once the
    // hooks have run.
    throw std::runtime_error("the test harness ends the run");
}

TEST(DosProgram, ProgramUnwoundByTheHarnessStillRunsItsHooks) {
    events.clear();
    EXPECT_THROW(runProgram(unwoundProgram, "P"), std::runtime_error);
    EXPECT_EQ(events, std::vector<std::string>{"hook of the unwound"});
    events.clear();
    EXPECT_EQ(runProgram(exitingProgram, "P", "2"), 2);  // the runner's bookkeeping is in order
    // Two hooks and the marker; a hook left over from the run that threw would make it four.
    EXPECT_EQ(events.size(), 3u);
}

TEST(DosProgram, RemovedHooksDoNotRun) {
    events.clear();
    int id = addExitHook([] { events.push_back("removed"); });
    removeExitHook(id);
    EXPECT_EQ(runProgram(returningProgram, "P"), 7);
    EXPECT_EQ(events, std::vector<std::string>{"hook"});
}

TEST(DosProgram, ExitProgramOutsideARunnerEndsTheProcess) {
    // The statement runs in a child process, so its end leaves the test runner alive; the hook's
    // text is matched on the child's standard error.
    EXPECT_EXIT(
        {
            addExitHook([] { std::fputs("restored", stderr); });
            exitProgram(3);
        },
        ::testing::ExitedWithCode(3), "restored");
}

TEST(DosProgram, HostPathsAreNotSwitches) {
    TemporaryDirectory dir;
    dir.writeFile("song.qsg", "");
    struct Case {
        std::string argument;
        bool path;
    };
    // A slash after '=' belongs to the switch's value, so "/S=/bin/ls" stays a switch while
    // "/songs/typo/x.qsg" is a path.
    const std::vector<Case> cases = {
        {dir.hostPath("song.qsg"), true},
        {dir.hostPath("new.qsg"), true},  // a new name in an existing directory
        {dir.path(), true},
        {dir.path() + "/", true},
        {dir.hostPath("missing/new.qsg"), true},  // a further '/': a path, found or not
        {"/songs/typo/x.qsg", true},
        {"/S", false},
        {"/O5", false},
        {"/e", false},
        {"/S=/bin/ls", false},
        {"/S=ls /tmp", false},
        {"-R", false},
        {"song.qsg", false},
        {"/", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isHostPathArgument(c.argument.c_str()), c.path) << c.argument;
    EXPECT_FALSE(isHostPathArgument(nullptr));

    std::vector<std::string> host = {"quiro", "/R", dir.hostPath("song.qsg"), "/songs/typo/x.qsg", "-e", "@list"};
    // These pointers lead into the strings of `host`, which must stay alive and unchanged while
    // they are used.
    std::vector<char*> argv;
    for (std::string& text : host) argv.push_back(text.data());
    argv.push_back(nullptr);
    // The count leaves out the closing null: 6 arguments, 7 entries.
    ProgramArguments arguments(int(host.size()), argv.data());
    // The letters keep their case; only the drive is added and the slashes turned.
    std::string dosSong = "C:" + dir.path() + "\\song.qsg";
    for (char& c : dosSong)
        if (c == '/') c = '\\';
    EXPECT_EQ(arguments.texts(),
              (std::vector<std::string>{"quiro", "/R", dosSong, "C:\\songs\\typo\\x.qsg", "-e", "@list"}));
    EXPECT_EQ(arguments.count(), 6);
    EXPECT_EQ(arguments.values()[6], nullptr);
}

}  // namespace
}  // namespace dos
