// The front end against a pseudo-terminal that plays the terminal: what it sends when it takes
// and gives back the terminal, the kitty protocol negotiation, keys arriving as scan codes,
// program output kept for the normal screen, handing the terminal over, and the page handed on
// where it is watched.

#include "platform/host/terminal/front_end.h"

#include "platform/pc/cpu_lock.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace host::terminal {
namespace {

using Clock = std::chrono::steady_clock;

class FrontEndOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TERM", "xterm-256color", 1);
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 25;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        machine_.emplace(pc::MachineConfig{.withOpl2 = false});
        // The test thread plays a program waiting for keys: it does not hold the CPU.
        machine_->cpu.release();
    }
    void TearDown() override {
        frontEnd_.reset();
        if (machine_) machine_->cpu.acquire();
        machine_.reset();
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    TerminalFrontEnd& start() {
        frontEnd_.emplace(*machine_, FrontEndConfig{.inputFd = slave_, .outputFd = slave_});
        StartResult result = frontEnd_->start();
        EXPECT_TRUE(result.ok) << result.message;
        return *frontEnd_;
    }

    // Everything the front end has written, once `needle` is in it at `from` or later (or the
    // limit passed).
    std::string readUntil(const std::string& needle, int limitMs = 3000, size_t from = 0) {
        auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (written_.find(needle, from) == std::string::npos && Clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            poll(&p, 1, 10);
            char buffer[4096];
            ssize_t n;
            while ((n = read(master_, buffer, sizeof buffer)) > 0) written_.append(buffer, size_t(n));
        }
        return written_;
    }
    bool sawAfter(size_t from, const std::string& needle, int limitMs = 3000) {
        return readUntil(needle, limitMs, from).find(needle, from) != std::string::npos;
    }

    void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // The scan codes the keyboard controller has been given, once `count` have come.
    std::vector<uint8_t> scanCodes(size_t count, int limitMs = 3000) {
        auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (codes_.size() < count && Clock::now() < end) {
            while (machine_->keyboard.latchNext()) codes_.push_back(machine_->keyboard.outputBuffer());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::vector<uint8_t> out;
        out.swap(codes_);
        return out;
    }

    int master_ = -1, slave_ = -1;
    std::optional<pc::Machine> machine_;
    std::optional<TerminalFrontEnd> frontEnd_;
    std::string written_;
    std::vector<uint8_t> codes_;
};

TEST_F(FrontEndOnPty, TakesTheTerminalAndGivesItBack) {
    termios before;
    tcgetattr(slave_, &before);
    TerminalFrontEnd& frontEnd = start();
    std::string taken = readUntil("\x1b[c");
    for (const char* mode : {"\x1b[?1049h", "\x1b[?7l", "\x1b=", "\x1b[?u", "\x1b[c", "\x1b[?1035;1036;1039s",
                             "\x1b[?1035l", "\x1b[?1036;1039h"})
        EXPECT_NE(taken.find(mode), std::string::npos) << mode + 1;
    termios raw;
    tcgetattr(slave_, &raw);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL));

    // The page: a full redraw of the blank 80 x 25 page.
    EXPECT_TRUE(sawAfter(0, "\x1b[25;1H")) << "the page's last row";

    size_t at = written_.size();
    frontEnd.stop();
    std::string given = readUntil("\x1b[?1049l").substr(at);
    size_t cursor = given.find("\x1b[?25h"), screen = given.find("\x1b[?1049l");
    EXPECT_NE(given.find("\x1b>"), std::string::npos) << "normal keypad";
    EXPECT_NE(given.find("\x1b[?1035;1036;1039r"), std::string::npos) << "xterm's Alt and keypad modes restored";
    EXPECT_NE(given.find("\x1b[?7h"), std::string::npos) << "auto-wrap";
    EXPECT_NE(cursor, std::string::npos) << "cursor shown";
    EXPECT_NE(screen, std::string::npos) << "normal screen";
    EXPECT_EQ(given.find("\x1b[<u"), std::string::npos) << "no kitty mode to pop";
    termios after;
    tcgetattr(slave_, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(FrontEndOnPty, ClassicTerminalKeysBecomeWholeStrokes) {
    start();
    readUntil("\x1b[c");
    type("\x1b[?62;22c");  // device attributes, no kitty flags before them
    type("a\x03\x1b[1;5A");
    std::vector<uint8_t> expected = {0x1E, 0x9E, 0x1D, 0x2E, 0xAE, 0x9D, 0x1D, 0xE0, 0x48, 0xE0, 0xC8, 0x9D};
    EXPECT_EQ(scanCodes(expected.size()), expected);
    EXPECT_FALSE(frontEnd_->kittyKeyboard());
    type("\x1b");  // Esc alone, after the timeout
    EXPECT_EQ(scanCodes(2), (std::vector<uint8_t>{0x01, 0x81}));
}

TEST_F(FrontEndOnPty, KittyProtocolGivesPressesAndReleasesAndIsPoppedOnTheWayOut) {
    TerminalFrontEnd& frontEnd = start();
    readUntil("\x1b[c");
    size_t at = written_.size();
    type("\x1b[?0u\x1b[?62;22c");
    EXPECT_TRUE(sawAfter(at, "\x1b[>15u")) << "kitty flags pushed";
    auto end = Clock::now() + std::chrono::seconds(3);
    while (!frontEnd.kittyKeyboard() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(frontEnd.kittyKeyboard());

    // Shift down, A down, A up, Shift up; then Esc as a key of its own, at once.
    type("\x1b[57441;2u\x1b[97;2u\x1b[97;2:3u\x1b[57441;1:3u\x1b[27u\x1b[27;1:3u");
    std::vector<uint8_t> expected = {0x2A, 0x1E, 0x9E, 0xAA, 0x01, 0x81};
    EXPECT_EQ(scanCodes(expected.size()), expected);

    at = written_.size();
    frontEnd.stop();
    std::string given = readUntil("\x1b[?1049l").substr(at);
    size_t pop = given.find("\x1b[<u");
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, given.find("\x1b[?1049l")) << "popped on the alternate screen, where it was pushed";
}

TEST_F(FrontEndOnPty, ProgramOutputWaitsForTheNormalScreen) {
    TerminalFrontEnd& frontEnd = start();
    readUntil("\x1b[25;1H");
    const char text[] = "Playing \x9B\x1b[2J\r\n";  // code page bytes, an escape among them
    EXPECT_EQ(frontEnd.writeProgramOutput(text, sizeof text - 1), sizeof text - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readUntil("Playing", 50).find("Playing"), std::string::npos) << "not on the page";
    frontEnd.stop();
    std::string all = readUntil("Playing");
    // (The terminal's own output processing turns the line feed into CR LF.)
    size_t shown = all.find("Playing \xC2\xA2\xE2\x86\x90[2J\r");
    ASSERT_NE(shown, std::string::npos);
    EXPECT_GT(shown, all.find("\x1b[?1049l")) << "after leaving the alternate screen";
    // Once stopped, output goes straight through.
    frontEnd.writeProgramOutput("after\n", 6);
    EXPECT_NE(readUntil("after").find("after"), std::string::npos);
}

TEST_F(FrontEndOnPty, SuspendHandsTheTerminalOverAndResumeRedrawsAll) {
    TerminalFrontEnd& frontEnd = start();
    readUntil("\x1b[c");
    type("\x1b[?0u\x1b[?62c");
    readUntil("\x1b[>15u");
    auto end = Clock::now() + std::chrono::seconds(3);
    while (!frontEnd.kittyKeyboard() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Alt+S pressed: the program starts its shell before the releases come.
    type("\x1b[57443;3u\x1b[115;3u");
    EXPECT_EQ(scanCodes(2), (std::vector<uint8_t>{0x38, 0x1F}));

    size_t at = written_.size();
    frontEnd.suspend();
    EXPECT_TRUE(sawAfter(at, "\x1b[?1049l"));
    // The PC lets go of the keys the terminal will not report to it any more.
    EXPECT_EQ(scanCodes(2), (std::vector<uint8_t>{0x9F, 0xB8}));
    termios cooked;
    tcgetattr(slave_, &cooked);
    EXPECT_TRUE(cooked.c_lflag & ICANON);
    // Keys typed now are the shell's: the front end leaves them alone.
    type("x\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(scanCodes(1, 30).empty());
    char line[8] = {};
    EXPECT_EQ(read(slave_, line, sizeof line), 2);
    EXPECT_EQ(std::string(line), "x\n");

    at = written_.size();
    frontEnd.resume();
    EXPECT_TRUE(sawAfter(at, "\x1b[?1049h")) << written_.substr(at);
    EXPECT_TRUE(sawAfter(at, "\x1b[2J")) << "all redrawn";
    EXPECT_TRUE(sawAfter(at, "\x1b[25;1H"));
    type("b");
    EXPECT_EQ(scanCodes(2), (std::vector<uint8_t>{0x30, 0xB0}));
}

// Where the page is watched, the refresh draws the page as it was handed on when it changed:
// here the cell is put back before the refresh could look at the page itself, and still the
// terminal shows what was handed on.
TEST_F(FrontEndOnPty, AWatchedPageIsDrawnAsItWasHandedOn) {
    TerminalFrontEnd& frontEnd = start();
    ASSERT_TRUE(sawAfter(0, "\x1b[25;1H")) << "the first frame";
    const size_t at = written_.size();
    {
        pc::CpuScope cpu(machine_->cpu);
        machine_->video.setCell(10, 5, 'Q', 0x1E);
        frontEnd.pageMayHaveChanged();
        machine_->video.setCell(10, 5, ' ', 0x07);
    }
    EXPECT_TRUE(sawAfter(at, "\x1b[6;11H")) << written_.substr(at);
    EXPECT_TRUE(sawAfter(at, "Q")) << written_.substr(at);
}

TEST(FrontEnd, RefusesWhatIsNotATerminal) {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = false});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TerminalFrontEnd input(machine, FrontEndConfig{.inputFd = fds[0], .outputFd = fds[1]});
    StartResult result = input.start();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "standard input is not a terminal");
    EXPECT_FALSE(input.running());
    close(fds[0]);
    close(fds[1]);
}

}  // namespace
}  // namespace host::terminal
