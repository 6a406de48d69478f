/*
 * Reads the system's real-time clock and breaks it down into local hours, minutes, seconds and
 * hundredths.
 */
#include "platform/console/console.h"

#include <ctime>

namespace vx {

TimeOfDay LocalTimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay t;
    t.hour = static_cast<int16_t>(local.tm_hour);
    t.minute = static_cast<int16_t>(local.tm_min);
    t.second = static_cast<int16_t>(local.tm_sec);
    // Cut, not rounded: 999,999,999 ns gives 99, never 100.
    t.hundredths = static_cast<int16_t>(now.tv_nsec / 10'000'000);
    return t;
}

}  // namespace vx
