#pragma once
// DOS code never runs on two threads at once. Whoever runs DOS code (the program's main thread,
// or the machine thread while it runs an interrupt handler) holds the CPU. The main program
// gives the CPU up only inside the platform calls that would wait on a real PC (key tests, key
// input, sleeps, file and directory calls, the command interpreter); that is where interrupts
// are taken, as a real CPU takes them while the program loops on a key test.
//
// "Interrupts disabled" is a stretch of code that makes no such call. InterruptsDisabled marks
// one; a waiting call made inside it keeps the CPU and delivers nothing until it ends.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace pc {

class CpuLock {
public:
    void acquire();
    void release();
    // Gives the CPU to a waiting thread, if any, and takes it back.
    void handOver();
    // Safe from any thread: the answer for another thread may change at once, but this
    // thread's own holding cannot change behind its back.
    bool heldByThisThread() const;

    int disableDepth = 0;  // nesting of InterruptsDisabled; touched only by the holder

private:
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    bool holding_ = false;
    std::thread::id owner_;
    int waiting_ = 0;
    uint64_t grants_ = 0;
};

// Holds the CPU for the current scope (used by threads other than the program's).
class CpuScope {
public:
    explicit CpuScope(CpuLock& lock) : lock_(lock) { lock_.acquire(); }
    ~CpuScope() { lock_.release(); }
    CpuScope(const CpuScope&) = delete;
    CpuScope& operator=(const CpuScope&) = delete;

private:
    CpuLock& lock_;
};

// Lets the CPU go for the current scope when this thread holds it, and takes it back after: for
// a wait on another thread that may itself be waiting for the CPU.
class CpuLetGo {
public:
    explicit CpuLetGo(CpuLock& lock) : lock_(lock), held_(lock.heldByThisThread()) {
        if (held_) lock_.release();
    }
    ~CpuLetGo() {
        if (held_) lock_.acquire();
    }
    CpuLetGo(const CpuLetGo&) = delete;
    CpuLetGo& operator=(const CpuLetGo&) = delete;

private:
    CpuLock& lock_;
    bool held_;
};

}  // namespace pc
