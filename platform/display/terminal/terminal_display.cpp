#include "platform/display/terminal/terminal_display.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "chess/base/shown_text.h"
#include "platform/system/locale_name.h"

namespace vx {

namespace {

constexpr const char* ENTER_SCREEN = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr const char* LEAVE_SCREEN = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Removes the kitty image; sent only to a terminal that was shown one, since a multiplexer
// would take the string for a pane title.
constexpr const char* KITTY_DELETE = "\x1b_Ga=d,q=2\x1b\\";
// White pixels are the characters' foreground, black ones their background.
constexpr const char* CELL_COLOURS = "\x1b[0;97;40m";
// Graphics protocol query, a window size report in pixels, then primary device attributes,
// which every terminal answers: its answer closes the wait for the others.
constexpr const char* QUERIES = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c";
// The one kitty image: the framebuffer at its own size, edited where it changes.
constexpr int KITTY_IMAGE_ID = 100;
// Output pixels per framebuffer pixel below which the board can no longer be made out.
constexpr int MIN_SCALE_DIVISOR = 6;

// Every signal whose default action ends the process: the terminal is given back first.
const int FATAL_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGABRT,   SIGSEGV, SIGBUS,
                             SIGFPE,  SIGILL,  SIGPIPE, SIGUSR1, SIGUSR2,   SIGALRM, SIGTRAP,
                             SIGSYS,  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// Room for the handler when the fault was a stack overflow.
constexpr size_t SIGNAL_STACK_BYTES = 64 * 1024;

// What the signal handlers need to give the terminal back. A handler can reach nothing
// else, so this is the one piece of static state; it names only the display that is open.
struct SignalRestore {
    volatile sig_atomic_t active = 0;
    int inFd = -1;
    int outFd = -1;
    int wakeFd = -1;
    termios saved{};
    termios raw{};
    volatile sig_atomic_t kittyShown = 0;
    struct sigaction previous[std::size(FATAL_SIGNALS)];
    struct sigaction previousWinch;
    struct sigaction previousStop;
    struct sigaction previousContinue;
    alignas(16) char stack[SIGNAL_STACK_BYTES];
};
SignalRestore signalRestore;

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void GiveBackTerminal() {
    if (signalRestore.kittyShown) WriteAll(signalRestore.outFd, KITTY_DELETE, std::strlen(KITTY_DELETE));
    WriteAll(signalRestore.outFd, LEAVE_SCREEN, std::strlen(LEAVE_SCREEN));
    tcsetattr(signalRestore.inFd, TCSANOW, &signalRestore.saved);
}

void OnFatalSignal(int sig) {
    if (signalRestore.active) {
        GiveBackTerminal();
        signalRestore.active = 0;
    }
    for (size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        if (FATAL_SIGNALS[i] == sig) sigaction(sig, &signalRestore.previous[i], nullptr);
    raise(sig);
}

void OnWindowChange(int) {
    const int saved = errno;
    if (signalRestore.wakeFd >= 0) {
        const char c = 'w';
        [[maybe_unused]] ssize_t n = write(signalRestore.wakeFd, &c, 1);
    }
    errno = saved;
}

// Continued, after Ctrl+Z or a stop from outside: the shell may have set its own modes in
// the meantime, so ours are set again and everything is drawn again.
void OnContinue(int) {
    const int saved = errno;
    if (signalRestore.active) {
        tcsetattr(signalRestore.inFd, TCSANOW, &signalRestore.raw);
        WriteAll(signalRestore.outFd, ENTER_SCREEN, std::strlen(ENTER_SCREEN));
        OnWindowChange(0);
    }
    errno = saved;
}

// Ctrl+Z: the shell gets its terminal back while we are stopped; SIGCONT takes it again.
void OnStop(int) {
    const int saved = errno;
    if (signalRestore.active) GiveBackTerminal();
    struct sigaction ours;
    sigaction(SIGTSTP, &signalRestore.previousStop, &ours);
    // The signal is blocked while its handler runs: let the stop through now.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    // Where nothing stopped us (no job control) SIGCONT never comes: take the terminal now.
    OnContinue(0);
    errno = saved;
}

// An own stack for the handlers, so a stack overflow still gives the terminal back.
void GiveHandlersTheirStack() {
    stack_t alternate{};
    alternate.ss_sp = signalRestore.stack;
    alternate.ss_size = SIGNAL_STACK_BYTES;
    stack_t current{};
    // Someone else's alternate stack (a sanitizer's) stays in place.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    sigaltstack(&alternate, nullptr);
}

void InstallSignalHandlers() {
    GiveHandlersTheirStack();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        sigaction(FATAL_SIGNALS[i], &action, &signalRestore.previous[i]);
        // A signal we were started to ignore stays ignored.
        if (signalRestore.previous[i].sa_handler == SIG_IGN) sigaction(FATAL_SIGNALS[i], &signalRestore.previous[i], nullptr);
    }
    action.sa_handler = OnWindowChange;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &signalRestore.previousWinch);
    // Continued after a stop we did not see coming (kill -STOP): raw mode and the screen
    // are taken again.
    action.sa_handler = OnContinue;
    sigaction(SIGCONT, &action, &signalRestore.previousContinue);
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, &signalRestore.previousStop);
    if (signalRestore.previousStop.sa_handler == SIG_IGN) sigaction(SIGTSTP, &signalRestore.previousStop, nullptr);
}

