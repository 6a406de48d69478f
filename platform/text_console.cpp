#include "platform/text_console.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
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

#include "platform/keys.h"

extern char** environ;

namespace vx {

namespace {

// Code page 437, codes 128 to 255, then the pictures of codes 0 to 31 and 127.
constexpr std::string_view CP437_HIGH =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
constexpr std::string_view CP437_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view CP437_DEL = "⌂";

// Decodes one UTF-8 sequence at `text[i]`; its length, or 0 when the bytes there are no
// valid sequence (overlong forms and surrogates count as invalid).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t length;
    char32_t value;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b & 0x3F);
    }
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

std::u32string DecodeAll(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(text, i, c);
        if (n == 0) n = 1, c = U'?';
        out.push_back(c);
        i += n;
    }
    return out;
}

// The 256 characters of code page 437 as Unicode.
const std::u32string& CodePage437() {
    static const std::u32string table = [] {
        std::u32string t = DecodeAll(CP437_LOW);
        for (char32_t c = 32; c < 127; ++c) t.push_back(c);
        t += DecodeAll(CP437_DEL);
        t += DecodeAll(CP437_HIGH);
        return t;
    }();
    return table;
}

// Calls `cell` with each cell's character and the bytes it came from.
template <typename F>
void ForEachCell(std::string_view text, F cell) {
    const std::u32string& cp437 = CodePage437();
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        size_t n = DecodeUtf8(text, i, c);
        if (n == 0) {
            c = cp437[static_cast<unsigned char>(text[i])];
            n = 1;
        } else if (c < 32 || c == 127) {
            c = cp437[c];
        }
        cell(c, text.substr(i, n));
        i += n;
    }
}

}  // namespace

std::u32string TextCells(std::string_view text) {
    std::u32string cells;
    ForEachCell(text, [&](char32_t c, std::string_view) { cells.push_back(c); });
    return cells;
}

std::string CutToCells(std::string_view text, size_t cells) {
    std::string out;
    size_t count = 0;
    ForEachCell(text, [&](char32_t, std::string_view bytes) {
        if (count++ < cells) out.append(bytes);
    });
    return out;
}

std::string CellToUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

int CodePage437Code(char32_t c) {
    if (c >= 32 && c < 127) return static_cast<int>(c);
    const std::u32string& cp437 = CodePage437();
    for (int code = 128; code < 256; ++code) {
        if (cp437[code] == c) return code;
    }
    return 0;
}

void TextScreen::Clear() {
    cells_.assign(TEXT_COLUMNS * TEXT_ROWS, U' ');
    column_ = row_ = 1;
}

void TextScreen::GoTo(int column, int row) {
    column_ = column < 1 ? 1 : column > TEXT_COLUMNS ? TEXT_COLUMNS : column;
    row_ = row < 1 ? 1 : row > TEXT_ROWS ? TEXT_ROWS : row;
}

void TextScreen::Write(std::string_view text) {
    for (char32_t c : TextCells(text)) {
        if (row_ > TEXT_ROWS) return;  // past the last cell: dropped rather than scrolled
        cells_[(row_ - 1) * TEXT_COLUMNS + (column_ - 1)] = c;
        if (++column_ > TEXT_COLUMNS) {
            column_ = 1;
            ++row_;
        }
    }
}

std::string TextScreen::RowText(int row) const {
    std::string out;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) out += CellToUtf8(Cell(column, row));
    return out;
}

namespace {

// ASCII letters compared without regard to case, as DOS compared names.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool MatchWild(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= text.size(); ++skip) {
            if (MatchWild(pattern.substr(1), text.substr(skip))) return true;
        }
        return false;
    }
    if (text.empty()) return false;
    if (pattern[0] != '?' && Fold(pattern[0]) != Fold(text[0])) return false;
    return MatchWild(pattern.substr(1), text.substr(1));
}

void SplitName(std::string_view name, std::string_view& base, std::string_view& extension) {
    size_t dot = name.rfind('.');
    base = dot == std::string_view::npos ? name : name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The one item a signal handler can reach: which ending signal came, so the console can give
// the terminal back outside the handler, where ncurses may be called.
volatile sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) { pendingSignal = signal; }

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

bool MatchesDosPattern(const std::string& pattern, const std::string& name) {
    if (pattern.find('.') == std::string::npos) return MatchWild(pattern, name);
    std::string_view patternBase, patternExtension, base, extension;
    SplitName(pattern, patternBase, patternExtension);
    SplitName(name, base, extension);
    return MatchWild(patternBase, base) && MatchWild(patternExtension, extension);
}

SystemTextConsole::~SystemTextConsole() { CloseSearch(); }

void SystemTextConsole::CloseSearch() {
    if (search_) closedir(search_);
    search_ = nullptr;
}

