// The window backend where no window can be opened, and its clock. Apart from the Xvfb
// tests because SDL, once it has a display, keeps it for the rest of the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/gfx/display_backend.h"
#include "platform/display/sdl/sdl_display.h"

namespace vx {
namespace {

#if VX_HAVE_WINDOW_BACKEND

// Runs without any X server: nothing to open a window on means no window backend.
TEST(WindowBackend, NoDisplayMeansNoBackend) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(CreateSdlDisplay(AdapterModes{}), nullptr);
}

// The clock is the local time of day, hundredths included.
TEST(WindowBackend, GetTimeIsTheLocalTimeOfDay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("TZ", "UTC-5", 1);  // five hours east of UTC
    tzset();
    const auto backend = CreateSdlDisplay(AdapterModes{});
    ASSERT_TRUE(backend);
    const std::time_t now = std::time(nullptr);
    const TimeOfDay t = backend->GetTime();
    const long utcSeconds = static_cast<long>(now % 86400);
    const long shown = t.hour * 3600L + t.minute * 60 + t.second;
    const long expected = (utcSeconds + 5 * 3600) % 86400;
    const long apart = ((shown - expected) % 86400 + 86400) % 86400;
    EXPECT_TRUE(apart <= 2 || apart >= 86400 - 2) << t.hour << ":" << t.minute << ":" << t.second;
    EXPECT_GE(t.hundredths, 0);
    EXPECT_LE(t.hundredths, 99);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("TZ");
    tzset();
}

#endif  // VX_HAVE_WINDOW_BACKEND

}  // namespace
}  // namespace vx