void RemoveSignalHandlers() {
    for (size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) sigaction(FATAL_SIGNALS[i], &signalRestore.previous[i], nullptr);
    sigaction(SIGWINCH, &signalRestore.previousWinch, nullptr);
    sigaction(SIGCONT, &signalRestore.previousContinue, nullptr);
    sigaction(SIGTSTP, &signalRestore.previousStop, nullptr);
}

// Whether the user's locale (as setlocale(LC_ALL, "") would set it) uses UTF-8; the
// process's own locale stays as it is. A locale not installed here still names its
// codeset: the terminal is the user's, set up for that name.
bool LocaleIsUtf8() {
    const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return LocaleNameSaysUtf8(UserLocaleName());
    const std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset == "UTF-8" || codeset == "utf8";
}

// Colour unless the user asks for none or the terminal is known to be monochrome.
bool TerminalHasColour() {
    if (std::getenv("NO_COLOR") && *std::getenv("NO_COLOR")) return false;
    const char* t = std::getenv("TERM");
    const std::string term = t ? t : "";
    return !(term == "dumb" || term.rfind("vt", 0) == 0 || term.find("-mono") != std::string::npos);
}

// tmux and screen pass queries on to a terminal the user may not be looking at, and read
// strings they do not know as window titles.
bool InsideMultiplexer() {
    const char* tmux = std::getenv("TMUX");
    const char* screen = std::getenv("STY");
    const char* t = std::getenv("TERM");
    const std::string term = t ? t : "";
    return (tmux && *tmux) || (screen && *screen) || term.rfind("screen", 0) == 0 || term.rfind("tmux", 0) == 0;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TerminalDisplay::Options TerminalDisplay::OptionsFromEnvironment() {
    Options o;
    o.modes = AdapterModesFromEnvironment();
    const char* v = std::getenv("VX_TERMINAL");
    const std::string method = v ? v : "";
    if (method.empty() || method == "auto") o.method = Method::AUTO;
    else if (method == "text") o.method = Method::TEXT;
    else if (method == "ascii") o.method = Method::ASCII;
    else if (method == "sixel") o.method = Method::SIXEL;
    else if (method == "kitty") o.method = Method::KITTY;
    else if (method == "quadrants") o.method = Method::QUADRANTS;
    else if (method == "braille") o.method = Method::BRAILLE;
    else
        throw std::runtime_error("VX_TERMINAL must be auto, text, ascii, sixel, kitty, quadrants or braille, not '" +
                                 QuotedToken(method) + "'");
    o.utf8 = LocaleIsUtf8();
    o.colour = TerminalHasColour();
    o.multiplexer = InsideMultiplexer();
    o.waitWhenTooSmall = true;
    return o;
}

TerminalDisplay::TerminalDisplay(Options options) : options_(std::move(options)) {
    decoder_.SetUtf8(options_.utf8);
    if (pipe(wakePipe_) == 0) {
        for (int fd : wakePipe_) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        wakePipe_[0] = wakePipe_[1] = -1;
    }
}

TerminalDisplay::~TerminalDisplay() {
    if (open_) Close();
    for (int fd : wakePipe_)
        if (fd >= 0) close(fd);
}

bool TerminalDisplay::OffersMode(int mode) const { return options_.modes.Offers(mode); }

void TerminalDisplay::Write(const std::string& bytes) {
    WriteAll(options_.outFd, bytes.data(), bytes.size());
    bytesWritten_ += bytes.size();
}

void TerminalDisplay::ReadInput(int timeoutMs) {
    if (decoder_.Incomplete() && (timeoutMs < 0 || timeoutMs > options_.escapeTimeoutMs))
        timeoutMs = options_.escapeTimeoutMs;
    pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int ready = poll(fds, wakePipe_[0] >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) return;  // a signal: the caller looks again
    if (ready == 0) {
        if (decoder_.Incomplete()) decoder_.Timeout();
        return;
    }
    if (wakePipe_[0] >= 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
        if (open_) Redraw();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t n = read(options_.inFd, buffer, sizeof buffer);
        if (n > 0) decoder_.Feed(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) endOfInput_ = true;
    }
}

void TerminalDisplay::Query() {
    if (queried_) return;
    queried_ = true;
    Write(QUERIES);
    const int64_t deadline = NowMs() + options_.answerTimeoutMs;
    while (!decoder_.Answers().deviceAttributes && !endOfInput_) {
        const int64_t left = deadline - NowMs();
        if (left <= 0) break;
        ReadInput(static_cast<int>(left));
    }
}

namespace {

using Method = TerminalDisplay::Method;
using Layout = TerminalDisplay::Layout;

// The terminal's size in cells and, where it tells it, in pixels.
struct TerminalSize {
    int cols = 80, rows = 24;
    int pixelWidth = 0, pixelHeight = 0;
    bool pixelsKnown = false;
};

TerminalSize MeasureTerminal(int fd, const TerminalAnswers& answers) {
    winsize size{};
    ioctl(fd, TIOCGWINSZ, &size);
    TerminalSize t;
    t.cols = size.ws_col ? size.ws_col : 80;
    t.rows = size.ws_row ? size.ws_row : 24;
    t.pixelWidth = size.ws_xpixel;
    t.pixelHeight = size.ws_ypixel;
    if (t.pixelWidth == 0 || t.pixelHeight == 0) {
        t.pixelWidth = answers.pixelWidth;
        t.pixelHeight = answers.pixelHeight;
    }
    t.pixelsKnown = t.pixelWidth >= t.cols && t.pixelHeight >= t.rows;
    return t;
}

// What AUTO becomes from the terminal's answers; it stays AUTO when block or braille pictures
// are left to choose between.
Method AutoMethod(const TerminalAnswers& a, bool pixelsKnown, bool hasShadow, bool utf8) {
    const bool sixel = std::find(a.attributes.begin(), a.attributes.end(), 4) != a.attributes.end();
    if (pixelsKnown && a.kittyGraphics) return Method::KITTY;
    if (pixelsKnown && sixel) return Method::SIXEL;
    // Block and braille pictures only when asked for (or when there is no text to lay
    // out): too small to read in a terminal that can't hold the text board.
    if (hasShadow || !utf8) return utf8 ? Method::TEXT : Method::ASCII;
    return Method::AUTO;
}

// An image's place (sixel, kitty): 4:3, as large as the cells allow.
Layout ImageLayout(const TerminalSize& t) {
    Layout l;
    // Without a size in pixels, a usual cell of 10 x 20 pixels.
    l.cellWidth = t.pixelsKnown ? t.pixelWidth / t.cols : 10;
    l.cellHeight = t.pixelsKnown ? t.pixelHeight / t.rows : 20;
    // The last row stays free: an image touching it would scroll the screen.
    const int availableWidth = t.cols * l.cellWidth;
    const int availableHeight = (t.rows - 1) * l.cellHeight;
    if (availableWidth * 3 >= availableHeight * 4) {
        l.pixelHeight = availableHeight;
        l.pixelWidth = availableHeight * 4 / 3;
    } else {
        l.pixelWidth = availableWidth;
        l.pixelHeight = availableWidth * 3 / 4;
    }
    l.cols = (l.pixelWidth + l.cellWidth - 1) / l.cellWidth;
    l.rows = (l.pixelHeight + l.cellHeight - 1) / l.cellHeight;
    return l;
}

// A picture of block or braille glyphs, choosing between them when `method` is still AUTO.
Layout GlyphLayout(const TerminalSize& t, int screenHeight, Method& method) {
    Layout l;
    // Keep the 4:3 picture on cells of the terminal's shape (twice as tall as wide
    // when the terminal does not say).
    const double cellAspect =
        t.pixelsKnown ? (double(t.pixelWidth) / t.cols) / (double(t.pixelHeight) / t.rows) : 0.5;
    l.rows = t.rows;
    l.cols = static_cast<int>(t.rows * 4 / (3 * cellAspect));
    if (l.cols > t.cols) {
        l.cols = t.cols;
        l.rows = std::max(1, static_cast<int>(t.cols * 3 * cellAspect / 4));
    }
    // Chosen for the user: the one keeping more of the screen's rows, quadrants when
    // both keep them all.
    if (method == Method::AUTO)
        method = std::min(l.rows * GlyphRows(CellGlyphs::BRAILLE), screenHeight) >
                         std::min(l.rows * GlyphRows(CellGlyphs::QUADRANTS), screenHeight)
                     ? Method::BRAILLE
                     : Method::QUADRANTS;
    const CellGlyphs glyphs = method == Method::BRAILLE ? CellGlyphs::BRAILLE : CellGlyphs::QUADRANTS;
    l.pixelWidth = l.cols * GlyphColumns(glyphs);
    l.pixelHeight = l.rows * GlyphRows(glyphs);
    return l;
}

}  // namespace

void TerminalDisplay::ComputeLayout() {
    const TerminalSize t = MeasureTerminal(options_.outFd, decoder_.Answers());
    Method method = options_.method;
    // Outside a UTF-8 locale nothing but ASCII is sent.
    if (!options_.utf8 && (method == Method::TEXT || method == Method::QUADRANTS || method == Method::BRAILLE))
        method = Method::ASCII;
    textFits_ = t.cols >= TextMinimumCols() && t.rows >= TextMinimumRows();
    if (method == Method::AUTO) method = AutoMethod(decoder_.Answers(), t.pixelsKnown, shadow_ != nullptr, options_.utf8);
    Layout l;
    if (method == Method::TEXT || method == Method::ASCII) {
        l.cols = t.cols;
        l.rows = t.rows;
        l.usable = textFits_ && shadow_;
    } else {
        l = method == Method::SIXEL || method == Method::KITTY ? ImageLayout(t) : GlyphLayout(t, screen_->height, method);
        l.usable = l.pixelWidth >= screen_->width / MIN_SCALE_DIVISOR && l.pixelHeight >= screen_->height / MIN_SCALE_DIVISOR;
        l.originColumn = 1 + (t.cols - l.cols) / 2;
        l.originRow = 1;
    }
    chosen_ = method;
    layout_ = l;
}

bool TerminalDisplay::Open(const Framebuffer* screen) {
    screen_ = screen;
    if (!open_) {
        if (tcgetattr(options_.inFd, &saved_) != 0) return false;
        termios raw = saved_;
        // Keys one by one, unechoed, Enter as CR; Ctrl+C still interrupts.
        raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK));
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (options_.handleSignals) {
            signalRestore.inFd = options_.inFd;
            signalRestore.outFd = options_.outFd;
            signalRestore.wakeFd = wakePipe_[1];
            signalRestore.saved = saved_;
            signalRestore.raw = raw;
            InstallSignalHandlers();
            signalRestore.active = 1;
        }
        tcsetattr(options_.inFd, TCSANOW, &raw);
        open_ = true;
        Write("\x1b[?1049h\x1b[?25l");
        // Graphics are looked for only where the terminal itself answers, or when asked for.
        if ((options_.method == Method::AUTO && !options_.multiplexer) || options_.method == Method::SIXEL ||
            options_.method == Method::KITTY)
            Query();
    }
    ComputeLayout();
    if (!layout_.usable && TextMethod() && options_.waitWhenTooSmall) WaitForRoom();
    if (!layout_.usable) {
        openProblem_ = TooSmallText();
        // A key that ended the wait is left for whoever reads the terminal next.
        Close(!keyEndedWait_);
        return false;
    }
    openProblem_.clear();
    Redraw();
    return true;
}

