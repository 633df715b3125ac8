#pragma once
// The date and the time of day, from the host's clock in local time.

#include <cstdint>

namespace dos {

struct TimeOfDay {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

struct Date {
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t dayOfWeek = 2;  // 0 = Sunday
};

TimeOfDay timeOfDay();
Date currentDate();

}  // namespace dos
