#pragma once
// The auto-play timer: when its count last started, to the second, and whole seconds since.
// It reads the clock only through the times it is given, so it knows nothing of the console.
#include <cstdint>

#include "platform/console/console.h"

namespace vx {

struct AutoPlayTimer {
    int16_t startHour = 0;
    int16_t startMinute = 0;
    int16_t startSecond = 0;
    int32_t elapsed = 0;  // up to a day, so wider than the delay's 16 bits
};

// The count starts again at `now`, to the second.
void RestartAutoTimer(AutoPlayTimer& timer, const TimeOfDay& now);
// Whole seconds from the start to `now`, hours included; a count across midnight goes on from 0.
void UpdateAutoElapsed(AutoPlayTimer& timer, const TimeOfDay& now);
// Whether the next step is due after `delay` seconds.
bool AutoStepDue(const AutoPlayTimer& timer, int delay);
// How long to sleep from `now` until the clock's second at which the step is due.
int MillisecondsToAutoStep(const AutoPlayTimer& timer, int delay, const TimeOfDay& now);
// After a wait from `from` to `now` in which every step would have changed nothing: false when
// no step fell due; else true, with the start set where those steps would have left it.
bool SkipIdleSteps(AutoPlayTimer& timer, int delay, const TimeOfDay& from, const TimeOfDay& now);

}  // namespace vx
