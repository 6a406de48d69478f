// The commander's console on a terminal, through ncurses.
#include "platform/textscreen/text_console.h"

#define NCURSES_WIDECHAR 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <deque>
#include <iterator>

// Two of ncurses' key names are ours as well: keep its values under other names.
namespace {
constexpr int CURSES_BACKSPACE = KEY_BACKSPACE;
constexpr int CURSES_ENTER = KEY_ENTER;
}  // namespace
#undef KEY_BACKSPACE
#undef KEY_ENTER

#include "platform/console/keys.h"

#include "platform/system/ending_signals.h"
#include "platform/system/locale_name.h"
#include "platform/textscreen/text_cells.h"
#include "platform/textscreen/text_screen.h"

namespace vx {

namespace {

// The fewest rows the commander's screen can be laid out in.
constexpr int SMALLEST_ROWS = 24;

// Signals that would end the commander without a word: the terminal is given back first.
// (The ending signals proper are noted and handled outside the handler.)
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT, SIGPIPE,   SIGUSR1,
                             SIGUSR2, SIGALRM, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// What a crash handler needs to give the terminal back: the modes from before ncurses, and
// the terminal's own strings to leave its full-screen mode and show the cursor.
struct CrashRestore {
    volatile sig_atomic_t active = 0;
    termios saved{};
    char leave[128] = {};
    size_t leaveSize = 0;
    struct sigaction previous[std::size(CRASH_SIGNALS)];
};
CrashRestore crashRestore;

void WriteToTerminal(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void OnCrash(int sig) {
    if (crashRestore.active) {
        crashRestore.active = 0;
        WriteToTerminal(crashRestore.leave, crashRestore.leaveSize);
        tcsetattr(STDIN_FILENO, TCSANOW, &crashRestore.saved);
    }
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i)
        if (CRASH_SIGNALS[i] == sig) sigaction(sig, &crashRestore.previous[i], nullptr);
    raise(sig);
}

// The terminal's capability string, or nothing when it has none.
std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    return value && value != reinterpret_cast<const char*>(-1) ? value : "";
}

// True when the terminal has hung up: nothing will ever be read from it again.
bool TerminalGone() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// The console on a terminal through ncurses. Everything written goes to a copy of the screen
// first, 80 columns and as many rows as the terminal had at the start (it waits for at least
// 24); the terminal shows that copy whenever a key is awaited, or one line asking for a larger
// terminal while it is smaller than the copy.
class TerminalConsole : public SystemTextConsole {
public:
    // False, with the reason in `failure`, when the terminal can't show the commander.
    bool Open(std::string& failure) {
        // A UTF-8 locale that is not installed here: ncurses still needs one to send UTF-8.
        if (!std::setlocale(LC_ALL, "") && LocaleNameSaysUtf8(UserLocaleName())) std::setlocale(LC_CTYPE, "C.UTF-8");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        if (tcgetattr(STDIN_FILENO, &crashRestore.saved) != 0) {
            failure = "needs a terminal on standard input and output";
            return false;
        }
        // Ours before ncurses starts, so it does not put its own in their place.
        struct sigaction note{};
        note.sa_handler = NoteSignal;
        sigemptyset(&note.sa_mask);
        note.sa_flags = 0;  // no restart: a wait for a key or for the viewer comes back at once
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &note, &saved_[i]);
        handlersSet_ = true;
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) {
            failure = "needs a terminal on standard input and output, and a TERM it knows";
            return false;
        }
        set_term(screen_);
        // Without cursor addressing every row would land on one line.
        if (Capability("cup").empty()) {
            endwin();
            failure = "this terminal (TERM=" + std::string(termname()) + ") can't move the cursor";
            return false;
        }
        InstallCrashHandlers();
        set_escdelay(25);
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        scrollok(stdscr, FALSE);
        idlok(stdscr, FALSE);
        if (!WaitUntilLargeEnough()) {
            failure = "needs a terminal of at least 80 x " + std::to_string(SMALLEST_ROWS);
            return false;
        }
        rows_ = LINES;
        screen_text_ = TextScreen(rows_);
        return true;
    }

    ~TerminalConsole() override {
        if (screen_) {
            if (!isendwin()) endwin();
            delscreen(screen_);
        }
        RestoreHandlers();
        RemoveCrashHandlers();
    }

    int Rows() override { return rows_; }

    void ClearScreen() override {
        screen_text_.Clear();
        changed_ = true;
    }
    void GoTo(int column, int row) override {
        screen_text_.GoTo(column, row);
        changed_ = true;
    }
    void PutText(std::string_view text) override {
        screen_text_.Write(text);
        changed_ = true;
    }

    int16_t GetKey() override {
        while (keys_.empty()) Fill(100);
        int16_t key = keys_.front();
        keys_.pop_front();
        return key;
    }

    bool KeyWaiting() override {
        if (keys_.empty()) Fill(0);
        return !keys_.empty();
    }

    int RunProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& failure) override {
        endwin();  // the terminal as the program expects it while it runs
        std::fflush(stdout);
        termios shellModes{};
        const bool haveModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
        // Ctrl+Z stops the program, then the commander (RunProgram stops it once the program
        // has stopped), and nothing of the commander is drawn when both go on: the screen is
        // the program's until it ends.
        int result = SystemTextConsole::RunProgram(program, args, failure);
        // Whatever the program left (it may have crashed): our modes and a visible cursor.
        if (haveModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
        WriteToTerminal(showCursor_.data(), showCursor_.size());
        EndIfSignalled();
        clearok(curscr, TRUE);  // the program drew on it: draw everything again
        changed_ = true;
        Present();
        return result;
    }

private:
    // Gives the terminal back and ends the program the way the signal that came would have.
    void EndIfSignalled() {
        const int signal = pendingSignal;
        if (!signal) return;
        if (!isendwin()) endwin();
        RestoreHandlers();
        ::signal(signal, SIG_DFL);
        raise(signal);
        _exit(128 + signal);
    }

    void InstallCrashHandlers() {
        const std::string leave = Capability("rmcup") + Capability("cnorm");
        if (leave.size() < sizeof crashRestore.leave) {
            std::memcpy(crashRestore.leave, leave.data(), leave.size());
            crashRestore.leaveSize = leave.size();
        }
        showCursor_ = Capability("cnorm");
        struct sigaction crash{};
        crash.sa_handler = OnCrash;
        sigemptyset(&crash.sa_mask);
        for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) {
            sigaction(CRASH_SIGNALS[i], &crash, &crashRestore.previous[i]);
            if (crashRestore.previous[i].sa_handler == SIG_IGN) sigaction(CRASH_SIGNALS[i], &crashRestore.previous[i], nullptr);
        }
        crashHandlersSet_ = true;
        crashRestore.active = 1;
    }

    void RemoveCrashHandlers() {
        if (!crashHandlersSet_) return;
        crashRestore.active = 0;
        for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &crashRestore.previous[i], nullptr);
        crashHandlersSet_ = false;
    }

    // Started in a terminal smaller than the smallest screen: says so until it is resized to
    // one large enough (true) or ESC is pressed or the terminal goes away (false).
    bool WaitUntilLargeEnough() {
        while (LINES < SMALLEST_ROWS || COLS < TEXT_COLUMNS) {
            ShowSizeMessage(SMALLEST_ROWS);
            wtimeout(stdscr, 100);
            wint_t ch = 0;
            const int kind = wget_wch(stdscr, &ch);
            EndIfSignalled();
            if (kind == OK && ch == 27) return false;
            if (kind == ERR && TerminalGone()) return false;
        }
        werase(stdscr);
        return true;
    }

    void ShowSizeMessage(int rows) {
        werase(stdscr);
        std::string line = "vxshell needs a terminal of 80 x " + std::to_string(rows) + "; this one is " +
                           std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
        // One column short of the edge, so the line never wraps.
        if (COLS > 1) mvwaddnstr(stdscr, 0, 0, line.c_str(), COLS - 1);
        wmove(stdscr, 0, 0);
        wrefresh(stdscr);
    }

    void RestoreHandlers() {
        if (!handlersSet_) return;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &saved_[i], nullptr);
        handlersSet_ = false;
    }

    bool Fits() const { return LINES >= rows_ && COLS >= TEXT_COLUMNS; }

    // What the terminal can show of a cell: the character itself on a UTF-8 terminal, else an
    // ASCII stand-in for the line-drawing characters.
    cchar_t Glyph(char32_t c) const {
        wchar_t shown = static_cast<wchar_t>(c);
        if (c >= 128 && (!utf8_ || wcwidth(shown) != 1)) {
            if (c == U'═') shown = L'=';
            else if (c == U'─') shown = L'-';
            else if (c == U'│' || c == U'║') shown = L'|';
            else if (c >= 0x2500 && c <= 0x257F) shown = L'+';
            else if (c >= 0x2580 && c <= 0x259F) shown = L'#';
            else if (c == 0xA0) shown = L' ';
            else shown = L'?';
        }
        wchar_t text[2] = {shown, 0};
        cchar_t cell{};
        setcchar(&cell, text, A_NORMAL, 0, nullptr);
        return cell;
    }

    // Shows the screen copy, or the size message, when either has changed.
    void Present() {
        if (!changed_) return;
        changed_ = false;
        if (!Fits()) {
            ShowSizeMessage(rows_);
            wasSmall_ = true;
            return;
        }
        if (wasSmall_) werase(stdscr);
        wasSmall_ = false;
        for (int row = 1; row <= rows_; ++row) {
            for (int column = 1; column <= TEXT_COLUMNS; ++column) {
                cchar_t cell = Glyph(screen_text_.Cell(column, row));
                // At the terminal's last cell this reports an error for the cursor it cannot
                // advance, but the cell is set and ncurses draws it without scrolling.
                mvwadd_wch(stdscr, row - 1, column - 1, &cell);
            }
        }
        int column = screen_text_.CursorColumn(), row = screen_text_.CursorRow();
        if (row > rows_) {
            row = rows_;
            column = TEXT_COLUMNS;
        }
        wmove(stdscr, row - 1, column - 1);
        wrefresh(stdscr);
    }

    // Waits up to timeoutMs for the terminal's next key and puts its codes in keys_.
    void Fill(int timeoutMs) {
        EndIfSignalled();
        Present();
        wtimeout(stdscr, timeoutMs);
        wint_t ch = 0;
        int kind = wget_wch(stdscr, &ch);
        EndIfSignalled();
        if (kind == ERR) {
            // Hung up without a SIGHUP reaching us: ended as SIGHUP would end it.
            if (TerminalGone()) {
                pendingSignal = SIGHUP;
                EndIfSignalled();
            }
            return;
        }
        if (kind == KEY_CODE_YES) {
            Special(static_cast<int>(ch));
            return;
        }
        if (ch == 27) {
            // A key that came in the same breath as ESC is an Alt combination, not ESC.
            wtimeout(stdscr, 0);
            wint_t next = 0;
            int nextKind = wget_wch(stdscr, &next);
            if (nextKind == OK) {
                int16_t scan = next < 128 ? AltLetterScanCode(static_cast<char>(next)) : 0;
                if (scan) Extended(scan);
                return;
            }
            if (nextKind == KEY_CODE_YES) return;  // Alt with a special key: not used
            keys_.push_back(KEY_ESC);
            return;
        }
        if (ch == '\r' || ch == '\n') keys_.push_back(KEY_ENTER);
        else if (ch == 127 || ch == 8) keys_.push_back(KEY_BACKSPACE);
        else if (ch < 128) keys_.push_back(static_cast<int16_t>(ch));
        else if (int code = CodePage437Code(static_cast<char32_t>(ch))) keys_.push_back(static_cast<int16_t>(code));
    }

    void Extended(int16_t scan) {
        keys_.push_back(0);
        keys_.push_back(scan);
    }

    void Special(int key) {
        if (key >= KEY_F(1) && key <= KEY_F(10)) return Extended(static_cast<int16_t>(SCAN_F1 + (key - KEY_F(1))));
        switch (key) {
        case KEY_RESIZE: changed_ = true; return;  // shown by the next Present
        case CURSES_BACKSPACE: keys_.push_back(KEY_BACKSPACE); return;
        case CURSES_ENTER: keys_.push_back(KEY_ENTER); return;
        case KEY_F(11): return Extended(133);
        case KEY_F(12): return Extended(134);
        case KEY_HOME: case KEY_A1: case KEY_FIND: return Extended(SCAN_HOME);
        case KEY_UP: return Extended(SCAN_UP);
        case KEY_PPAGE: case KEY_A3: return Extended(SCAN_PGUP);
        case KEY_LEFT: return Extended(SCAN_LEFT);
        case KEY_B2: return Extended(76);
        case KEY_RIGHT: return Extended(SCAN_RIGHT);
        case KEY_END: case KEY_C1: case KEY_SELECT: return Extended(SCAN_END);
        case KEY_DOWN: return Extended(SCAN_DOWN);
        case KEY_NPAGE: case KEY_C3: return Extended(SCAN_PGDN);
        case KEY_IC: return Extended(82);
        case KEY_DC: return Extended(SCAN_DEL);
        case KEY_BTAB: return Extended(SCAN_SHIFT_TAB);
        default: return;  // a key the PC keyboard has no code for
        }
    }

    SCREEN* screen_ = nullptr;
    bool utf8_ = false;
    bool wasSmall_ = false;
    bool changed_ = true;
    bool handlersSet_ = false;
    bool crashHandlersSet_ = false;
    std::string showCursor_;
    struct sigaction saved_[std::size(ENDING_SIGNALS)]{};
    int rows_ = TEXT_ROWS;
    TextScreen screen_text_;
    std::deque<int16_t> keys_;
};

}  // namespace

std::unique_ptr<TextConsole> OpenTerminalConsole(std::string& failure) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        failure = "needs a terminal on standard input and output";
        return nullptr;
    }
    auto console = std::make_unique<TerminalConsole>();
    if (!console->Open(failure)) return nullptr;
    return console;
}

}  // namespace vx
