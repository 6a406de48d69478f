/*
 * Runs each tmux command through a shell, addressed to a server socket of the object's own. The
 * constructor starts a detached session on that socket and the destructor kills its server. In
 * between, input goes in with send-keys and the screen is read back as text, which the waiting
 * methods poll until it matches or changes.
 */
#include "tests/support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace vx::test {

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Closes the quotes around an embedded quote, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads to end of output before pclose; a failed popen gives an empty string, and the exit status
// is dropped.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
int tmuxServers = 0;  // tells this process's servers apart
}  // namespace

Tmux::Tmux(const std::string& command, int cols, int rows)
    : socket_("vx-test-" + std::to_string(getpid()) + "-" + std::to_string(++tmuxServers)) {
    // An empty configuration keeps the user's tmux settings out of the tests.
    Shell(Base() + "-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
          Quote(command));
}

Tmux::~Tmux() { Shell(Base() + "kill-server 2>/dev/null"); }

std::string Tmux::Capture() { return Shell(Base() + "capture-pane -p"); }

std::string Tmux::CaptureStyled() { return Shell(Base() + "capture-pane -p -e"); }

std::string Tmux::Display(const std::string& format) {
    std::string out = Shell(Base() + "display-message -p " + Quote(format));
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string Tmux::Row(int row) {
    std::istringstream lines(Capture());
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
}

// Left unquoted so that the shell splits several key names into separate arguments.
void Tmux::Keys(const std::string& keys) { Shell(Base() + "send-keys " + keys); }

// With -l, "Enter" is typed as five letters rather than pressed as a key.
void Tmux::Text(const std::string& text) { Shell(Base() + "send-keys -l " + Quote(text)); }

void Tmux::Resize(int cols, int rows) {
    Shell(Base() + "resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

void Tmux::Pipe(const std::string& command) {
    Shell(Base() + "pipe-pane" + (command.empty() ? "" : " -o " + Quote(command)));
}

bool Tmux::Shows(const std::string& text, int ms) {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, ms);
}

bool Tmux::KeysThenChange(const std::string& keys, int ms) {
    // Taken before sending, or a quick redraw would already be in it and no change would be seen.
    const std::string before = Capture();
    Keys(keys);
    return WaitUntil([&] { return Capture() != before; }, ms);
}

std::string Tmux::Base() const { return "tmux -u -L " + socket_ + " "; }

}  // namespace vx::test