int TerminalDisplay::TextMinimumCols() const { return arranger_ ? arranger_->MinimumCols() : PLAIN_TEXT_MIN_COLS; }
int TerminalDisplay::TextMinimumRows() const { return arranger_ ? arranger_->MinimumRows() : PLAIN_TEXT_MIN_ROWS; }

// Both sizes, so the user knows how far to enlarge the terminal.
std::string TerminalDisplay::TooSmallText() const {
    winsize size{};
    ioctl(options_.outFd, TIOCGWINSZ, &size);
    const char* times = options_.utf8 ? "\u00d7" : "x";
    return "the terminal is " + std::to_string(size.ws_col) + times + std::to_string(size.ws_row) + "; text needs " +
           std::to_string(TextMinimumCols()) + times + std::to_string(TextMinimumRows());
}
std::string TerminalDisplay::TooSmallMessage() const {
    winsize size{};
    ioctl(options_.outFd, TIOCGWINSZ, &size);
    // Short lines, so even a tiny terminal shows them whole.
    return "This terminal: " + std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) +
           "\r\nThe board needs: " + std::to_string(TextMinimumCols()) + " x " + std::to_string(TextMinimumRows());
}

void TerminalDisplay::WaitForRoom() {
    keyEndedWait_ = false;
    while (!layout_.usable && !endOfInput_) {
        Write("\x1b[0m\x1b[2J\x1b[H" + TooSmallMessage() + "\r\nMake it larger, or\r\nPress any key.");
        pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (poll(fds, wakePipe_[0] >= 0 ? 2 : 1, -1) < 0) continue;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) endOfInput_ = true;
        else if (fds[0].revents & POLLIN) keyEndedWait_ = true;
        if (keyEndedWait_ || endOfInput_) return;
        char drain[64];
        while (read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
        ComputeLayout();
    }
}

