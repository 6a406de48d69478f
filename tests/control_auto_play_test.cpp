// The auto-play timer's clock arithmetic, apart from the loop that waits on it.
#include <gtest/gtest.h>

#include "viewer/control/auto_play.h"

namespace vx {
namespace {

TEST(AutoTimer, CountsWholeSecondsAcrossTheHourAndMidnight) {
    struct Case {
        TimeOfDay start, now;
        int32_t elapsed;
    } cases[] = {
        {{10, 0, 0, 0}, {10, 0, 0, 99}, 0},
        {{10, 0, 0, 99}, {10, 0, 1, 0}, 1},  // hundredths are not looked at
        {{10, 59, 58, 0}, {11, 0, 1, 0}, 3},
        {{23, 59, 59, 0}, {0, 0, 2, 0}, 3},
        {{10, 30, 0, 0}, {11, 29, 59, 0}, 3599},
        {{10, 30, 0, 0}, {11, 30, 0, 0}, 3600},
        {{10, 12, 34, 0}, {10, 15, 0, 0}, 146},
        {{10, 0, 0, 0}, {19, 6, 7, 0}, 32767},  // the longest delay
        {{20, 0, 0, 0}, {5, 6, 7, 0}, 32767},   // the same across midnight
        {{10, 30, 0, 0}, {10, 29, 59, 0}, 86399},
    };
    for (const Case& c : cases) {
        AutoPlayTimer timer;
        RestartAutoTimer(timer, c.start);
        UpdateAutoElapsed(timer, c.now);
        EXPECT_EQ(timer.elapsed, c.elapsed) << c.start.hour << ":" << c.start.minute << ":" << c.start.second;
    }
}

// The sleep ends on the clock's second at which the step is due, whatever hundredths show.
TEST(AutoTimer, SleepsToTheSecondTheStepIsDue) {
    struct Case {
        int delay;
        int32_t elapsed;
        int16_t hundredths;
        int milliseconds;
    } cases[] = {
        {3, 0, 0, 3000}, {3, 2, 40, 600}, {3, 1, 99, 1010}, {3, 1, -1, 2000}, {3, 1, 100, 2000}, {3600, 0, 50, 3599500},
    };
    for (const Case& c : cases) {
        AutoPlayTimer timer;
        timer.elapsed = c.elapsed;
        EXPECT_EQ(MillisecondsToAutoStep(timer, c.delay, {10, 0, 0, c.hundredths}), c.milliseconds)
            << c.delay << " " << c.elapsed << " " << c.hundredths;
        EXPECT_EQ(AutoStepDue(timer, c.delay), c.elapsed >= c.delay);
    }
}

// A wait in which steps changed nothing leaves the start at the last step that fell due,
// so the next one comes on its own second; a wait shorter than the delay leaves it alone.
TEST(AutoTimer, IdleStepsLeaveTheStartAtTheLastStepDue) {
    struct Case {
        int delay;
        TimeOfDay from, now;
        bool skipped;
        TimeOfDay start;  // the start afterwards
    } cases[] = {
        {3, {10, 0, 0, 0}, {10, 0, 2, 0}, false, {9, 0, 0, 0}},
        {3, {10, 0, 0, 0}, {10, 0, 3, 0}, true, {10, 0, 3, 0}},
        {3, {10, 0, 0, 0}, {10, 0, 10, 0}, true, {10, 0, 9, 0}},
        {3, {23, 59, 59, 0}, {0, 0, 5, 0}, true, {0, 0, 5, 0}},
        {7, {10, 0, 0, 0}, {11, 0, 0, 0}, true, {10, 59, 58, 0}},  // steps 514 times, the last at 3598 s
    };
    for (const Case& c : cases) {
        AutoPlayTimer timer;
        RestartAutoTimer(timer, {9, 0, 0, 0});
        EXPECT_EQ(SkipIdleSteps(timer, c.delay, c.from, c.now), c.skipped) << c.now.hour << ":" << c.now.second;
        EXPECT_EQ(timer.startHour, c.start.hour);
        EXPECT_EQ(timer.startMinute, c.start.minute);
        EXPECT_EQ(timer.startSecond, c.start.second);
    }
}

}  // namespace
}  // namespace vx
