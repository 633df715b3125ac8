#include "platform/dos/environment.h"
#include "platform/dos/time_of_day.h"
#include "platform/dos/tests/temporary_directory.h"
#include "platform/pc/cpu.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace dos {
namespace {

using testing::TemporaryDirectory;

// Sets environment variables for a scope and puts the old values back.
class EnvironmentScope {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->present)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool present;
    };
    std::vector<Saved> saved_;
};

TEST(DosEnvironment, InterpreterIsComspecThenShellThenSh) {
    EnvironmentScope env;
    env.set("COMSPEC", "/bin/dash");
    env.set("SHELL", "/bin/bash");
    EXPECT_EQ(commandInterpreter(), "/bin/dash");
    env.set("COMSPEC", "");
    EXPECT_EQ(commandInterpreter(), "/bin/bash");
    env.set("COMSPEC", nullptr);
    EXPECT_EQ(commandInterpreter(), "/bin/bash");
    env.set("SHELL", nullptr);
    EXPECT_EQ(commandInterpreter(), "/bin/sh");
    env.set("COMSPEC", "C:\\BIN\\SH");
    EXPECT_EQ(commandInterpreter(), "/bin/sh");
    EXPECT_STREQ(getEnvironment("COMSPEC"), "C:\\BIN\\SH");
    EXPECT_EQ(getEnvironment("QUELL_SURELY_NOT_SET"), nullptr);
    EXPECT_EQ(getEnvironment(nullptr), nullptr);
}

TEST(DosEnvironment, CommandRunsThroughTheInterpreterWhileWaitPointsGoOn) {
    TemporaryDirectory dir;
    EnvironmentScope env;
    env.set("COMSPEC", "/bin/sh");
    std::vector<bool> hookCalls;
    setInterpreterHook([&](bool starting) { hookCalls.push_back(starting); });

    pc::Machine machine;
    pc::MachineScope scope(machine);
    // The child waits for the wait points to go on (or gives up after a few seconds).
    std::string flag = dir.hostPath("flag");
    std::string command = "i=0; while [ $i -lt 300 ] && [ ! -e '" + flag + "' ]; do sleep 0.01; i=$((i+1)); done; "
                          "echo ran > '" + dir.hostPath("out") + "'; exit 5";
    // The flag is made by the parent's wait points: the test's driver counts them.
    class FlagDriver : public pc::ClockDriver {
    public:
        explicit FlagDriver(std::string path) : path_(std::move(path)) {}
        void waitPoint(pc::Machine&, pc::WaitReason reason, pc::Ticks) override {
            if (reason != pc::WaitReason::Sleep || ++sleeps != 3) return;
            std::FILE* f = std::fopen(path_.c_str(), "w");
            if (f) std::fclose(f);
        }
        int sleeps = 0;

    private:
        std::string path_;
    } flagDriver(flag);
    machine.setClockDriver(&flagDriver);

    int status = -1;
    EXPECT_EQ(runCommandInterpreter(command.c_str(), &status), ErrorCode::None);
    EXPECT_EQ(status, 5);
    EXPECT_GE(flagDriver.sleeps, 3);
    EXPECT_EQ(dir.readFile("out"), "ran\n");
    EXPECT_EQ(hookCalls, (std::vector<bool>{true, false}));
    machine.setClockDriver(nullptr);
    setInterpreterHook(nullptr);
}

// Ends the run from a wait point, as a scripted test's clock does when the test is over.
class EndingDriver : public pc::ClockDriver {
public:
    void waitPoint(pc::Machine&, pc::WaitReason reason, pc::Ticks) override {
        if (reason == pc::WaitReason::Sleep && ++sleeps == 3) throw std::runtime_error("run over");
    }
    int sleeps = 0;
};

TEST(DosEnvironment, UnwoundWhileTheInterpreterRunsLeavesNothingBehind) {
    EnvironmentScope env;
    env.set("COMSPEC", "/bin/sh");
    std::vector<bool> hookCalls;
    setInterpreterHook([&](bool starting) { hookCalls.push_back(starting); });
    pc::Machine machine;
    pc::MachineScope scope(machine);
    EndingDriver driver;
    machine.setClockDriver(&driver);
    // "exec": the interpreter's own process is the one that sleeps. (dash forks for a command
    // of -c; the grandchild is not the platform's to end, and it would keep the test's output
    // open for the 30 s.)
    EXPECT_THROW(runCommandInterpreter("exec sleep 30"), std::runtime_error);
    machine.setClockDriver(nullptr);
    setInterpreterHook(nullptr);
    EXPECT_EQ(hookCalls, (std::vector<bool>{true, false}));
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // the child has been ended and reaped
    EXPECT_EQ(errno, ECHILD);
    EXPECT_TRUE(machine.cpu.heldByThisThread());
}

TEST(DosEnvironment, InterpreterWithoutCommandIsInteractive) {
    // An interactive shell reads its commands from standard input; here that is a file.
    TemporaryDirectory dir;
    EnvironmentScope env;
    env.set("COMSPEC", "/bin/sh");
    dir.writeFile("script", "exit 9\n");
    int saved = ::dup(0);
    std::FILE* in = std::fopen(dir.hostPath("script").c_str(), "r");
    ASSERT_NE(in, nullptr);
    ::dup2(::fileno(in), 0);
    int status = -1;
    ErrorCode result = runCommandInterpreter(nullptr, &status);
    ::dup2(saved, 0);
    ::close(saved);
    std::fclose(in);
    EXPECT_EQ(result, ErrorCode::None);
    EXPECT_EQ(status, 9);
}

TEST(DosEnvironment, MissingInterpreterIsReportedNotFatal) {
    EnvironmentScope env;
    env.set("COMSPEC", "/no/such/interpreter");
    int hookCalls = 0;
    setInterpreterHook([&](bool) { ++hookCalls; });
    EXPECT_EQ(runCommandInterpreter("true"), ErrorCode::FileNotFound);
    EXPECT_EQ(hookCalls, 2);  // the terminal is handed back and taken again all the same
    setInterpreterHook(nullptr);
}

TEST(DosEnvironment, TimeAndDateAreInRange) {
    TimeOfDay t = timeOfDay();
    EXPECT_LT(t.hour, 24);
    EXPECT_LT(t.minute, 60);
    EXPECT_LT(t.second, 60);
    EXPECT_LT(t.hundredths, 100);
    Date d = currentDate();
    EXPECT_GE(d.year, 2020);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_LE(d.dayOfWeek, 6);
}

}  // namespace
}  // namespace dos
