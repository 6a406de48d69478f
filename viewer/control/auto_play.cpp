#include "viewer/control/auto_play.h"

namespace vx {

namespace {

constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_DAY = 24 * SECONDS_PER_HOUR;

// The clock's time of day in whole seconds.
int DaySecond(const TimeOfDay& t) { return (t.hour * 60 + t.minute) * 60 + t.second; }

// Whole seconds from one time of day to a later one; past midnight the day wraps round.
int SecondsBetween(int from, int to) { return ((to - from) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY; }

// The start is kept as hour, minute and second, as the clock gives them.
void SetStart(AutoPlayTimer& timer, int daySecond) {
    timer.startHour = static_cast<int16_t>(daySecond / SECONDS_PER_HOUR);
    timer.startMinute = static_cast<int16_t>(daySecond / 60 % 60);
    timer.startSecond = static_cast<int16_t>(daySecond % 60);
}

int Start(const AutoPlayTimer& timer) { return DaySecond({timer.startHour, timer.startMinute, timer.startSecond, 0}); }

}  // namespace

void RestartAutoTimer(AutoPlayTimer& timer, const TimeOfDay& now) { SetStart(timer, DaySecond(now)); }

void UpdateAutoElapsed(AutoPlayTimer& timer, const TimeOfDay& now) {
    timer.elapsed = SecondsBetween(Start(timer), DaySecond(now));
}

bool AutoStepDue(const AutoPlayTimer& timer, int delay) { return timer.elapsed >= delay; }

// The hundredths already gone of the current second are taken off; a clock giving none counts as 0.
int MillisecondsToAutoStep(const AutoPlayTimer& timer, int delay, const TimeOfDay& now) {
    const int hundredths = now.hundredths < 0 || now.hundredths > 99 ? 0 : now.hundredths;
    return (delay - timer.elapsed) * 1000 - hundredths * 10;
}

// The steps that would have come meanwhile leave the start at the last of them, so the next
// real step keeps its pace.
bool SkipIdleSteps(AutoPlayTimer& timer, int delay, const TimeOfDay& from, const TimeOfDay& now) {
    const int end = DaySecond(now);
    const int passed = SecondsBetween(DaySecond(from), end);
    if (passed < delay) return false;
    SetStart(timer, SecondsBetween(passed % delay, end));
    return true;
}

}  // namespace vx
