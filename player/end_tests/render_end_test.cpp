// quiro --render ended in the middle of a long song by SIGTERM, SIGINT, SIGHUP, SIGQUIT, a
// crash signal or SIGKILL: the process ends by the signal, and neither the output file nor its
// temporary file is left behind (after SIGKILL too, where the file system has unnamed files).

#include "player/end_tests/end_test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quirotest {
namespace {

namespace fs = std::filesystem;

class RenderEndTest : public PlayerTest {
protected:
    void SetUp() override {
        if (::access(Quiro.c_str(), X_OK) != 0) GTEST_SKIP() << "quiro is not built";
        writeSong("long.qsg", longSong());
    }

    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    enum class Writing { No, Named, Unnamed };

    // Whether process `pid` writes a file in the folder, once it has written some of it: a file
    // other than the song there (a named temporary file), or an open file of the process that
    // belongs to the folder and has no name (an unnamed one).
    Writing waitForOutputBeingWritten(pid_t pid) {
        const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
        for (int i = 0; i < 1000; ++i) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
                if (entry.path().filename() != "long.qsg" && entry.is_regular_file() && entry.file_size() > 0)
                    return Writing::Named;
            std::error_code failed;
            for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, failed)) {
                const std::string target = fs::read_symlink(entry.path(), failed).string();
                struct stat info{};
                if (!failed && target.rfind(folder() + "/", 0) == 0 && target.find(" (deleted)") != std::string::npos &&
                    ::stat(entry.path().c_str(), &info) == 0 && info.st_size > 0)
                    return Writing::Unnamed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Writing::No;
    }
};

TEST_F(RenderEndTest, SignalInTheMiddleLeavesNoFile) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string output = "--render=" + folder() + "/long.wav";
        const std::string song = folder() + "/long.qsg";
        std::vector<char*> argv{const_cast<char*>(Quiro.c_str()), const_cast<char*>(output.c_str()),
                                const_cast<char*>("--max-seconds=36000"), const_cast<char*>(song.c_str()),
                                nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, Quiro.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        const Writing writing = waitForOutputBeingWritten(pid);
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_NE(writing, Writing::No) << "no output appeared";
        if (signal == SIGKILL && writing == Writing::Named) {
            // Nothing can remove a named file after SIGKILL; the file system has no unnamed ones.
            fs::remove_all(folder() + "/long.wav");
            for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
                if (entry.path().filename() != "long.qsg") fs::remove(entry.path());
            GTEST_SKIP() << "no unnamed temporary files on this file system";
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the render ended by itself (exit " << WEXITSTATUS(status) << ")";
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(entries(), std::vector<std::string>{"long.qsg"});
    }
}

}  // namespace
}  // namespace quirotest
