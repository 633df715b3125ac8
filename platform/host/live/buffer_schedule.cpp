#include "platform/host/live/buffer_schedule.h"

#include <algorithm>

namespace host {

BufferSchedule::BufferSchedule(int64_t bufferNs, uint64_t bufferFrames, int64_t leadNs)
    : bufferNs_(std::max<int64_t>(bufferNs, 1)),
      setLeadNs_(std::max<int64_t>(leadNs, 0)),
      leadNs_(setLeadNs_),
      periodNs_(bufferNs_),
      takeFrames_(std::max<uint64_t>(bufferFrames, 1)) {}

void BufferSchedule::start(int64_t nowNs) {
    started_ = true;
    // As if the device had taken a buffer a period ago: the next is due now.
    callbackNs_ = nowNs - periodNs_;
}

void BufferSchedule::taken(int64_t nowNs, uint64_t taken, uint64_t count, bool shortOfFrames) {
    if (callbacks_ > 0) {
        // The average interval: of all so far at first, then one in which a late or early
        // callback moves it only a little.
        int64_t interval = std::clamp(nowNs - callbackNs_, bufferNs_ / 4, bufferNs_ * 4);
        int64_t weight = int64_t(std::min<uint64_t>(callbacks_, 8));
        periodNs_ += (interval - periodNs_) / weight;
    }
    ++callbacks_;
    if (shortOfFrames) {
        leadNs_ = std::max(setLeadNs_, std::min(leadNs_ + LeadStepNs, MaxLeadNs));
        sinceShort_ = 0;
    } else if (++sinceShort_ >= CallbacksBeforeEasing && leadNs_ > setLeadNs_) {
        leadNs_ = std::max(setLeadNs_, leadNs_ - LeadStepNs);
        sinceShort_ = 0;
    }
    taken_ = taken;
    takeFrames_ = std::max<uint64_t>(count, 1);
    callbackNs_ = nowNs;
}

int64_t BufferSchedule::currentLeadNs() const {
    // Until the device's period is known, a buffer more is kept complete: what it is off the
    // nominal one adds up over the two periods to the next buffer but one.
    return callbacks_ < WarmUpCallbacks ? leadNs_ + periodNs_ : leadNs_;
}

uint64_t BufferSchedule::framesDue(int64_t nowNs) const {
    int64_t callbackNs = started_ ? callbackNs_ : nowNs - periodNs_;
    // The buffers the device is due to take within the lead of now, a late device at its due
    // time.
    int64_t ahead = std::min(nowNs, callbackNs + periodNs_) + currentLeadNs() - callbackNs;
    uint64_t buffers = ahead < periodNs_ ? 0 : uint64_t(ahead / periodNs_);
    return taken_ + buffers * takeFrames_;
}

int64_t BufferSchedule::nanosecondsUntilDue(int64_t nowNs, uint64_t written) const {
    if (!started_ || written < framesDue(nowNs)) return 0;
    // The next buffer not complete is due a period after the last one complete.
    uint64_t complete = (written - taken_) / takeFrames_;
    const int64_t lead = currentLeadNs();
    int64_t at = callbackNs_ + int64_t(complete + 1) * periodNs_ - lead;
    if (at > nowNs) return at - nowNs;
    // The device is late: look again soon enough to complete the next buffer in time once it
    // has come.
    return std::max(periodNs_ - lead % periodNs_, LateLookNs);
}

}  // namespace host
