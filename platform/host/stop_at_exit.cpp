/*
 * Holds a single owner and its stop callback under a mutex; a new registration replaces the pair,
 * and one atexit handler runs the callback that is current at exit.
 */
#include "platform/host/stop_at_exit.h"

#include <cstdlib>
#include <mutex>

namespace host {

namespace {

std::mutex activeMutex;
const void* activeOwner = nullptr;
std::function<void()> activeStop;

void stopActiveAtExit() {
    // Copied so that it runs with the mutex released: the callback may call forgetStopAtExit(),
    // which takes the same mutex.
    std::function<void()> stop;
    {
        std::lock_guard lock(activeMutex);
        stop = activeStop;
    }
    if (stop) stop();
}

}  // namespace

void stopAtExit(const void* owner, std::function<void()> stop) {
    static bool registered = false;
    std::lock_guard lock(activeMutex);
    activeOwner = owner;
    activeStop = std::move(stop);
    if (!registered) {
        std::atexit(stopActiveAtExit);
        registered = true;
    }
}

void forgetStopAtExit(const void* owner) {
    std::lock_guard lock(activeMutex);
    if (activeOwner != owner) return;
    activeOwner = nullptr;
    activeStop = nullptr;
}

}  // namespace host
