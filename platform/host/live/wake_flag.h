#pragma once
// A flag that one thread sleeps on, for a given time at most, and another raises to wake it at
// once: the machine thread's sleep between two steps, which stop() cuts short.
//
// On Linux a futex: a sleep is one system call. A condition variable would cost two, as glibc
// marks its mutex contended when a wait ends, so that the unlock that follows makes a call of its
// own; at hundreds of sleeps a second that shows.

#include <atomic>
#include <cstdint>

namespace host {

class WakeFlag {
public:
    // Sleeps until the flag is raised or `ns` nanoseconds have passed (it may also return early,
    // rarely); returns whether the flag is raised.
    bool sleepFor(int64_t ns);
    void raise();
    void lower() { word_.store(0, std::memory_order_release); }
    bool raised() const { return word_.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<uint32_t> word_{0};
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    static_assert(std::atomic<uint32_t>::is_always_lock_free);
};

}  // namespace host