bool TerminalDisplay::Close() { return Close(true); }

bool TerminalDisplay::Close(bool dropInput) {
    if (!open_) return true;
    if (kittyShown_) Write(KITTY_DELETE);
    kittyShown_ = false;
    signalRestore.kittyShown = 0;
    Write(LEAVE_SCREEN);
    // Late answers or keys must not reach whoever reads the terminal next.
    if (dropInput) tcflush(options_.inFd, TCIFLUSH);
    const bool restored = tcsetattr(options_.inFd, TCSADRAIN, &saved_) == 0;
    if (options_.handleSignals) {
        signalRestore.active = 0;
        RemoveSignalHandlers();
        signalRestore.wakeFd = -1;
    }
    open_ = false;
    screen_ = nullptr;
    shownValid_ = false;
    return restored;
}

void TerminalDisplay::Redraw() {
    if (screen_) ComputeLayout();
    Write(ENTER_SCREEN);
    shownValid_ = false;
    tooSmallShown_ = false;
    Present();
}

void TerminalDisplay::Present() {
    if (!open_ || !screen_) return;
    if (!layout_.usable) {
        if (!tooSmallShown_) Write("\x1b[0m\x1b[2J\x1b[H" + (TextMethod() ? TooSmallMessage() : "Terminal too small"));
        tooSmallShown_ = true;
        return;
    }
    if (TextMethod()) {
        PresentText();
        return;
    }
    if (shownValid_ && shownScreen_ == *screen_) return;
    if (chosen_ == Method::SIXEL || chosen_ == Method::KITTY) PresentImage();
    else PresentCells();
    shownScreen_ = *screen_;
    shownValid_ = true;
}

