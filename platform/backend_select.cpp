/*
 * Picks the display at run time from the VX_DISPLAY environment variable. A name asks for that one
 * backend; with the variable unset or empty, a window is tried first and then a terminal. When no
 * attempt gives a display, the caller still gets an object, a NoDisplay holding the reason as
 * text, so the returned pointer is not null.
 */
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/display_backend.h"
#include "platform/headless_display.h"
#if VX_HAVE_SDL
#include "platform/sdl_display.h"
#endif
#if VX_HAVE_TERMINAL
#include "platform/terminal_display.h"
#endif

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
    // Both waits answer true so that a caller goes on to GetKey, which throws, instead of polling
    // for a key that cannot come.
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

}  // namespace

std::unique_ptr<DisplayBackend> CreateDisplayBackend() {
    const char* chosen = std::getenv("VX_DISPLAY");
    const std::string name = chosen ? chosen : "";
    // Tested apart from the build switches: a known name whose backend is not compiled in passes
    // here and ends in NoDisplay, not in this exception.
    if (!name.empty() && name != "headless" && name != "sdl" && name != "terminal")
        throw std::runtime_error("VX_DISPLAY=" + name + ": unknown display (sdl, terminal, headless)");
    if (name == "headless") return std::make_unique<HeadlessDisplay>(HeadlessDisplay::OptionsFromEnvironment());
#if VX_HAVE_SDL
    if (name == "sdl" || name.empty()) {
        if (auto sdl = CreateSdlDisplay(AdapterModesFromEnvironment())) return sdl;
    }
#endif
#if VX_HAVE_TERMINAL
    // Asked for by name, the terminal is tried without the isatty tests; unnamed, input and output
    // must both be terminals, so a piped run falls through.
    if (name == "terminal" || (name.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))) {
        if (auto terminal = CreateTerminalDisplay(AdapterModesFromEnvironment())) return terminal;
    }
#endif
    return std::make_unique<NoDisplay>(NoDisplayReason(name));
}

}  // namespace vx
