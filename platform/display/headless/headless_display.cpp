#include "platform/display/headless/headless_display.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "chess/base/shown_text.h"
#include "platform/gfx/png_io.h"

namespace vx {

namespace {

constexpr int64_t DAY_MS = 24LL * 3600 * 1000;
// A poll while a WAIT stands at the head lets this much virtual time pass, so a program
// that polls instead of blocking still moves through the wait.
constexpr int64_t POLL_STEP_MS = 10;

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

int32_t ParseClock(const std::string& text) {
    int h = 0, m = 0, s = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3 || h < 0 || h > 23 || m < 0 ||
        m > 59 || s < 0 || s > 59)
        throw std::runtime_error("VX_CLOCK must be HH:MM:SS, not '" + QuotedToken(text) + "'");
    return h * 3600 + m * 60 + s;
}

}  // namespace

AdapterModes AdapterModesFromEnvironment() {
    const std::string adapter = Env("VX_ADAPTER");
    if (adapter.empty() || adapter == "both") return {true, true};
    if (adapter == "cga") return {true, false};
    if (adapter == "hercules") return {false, true};
    if (adapter == "none") return {false, false};
    throw std::runtime_error("VX_ADAPTER must be both, cga, hercules or none, not '" + QuotedToken(adapter) + "'");
}

HeadlessDisplay::Options HeadlessDisplay::OptionsFromEnvironment() {
    Options o;
    o.modes = AdapterModesFromEnvironment();
    std::string bad, problem;
    auto script = ParseKeyScript(Env("VX_KEYS"), &bad, &problem);
    if (!script) throw std::runtime_error("VX_KEYS: " + problem + " '" + QuotedToken(bad) + "'");
    o.script = std::move(*script);
    o.screenshotDir = Env("VX_SCREENSHOTS");
    // Snapshots asked for must have somewhere to go: a missing directory is said at once,
    // not found out by pictures that were never written.
    struct stat st{};
    if (!o.screenshotDir.empty() && (stat(o.screenshotDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        throw std::runtime_error("VX_SCREENSHOTS: no directory '" + QuotedToken(o.screenshotDir) + "'");
    if (*Env("VX_CLOCK")) o.clockStartSeconds = ParseClock(Env("VX_CLOCK"));
    return o;
}

HeadlessDisplay::HeadlessDisplay(Options options)
    : options_(std::move(options)),
      script_(options_.script.begin(), options_.script.end()),
      clockMs_(static_cast<int64_t>(options_.clockStartSeconds) * 1000) {}

bool HeadlessDisplay::OffersMode(int mode) const { return options_.modes.Offers(mode); }

bool HeadlessDisplay::Open(const Framebuffer* screen) {
    screen_ = screen;
    return true;
}

// A screenshot that could not be written makes the run end as failed (status 1).
bool HeadlessDisplay::Close() {
    if (screen_ && !options_.screenshotDir.empty()) WriteScreen("final.png");
    screen_ = nullptr;
    return !screenshotFailed_;
}

void HeadlessDisplay::AppendScript(const std::vector<ScriptToken>& tokens) {
    script_.insert(script_.end(), tokens.begin(), tokens.end());
}

// A failed write is said on standard error at once (the screen is only in memory) and
// leaves the picture that stood there before.
void HeadlessDisplay::WriteScreen(const std::string& name) {
    if (!screen_ || options_.screenshotDir.empty()) return;
    const std::string path = options_.screenshotDir + "/" + name;
    std::string error;
    if (WritePng(path, *screen_, error)) return;
    screenshotFailed_ = true;
    std::fprintf(stderr, "vxreader: can't write %s: %s\n", PrintableText(path).c_str(), error.c_str());
}

void HeadlessDisplay::TakeSnapshots() {
    while (!script_.empty() && script_.front().kind == ScriptToken::SNAP) {
        script_.pop_front();
        ++snapshots_;
        char name[32];
        std::snprintf(name, sizeof name, "snap-%03d.png", snapshots_);
        WriteScreen(name);
    }
}

int16_t HeadlessDisplay::GetKey() {
    if (pendingCode_ >= 0) {
        int16_t code = static_cast<int16_t>(pendingCode_);
        pendingCode_ = -1;
        return code;
    }
    for (;;) {
        TakeSnapshots();
        if (script_.empty()) throw QuitRequest{};
        ScriptToken& head = script_.front();
        if (head.kind == ScriptToken::WAIT) {
            const double left = waitLeftMs_ >= 0 ? waitLeftMs_ : head.seconds * 1000.0;
            clockMs_ += static_cast<int64_t>(left + 0.5);
            waitLeftMs_ = -1;
            script_.pop_front();
            continue;
        }
        std::vector<int16_t> codes = head.codes;
        script_.pop_front();
        if (codes.size() > 1) pendingCode_ = codes[1];
        return codes[0];
    }
}

bool HeadlessDisplay::WaitForKey(int timeoutMs) {
    if (pendingCode_ >= 0) return true;
    int64_t budget = timeoutMs < 0 ? 0 : timeoutMs;
    for (;;) {
        TakeSnapshots();
        if (script_.empty()) return true;  // the next GetKey ends the run
        ScriptToken& head = script_.front();
        if (head.kind != ScriptToken::WAIT) return true;
        if (waitLeftMs_ < 0) waitLeftMs_ = head.seconds * 1000.0;
        if (budget <= 0) return false;
        const double step = std::min<double>(static_cast<double>(budget), waitLeftMs_);
        clockMs_ += static_cast<int64_t>(step + 0.5);
        budget -= static_cast<int64_t>(step + 0.5);
        waitLeftMs_ -= step;
        if (waitLeftMs_ <= 0.0005) {
            waitLeftMs_ = -1;
            script_.pop_front();
            continue;
        }
        return false;
    }
}

bool HeadlessDisplay::KeyWaiting() {
    // Polling during a WAIT lets a little virtual time pass.
    return WaitForKey(static_cast<int>(POLL_STEP_MS));
}

TimeOfDay HeadlessDisplay::GetTime() {
    const int64_t ms = ((clockMs_ % DAY_MS) + DAY_MS) % DAY_MS;
    TimeOfDay t;
    t.hour = static_cast<int16_t>(ms / 3600000);
    t.minute = static_cast<int16_t>(ms / 60000 % 60);
    t.second = static_cast<int16_t>(ms / 1000 % 60);
    t.hundredths = static_cast<int16_t>(ms / 10 % 100);
    return t;
}

void HeadlessDisplay::PutChar(char c) {
    if (c == 7) {
        std::fputc(7, stderr);
        std::fflush(stderr);
    }
}

}  // namespace vx
