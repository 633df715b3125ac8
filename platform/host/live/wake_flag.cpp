#include "platform/host/live/wake_flag.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace host {

namespace {

uint32_t* futexWord(std::atomic<uint32_t>& word) { return reinterpret_cast<uint32_t*>(&word); }

}  // namespace

bool WakeFlag::sleepFor(int64_t ns) {
    if (raised()) return true;
    if (ns > 0) {
        timespec timeout{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        // Sleeps only while the word is still 0: a raise() in between is not missed.
        syscall(SYS_futex, futexWord(word_), FUTEX_WAIT_PRIVATE, 0u, &timeout, nullptr, 0);
    }
    return raised();
}

void WakeFlag::raise() {
    word_.store(1, std::memory_order_release);
    syscall(SYS_futex, futexWord(word_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace host