void TerminalDisplay::PresentText() {
    const uint64_t arrangerVersion = arranger_ ? arranger_->Version() : 0;
    if (shownValid_ && shownVersion_ == shadow_->Version() && shownArrangerVersion_ == arrangerVersion) return;
    const TextStyle style{chosen_ == Method::TEXT, options_.colour};
    TextScreen next = arranger_ ? arranger_->Arrange(*shadow_, layout_.cols, layout_.rows, style)
                                : CellsAsDrawn(*shadow_, layout_.cols, layout_.rows);
    if (!shownValid_) shownText_ = TextScreen{};
    const std::string update = TextUpdate(shownText_, next, style);
    if (!update.empty()) Write(update);
    shownText_ = std::move(next);
    shownVersion_ = shadow_->Version();
    shownArrangerVersion_ = arrangerVersion;
    shownValid_ = true;
}

void TerminalDisplay::PresentCells() {
    const CellGlyphs glyphs = chosen_ == Method::BRAILLE ? CellGlyphs::BRAILLE : CellGlyphs::QUADRANTS;
    const ScaledScreen scaled(*screen_, layout_.pixelWidth, layout_.pixelHeight);
    std::vector<uint16_t> next = CellPatterns(scaled, glyphs);
    if (!shownValid_ || shownCells_.size() != next.size()) shownCells_.assign(next.size(), UNKNOWN_CELL);
    const std::string update =
        CellUpdate(shownCells_, next, layout_.cols, layout_.rows, layout_.originColumn, layout_.originRow, glyphs);
    if (!update.empty()) Write(CELL_COLOURS + update);
    shownCells_ = std::move(next);
}

