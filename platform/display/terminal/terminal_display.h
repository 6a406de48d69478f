#pragma once
// The viewer in a text terminal: the screen as sixel or kitty images when the terminal can
// show them, else as text laid out in character cells (Unicode, or ASCII outside a UTF-8
// locale), or on request as Unicode block or braille pictures; keys from the terminal in raw mode.
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/display_backend.h"
#include "platform/display/terminal/terminal_keys.h"
#include "platform/display/terminal/terminal_render.h"
#include "platform/display/terminal/terminal_text.h"

namespace vx {

class TerminalDisplay : public DisplayBackend {
public:
    enum class Method { AUTO, TEXT, ASCII, SIXEL, KITTY, QUADRANTS, BRAILLE };
    struct Options {
        AdapterModes modes;
        int inFd = STDIN_FILENO;
        int outFd = STDOUT_FILENO;
        Method method = Method::AUTO;  // VX_TERMINAL: auto, text, ascii, sixel, kitty, quadrants, braille
        bool utf8 = true;              // the locale's character set; else only ASCII is sent
        bool colour = true;            // square colours; else reverse video
        int answerTimeoutMs = 300;     // for the terminal's answers to our queries
        int escapeTimeoutMs = 30;      // a lone ESC: nothing followed within this time
        bool handleSignals = true;     // give the terminal back on SIGINT, SIGTERM, SIGHUP, SIGSEGV...
        bool multiplexer = false;      // inside tmux or screen: no graphics queries unless asked for
        // Text below the smallest board: say so with both sizes, and wait for a resize or a key.
        bool waitWhenTooSmall = false;
    };
    explicit TerminalDisplay(Options options);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;
    // VX_ADAPTER, VX_TERMINAL, the locale and TERM; throws std::runtime_error on a bad value.
    static Options OptionsFromEnvironment();

    bool OffersMode(int mode) const override;
    // Raw mode, alternate screen, capability queries; false (terminal as before) when the
    // terminal is too small for a usable picture.
    bool Open(const Framebuffer* screen) override;
    bool Close() override;
    void Present() override;
    void ShowText(const TextShadow* shadow) override { shadow_ = shadow; }
    void ArrangeText(const TextArranger* arranger) override {
        if (arranger != arranger_) shownValid_ = false;
        arranger_ = arranger;
    }
    std::string OpenProblem() const override { return openProblem_; }
    bool TooSmall() const override { return !openProblem_.empty(); }

    int16_t GetKey() override;
    bool KeyWaiting() override;
    bool WaitForKey(int timeoutMs) override;
    TimeOfDay GetTime() override;
    void PutChar(char c) override;

    // For tests and measurements.
    Method ChosenMethod() const { return chosen_; }
    uint64_t BytesWritten() const { return bytesWritten_; }
    // Where the picture goes: its first terminal column and row (1-based), its size in
    // cells, and for images its size in pixels.
    struct Layout {
        bool usable = false;
        int originColumn = 1, originRow = 1;
        int cols = 0, rows = 0;
        int pixelWidth = 0, pixelHeight = 0;
        int cellWidth = 0, cellHeight = 0;  // pixels of one character cell (images only)
    };
    const Layout& CurrentLayout() const { return layout_; }

private:
    // The picture's place for the terminal's current size; sets chosen_ and layout_.
    void ComputeLayout();
    void Query();
    // Reads what the terminal sends, waiting at most timeoutMs (-1: no limit).
    void ReadInput(int timeoutMs);
    void Write(const std::string& bytes);
    void EnterScreen();
    void Redraw();  // after a size change: clear, and everything is sent again
    bool Close(bool dropInput);
    // Until the terminal is large enough for the text board, a key is pressed (left unread)
    // or the terminal goes away.
    void WaitForRoom();
    std::string TooSmallMessage() const;
    // The smallest terminal the text screen fits: the arranger's, else the plain text's.
    int TextMinimumCols() const;
    int TextMinimumRows() const;
    void PresentCells();
    void PresentImage();
    void PresentText();
    bool TextMethod() const { return chosen_ == Method::TEXT || chosen_ == Method::ASCII; }

    Options options_;
    bool open_ = false;
    termios saved_{};
    int wakePipe_[2] = {-1, -1};
    TerminalKeyDecoder decoder_;
    bool endOfInput_ = false;
    const Framebuffer* screen_ = nullptr;
    const TextShadow* shadow_ = nullptr;
    const TextArranger* arranger_ = nullptr;
    uint64_t shownArrangerVersion_ = 0;
    bool queried_ = false;  // the terminal is asked once a run: a late answer would read as a key
    bool textFits_ = false;  // the terminal has room for the text screen
    TextScreen shownText_;
    uint64_t shownVersion_ = 0;
    Method chosen_ = Method::QUADRANTS;
    Layout layout_;
    // What the terminal shows now.
    std::vector<uint16_t> shownCells_;
    Framebuffer shownScreen_;
    bool shownValid_ = false;
    bool tooSmallShown_ = false;
    bool kittyShown_ = false;  // an image to delete when we leave
    bool keyEndedWait_ = false;
    std::string TooSmallText() const;
    std::string openProblem_;  // the sizes, when Open found the terminal too small
    uint64_t bytesWritten_ = 0;
};

// nullptr when standard input or output is no terminal.
std::unique_ptr<DisplayBackend> CreateTerminalDisplay(AdapterModes modes);

}  // namespace vx