int SystemTextConsole::FindFirst(const std::string& pattern, std::string& name) {
    CloseSearch();
    search_ = opendir(".");
    pattern_ = pattern;
    return FindNext(name);
}

int SystemTextConsole::FindNext(std::string& name) {
    if (!search_) return 1;
    while (dirent* entry = readdir(search_)) {
        const std::string found = entry->d_name;
        if (found.empty() || found[0] == '.') continue;  // hidden, and the . and .. entries
        if (!MatchesDosPattern(pattern_, found)) continue;
        struct stat st{};
        if (stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        name = found;
        return 0;
    }
    CloseSearch();
    return 1;
}

std::string SystemTextConsole::GetCurrentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return buffer.c_str();
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

int SystemTextConsole::ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0 ? 0 : -1; }

std::string FindProgram(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string{};
    if (IsExecutableFile("./" + program)) return "./" + program;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (dir.empty()) dir = ".";
        if (IsExecutableFile(dir + "/" + program)) return dir + "/" + program;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

int SystemTextConsole::RunProgram(const std::string& program, const std::vector<std::string>& args,
                                  std::string& failure) {
    const std::string file = FindProgram(program);
    if (file.empty()) {
        failure = "not found";
        return -1;
    }
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    // As a command processor does: the keyboard's interrupt is the started program's while
    // it runs, and it starts with the default signal handling and nothing blocked.
    struct sigaction ignore{}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, file.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    int result = -1;
    if (rc != 0) {
        failure = std::strerror(rc);
    } else {
        int status = 0;
        bool forwarded = false;
        for (;;) {
            if (waitpid(pid, &status, 0) == pid) break;
            if (errno != EINTR) break;
            // The commander is being ended: the viewer goes with it.
            if (pendingSignal && !forwarded) {
                kill(pid, pendingSignal);
                forwarded = true;
            }
        }
        result = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

namespace {

// The console on a terminal through ncurses. Everything written goes to an 80 x 25 copy of
// the screen first; the terminal shows that copy whenever a key is awaited, or one line
// asking for a larger terminal while it is smaller than 80 x 25.
class TerminalConsole : public SystemTextConsole {
public:
    bool Open() {
        std::setlocale(LC_ALL, "");
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        // Ours before ncurses starts, so it does not put its own in their place.
        struct sigaction note{};
        note.sa_handler = NoteSignal;
        sigemptyset(&note.sa_mask);
        note.sa_flags = 0;  // no restart: a wait for a key or for the viewer comes back at once
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &note, &saved_[i]);
        handlersSet_ = true;
        screen_ = newterm(nullptr, stdout, stdin);
        if (!screen_) return false;
        set_term(screen_);
        set_escdelay(25);
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        scrollok(stdscr, FALSE);
        idlok(stdscr, FALSE);
        return true;
    }

    ~TerminalConsole() override {
        if (screen_) {
            if (!isendwin()) endwin();
            delscreen(screen_);
        }
        RestoreHandlers();
    }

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
        int result = SystemTextConsole::RunProgram(program, args, failure);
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

    void RestoreHandlers() {
        if (!handlersSet_) return;
        for (size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &saved_[i], nullptr);
        handlersSet_ = false;
    }

    bool Fits() const { return LINES >= TEXT_ROWS && COLS >= TEXT_COLUMNS; }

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
            werase(stdscr);
            std::string line = "vxshell needs a terminal of 80 x 25; this one is " + std::to_string(COLS) + " x " +
                               std::to_string(LINES) + ".";
            // One column short of the edge, so the line never wraps.
            if (COLS > 1) mvwaddnstr(stdscr, 0, 0, line.c_str(), COLS - 1);
            wmove(stdscr, 0, 0);
            wasSmall_ = true;
            wrefresh(stdscr);
            return;
        }
        if (wasSmall_) werase(stdscr);
        wasSmall_ = false;
        for (int row = 1; row <= TEXT_ROWS; ++row) {
            for (int column = 1; column <= TEXT_COLUMNS; ++column) {
                cchar_t cell = Glyph(screen_text_.Cell(column, row));
                // At the terminal's last cell this reports an error for the cursor it cannot
                // advance, but the cell is set and ncurses draws it without scrolling.
                mvwadd_wch(stdscr, row - 1, column - 1, &cell);
            }
        }
        int column = screen_text_.CursorColumn(), row = screen_text_.CursorRow();
        if (row > TEXT_ROWS) {
            row = TEXT_ROWS;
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
        if (kind == ERR) return;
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
    struct sigaction saved_[std::size(ENDING_SIGNALS)]{};
    TextScreen screen_text_;
    std::deque<int16_t> keys_;
};

}  // namespace

std::unique_ptr<TextConsole> OpenTerminalConsole() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    auto console = std::make_unique<TerminalConsole>();
    if (!console->Open()) return nullptr;
    return console;
}

}  // namespace vx
