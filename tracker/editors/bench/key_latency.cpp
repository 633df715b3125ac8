// quell-key-latency: key to screen in the real terminal path. Runs the built quell in a
// pseudo-terminal of 80 x 50 (as a terminal emulator would), takes a melodic song at the
// song-type prompt, then writes note keys to the terminal's input one at a time, a little apart
// at irregular pauses, and reads what the terminal front end writes back. A key's time runs from
// writing it to the first and to the last output it brings (its output is taken as complete
// once 60 ms pass without more); the figures are the median, the 99th percentile and the largest.
//
//   usage: quell-key-latency path/to/quell [keys]

#include <pty.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Output {
    bool any = false;
    Clock::time_point first, last;
};

// Reads the terminal: waits up to `limitMs` for its first output, then until `quietMs` pass
// without any.
Output drain(int fd, int quietMs, int limitMs) {
    Output out;
    const Clock::time_point start = Clock::now();
    char buffer[65536];
    while (Clock::now() - start < std::chrono::milliseconds(limitMs)) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        const int waitMs = out.any ? quietMs : limitMs;
        timeval wait{waitMs / 1000, waitMs % 1000 * 1000};
        if (select(fd + 1, &readable, nullptr, nullptr, &wait) <= 0) break;
        if (read(fd, buffer, sizeof buffer) <= 0) break;
        out.last = Clock::now();
        if (!out.any) out.first = out.last;
        out.any = true;
    }
    return out;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())))];
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quell-key-latency path/to/quell [keys]\n");
        return 2;
    }
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;

    winsize size{};
    size.ws_row = 50;
    size.ws_col = 80;
    int fd = -1;
    const pid_t child = forkpty(&fd, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        std::perror(argv[1]);
        _exit(127);
    }

    drain(fd, 500, 5000);  // the title screen and the song-type prompt
    (void)!write(fd, "\r", 1);
    drain(fd, 500, 5000);  // the main screen of a melodic song
    drain(fd, 500, 500);
    if (waitpid(child, nullptr, WNOHANG) == child) {
        std::fprintf(stderr, "%s ended before its main screen\n", argv[1]);
        return 1;
    }

    static const char Keys[] = "zxcvbnm";
    std::vector<double> first, last;
    int silent = 0;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point sent = Clock::now();
        (void)!write(fd, &Keys[i % 7], 1);
        const Output out = drain(fd, 60, 1000);
        if (out.any) {
            first.push_back(milliseconds(out.first - sent));
            last.push_back(milliseconds(out.last - sent));
        } else {
            ++silent;
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "%s ended\n", argv[1]);
                return 1;
            }
        }
        // Irregular pauses, so that the keys meet the front end's frames at every phase.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + (i * 7919) % 100 / 2));
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(fd);

    std::printf("quell in a terminal of 80 x 50, %d note keys: key to screen output\n", count);
    std::printf("  first output  p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms\n", percentile(first, 50),
                percentile(first, 99), percentile(first, 100));
    std::printf("  last output   p50 %6.1f ms  p99 %6.1f ms  max %6.1f ms\n", percentile(last, 50),
                percentile(last, 99), percentile(last, 100));
    if (silent) std::printf("  %d keys brought no output within 1 s\n", silent);
    return 0;
}
