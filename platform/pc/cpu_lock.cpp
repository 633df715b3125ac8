/*
 * Passes one CPU between threads: a flag under a mutex says whether it is taken, and a count of
 * grants lets a thread step aside and know that another got in.
 */
#include "platform/pc/cpu_lock.h"

#include <cassert>

namespace pc {

void CpuLock::acquire() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    freed_.wait(lock, [this] { return !holding_; });
    --waiting_;
    holding_ = true;
    ++grants_;
    owner_ = std::this_thread::get_id();
}

bool CpuLock::heldByThisThread() const {
    std::lock_guard lock(mutex_);
    return holding_ && owner_ == std::this_thread::get_id();
}

void CpuLock::release() {
    {
        std::lock_guard lock(mutex_);
        assert(holding_ && owner_ == std::this_thread::get_id());
        holding_ = false;
        owner_ = {};
    }
    freed_.notify_all();
}

void CpuLock::handOver() {
    std::unique_lock lock(mutex_);
    if (waiting_ == 0) return;
    uint64_t grant = grants_;
    holding_ = false;
    owner_ = {};
    freed_.notify_all();
    // Let a waiter in first, then queue up behind it.
    ++waiting_;
    // Testing holding_ alone would let this thread take the CPU straight back; the changed grant
    // count proves a waiter had it first.
    freed_.wait(lock, [this, grant] { return grants_ != grant && !holding_; });
    --waiting_;
    holding_ = true;
    ++grants_;
    owner_ = std::this_thread::get_id();
}

}  // namespace pc
