/*
 * Gives the host's local time and date in DOS fields, and the defaults of the structs if the
 * conversion fails. Both calls pass through servicePoint before they read the clock.
 */
#include "platform/dos/time_of_day.h"

#include "platform/dos/service_point.h"

#include <ctime>

namespace dos {

namespace {

bool localNow(std::tm& local, long& nanoseconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    nanoseconds = now.tv_nsec;
    return ::localtime_r(&now.tv_sec, &local) != nullptr;
}

}  // namespace

TimeOfDay timeOfDay() {
    servicePoint();
    std::tm local{};
    long nanoseconds = 0;
    if (!localNow(local, nanoseconds)) return {};
    // A leap second can come as 60 and is held at 59. 10,000,000 nanoseconds make one hundredth,
    // so the last field stays within 0 to 99.
    return {uint8_t(local.tm_hour), uint8_t(local.tm_min), uint8_t(local.tm_sec > 59 ? 59 : local.tm_sec),
            uint8_t(nanoseconds / 10'000'000)};
}

Date currentDate() {
    servicePoint();
    std::tm local{};
    long nanoseconds = 0;
    if (!localNow(local, nanoseconds)) return {};
    // The C library counts years from 1900 and months from 0.
    return {uint16_t(local.tm_year + 1900), uint8_t(local.tm_mon + 1), uint8_t(local.tm_mday), uint8_t(local.tm_wday)};
}

}  // namespace dos
