#pragma once
// Driving a program in a real terminal emulator: a private tmux server with one window.
#include <string>

namespace vx::test {

bool HaveTmux();
// The text quoted for a POSIX shell.
std::string Quote(const std::string& s);
// Runs a shell command and returns its standard output.
std::string Shell(const std::string& command);
void Sleep(int ms);

// Polls `done` every 50 ms for up to `ms`.
template <typename F>
bool WaitUntil(F done, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        Sleep(50);
    }
    return done();
}

class Tmux {
public:
    Tmux(const std::string& command, int cols = 80, int rows = 25);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string Capture();
    // With the cells' colours and attributes as escape sequences (capture-pane -e).
    std::string CaptureStyled();
    // A tmux format expanded for the window's pane, such as #{pane_title}, without the newline.
    std::string Display(const std::string& format);
    // Row `row` of the window, counted from 1.
    std::string Row(int row);
    void Keys(const std::string& keys);  // tmux key names, as send-keys takes them
    void Text(const std::string& text);  // literal characters
    void Resize(int cols, int rows);
    // Copies what the window's program writes to `command`; empty stops copying.
    void Pipe(const std::string& command);
    bool Shows(const std::string& text, int ms = 10000);
    // Sends `keys` and waits until the window shows something else, so that the program has
    // read them before the next keys come: ESC and a Y that arrive together read as Alt+Y.
    bool KeysThenChange(const std::string& keys, int ms = 30000);

private:
    std::string Base() const;
    std::string socket_;
};

}  // namespace vx::test