void TerminalDisplay::PresentImage() {
    const Framebuffer& fb = *screen_;
    const bool compare = shownValid_ && shownScreen_.width == fb.width && shownScreen_.height == fb.height;
    if (chosen_ == Method::KITTY) {
        kittyShown_ = true;
        if (options_.handleSignals) signalRestore.kittyShown = 1;
        Write(compare ? KittyScreenUpdate(shownScreen_, fb, KITTY_IMAGE_ID)
                      : "\x1b[" + std::to_string(layout_.originRow) + ";" + std::to_string(layout_.originColumn) + "H" +
                            EncodeKittyScreen(fb, layout_.cols, layout_.rows, KITTY_IMAGE_ID));
        return;
    }
    const ScaledScreen scaled(*screen_, layout_.pixelWidth, layout_.pixelHeight);
    std::string out;
    // One strip a text row, so every piece starts at a character cell.
    for (int row = 0; row < layout_.rows; ++row) {
        const int y0 = row * layout_.cellHeight;
        const int y1 = std::min(layout_.pixelHeight, y0 + layout_.cellHeight);
        if (y0 >= y1) break;
        int changedBegin = 0, changedEnd = fb.width;
        if (compare) {
            changedBegin = fb.width;
            changedEnd = 0;
            for (int sy = scaled.SourceRowBegin(y0); sy < scaled.SourceRowEnd(y1 - 1); ++sy) {
                const uint8_t* now = &fb.pixels[static_cast<size_t>(sy) * fb.width];
                const uint8_t* before = &shownScreen_.pixels[static_cast<size_t>(sy) * fb.width];
                for (int sx = 0; sx < fb.width; ++sx)
                    if (now[sx] != before[sx]) {
                        changedBegin = std::min(changedBegin, sx);
                        changedEnd = std::max(changedEnd, sx + 1);
                    }
            }
            if (changedBegin >= changedEnd) continue;
        }
        // Only the changed columns, widened to whole cells.
        PixelRect area{0, y0, layout_.pixelWidth, y1};
        const int x0 = std::max(0, changedBegin * layout_.pixelWidth / fb.width - 1);
        const int x1 = std::min(layout_.pixelWidth, (changedEnd * layout_.pixelWidth + fb.width - 1) / fb.width + 1);
        area.x0 = x0 / layout_.cellWidth * layout_.cellWidth;
        area.x1 = std::min(layout_.pixelWidth, (x1 + layout_.cellWidth - 1) / layout_.cellWidth * layout_.cellWidth);
        out += "\x1b[" + std::to_string(layout_.originRow + row) + ";" +
               std::to_string(layout_.originColumn + area.x0 / layout_.cellWidth) + "H";
        out += EncodeSixel(scaled, area);
    }
    if (!out.empty()) Write(out);
}

int16_t TerminalDisplay::GetKey() {
    Present();
    for (;;) {
        if (decoder_.HasKey()) return decoder_.NextKey();
        if (endOfInput_) {
            if (decoder_.Incomplete()) {
                decoder_.Timeout();
                continue;
            }
            throw QuitRequest{};
        }
        ReadInput(-1);
    }
}

bool TerminalDisplay::WaitForKey(int timeoutMs) {
    Present();
    const int64_t deadline = NowMs() + std::max(0, timeoutMs);
    for (;;) {
        // A held ESC counts: GetKey settles within the escape timeout what it was.
        if (decoder_.HasKey() || decoder_.Incomplete() || endOfInput_) return true;
        const int64_t left = deadline - NowMs();
        ReadInput(static_cast<int>(std::max<int64_t>(0, left)));
        if (left <= 0) return decoder_.HasKey() || decoder_.Incomplete() || endOfInput_;
    }
}

bool TerminalDisplay::KeyWaiting() { return WaitForKey(0); }

TimeOfDay TerminalDisplay::GetTime() { return LocalTimeOfDay(); }

void TerminalDisplay::PutChar(char c) {
    if (c == 7) Write("\a");
}

std::unique_ptr<DisplayBackend> CreateTerminalDisplay(AdapterModes modes) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    TerminalDisplay::Options options = TerminalDisplay::OptionsFromEnvironment();
    options.modes = modes;
    return std::make_unique<TerminalDisplay>(std::move(options));
}

}  // namespace vx
