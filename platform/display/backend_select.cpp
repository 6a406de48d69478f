#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/gfx/display_backend.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/terminal/terminal_display.h"

namespace vx {

namespace {

// Offers no graphics mode: the viewer then prints its monitor message.
class NoDisplay : public DisplayBackend {
public:
    explicit NoDisplay(std::string why) : why_(std::move(why)) {}
    std::string OpenProblem() const override { return why_; }
    bool OffersMode(int) const override { return false; }
    bool Open(const Framebuffer*) override { return false; }
    bool Close() override { return true; }
    void Present() override {}
    int16_t GetKey() override { throw QuitRequest{}; }
    bool KeyWaiting() override { return true; }
    bool WaitForKey(int) override { return true; }
    TimeOfDay GetTime() override { return {}; }
    void PutChar(char) override {}

private:
    std::string why_;
};

// Why neither a window nor a terminal display came about.
std::string NoDisplayReason(const std::string& name) {
    if (name == "sdl") return "VX_DISPLAY=sdl: no window could be opened";
    if (name == "terminal") return "VX_DISPLAY=terminal: standard input is no terminal";
    return "no window could be opened, and standard input or output is no terminal";
}

std::unique_ptr<DisplayBackend> StartWindow(bool) { return CreateSdlDisplay(AdapterModesFromEnvironment()); }

// Unasked, the terminal is drawn in only when both standard input and output are one.
std::unique_ptr<DisplayBackend> StartTerminal(bool named) {
    if (!named && !(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))) return nullptr;
    return CreateTerminalDisplay(AdapterModesFromEnvironment());
}

std::unique_ptr<DisplayBackend> StartHeadless(bool) {
    return std::make_unique<HeadlessDisplay>(HeadlessDisplay::OptionsFromEnvironment());
}

}  // namespace

// Highest priority first. Unasked, the displays with a priority are tried in this order and
// the first that starts is used; priority 0 is for a display only ever started by name.
const DisplayDriver DISPLAY_DRIVERS[] = {
    {"sdl", 20, StartWindow},
    {"terminal", 10, StartTerminal},
    {"headless", 0, StartHeadless},
};

std::span<const DisplayDriver> DisplayDrivers() { return DISPLAY_DRIVERS; }

std::unique_ptr<DisplayBackend> CreateDisplayBackend() {
    const char* chosen = std::getenv("VX_DISPLAY");
    const std::string name = chosen ? chosen : "";
    if (name.empty()) {
        for (const DisplayDriver& driver : DISPLAY_DRIVERS) {
            if (driver.priority == 0) continue;
            if (auto backend = driver.start(false)) return backend;
        }
        return std::make_unique<NoDisplay>(NoDisplayReason(name));
    }
    for (const DisplayDriver& driver : DISPLAY_DRIVERS) {
        if (name != driver.name) continue;
        // A named display that can't start here leaves the viewer without graphics modes.
        if (auto backend = driver.start(true)) return backend;
        return std::make_unique<NoDisplay>(NoDisplayReason(name));
    }
    std::string known;
    for (const DisplayDriver& driver : DISPLAY_DRIVERS) known += std::string(known.empty() ? "" : ", ") + driver.name;
    throw std::runtime_error("VX_DISPLAY=" + name + ": unknown display (" + known + ")");
}

}  // namespace vx
