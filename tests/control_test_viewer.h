#pragma once
// A whole viewer in the test's process: the headless display, the graphics layer and a context
// set up as start-up sets it up, so commands can be called one by one and screens compared.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chess/replay/reader.h"
#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "platform/console/key_script.h"
#include "platform/console/keys.h"
#include "support/run_program.h"
#include "viewer/context.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"
#include "viewer/display/entry_field.h"
#include "viewer/display/fonts.h"
#include "viewer/display/panels.h"

namespace vx::test {

inline std::vector<ScriptToken> Keys(const std::string& script) {
    std::string bad;
    auto tokens = ParseKeyScript(script, &bad);
    if (!tokens) throw std::runtime_error("bad key token " + bad);
    return *tokens;
}

// The sample games and the generated ones, whichever are there.
inline std::vector<std::string> GameFiles(bool withGenerated) {
    std::vector<std::string> files;
    std::vector<std::string> dirs = {SourceDir() + "/games"};
    if (withGenerated) dirs.push_back(SourceDir() + "/tests/data/generated");
    for (const std::string& dir : dirs) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".GAM" || ext == ".gam")) files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Where the piece pictures are: beside the built programs, else with the sample games.
inline std::string PieceFile() {
    for (const std::string& path : {BinDir() + "/chess.fnt", SourceDir() + "/games/chess.fnt"})
        if (std::filesystem::exists(path)) return path;
    return {};
}

// The headless keyboard, except that once the script is used up every key is Enter, so a
// box that a command opens unexpectedly (a refused half-move) closes at once. It can also
// keep the screen as it is at each key request, which shows the boxes while they are open.
class AutoKeys : public Console {
public:
    AutoKeys(HeadlessDisplay& display, const Graphics& graphics) : display_(display), graphics_(graphics) {}
    int16_t GetKey() override {
        if (keepScreens) screensAtKeys.push_back(graphics_.Screen());
        if (onKey) onKey(keysRead);
        ++keysRead;
        if (display_.ScriptUsedUp()) {
            if (quitWhenUsedUp) throw QuitRequest{};
            return KEY_ENTER;
        }
        return display_.GetKey();
    }
    bool KeyWaiting() override { return display_.KeyWaiting(); }
    bool WaitForKey(int timeoutMs) override {
        ++waits;
        return display_.WaitForKey(timeoutMs);
    }
    TimeOfDay GetTime() override { return display_.GetTime(); }
    void PutChar(char c) override {
        if (c == 7) ++bells;
    }

    bool keepScreens = false;
    bool quitWhenUsedUp = false;  // as the program does: for runs of the main loop
    std::vector<Framebuffer> screensAtKeys;
    std::function<void(int)> onKey;  // called with the number of keys read before this one
    int keysRead = 0;
    int bells = 0;
    int waits = 0;  // WaitForKey calls: what a wait costs

private:
    HeadlessDisplay& display_;
    const Graphics& graphics_;
};

struct TestViewer {
    HeadlessDisplay display;
    Graphics graphics{&display};
    AutoKeys keys{display, graphics};
    ViewerContext vx{graphics, keys};

    // Start-up as the program does it, with the default settings; the game is not read yet.
    explicit TestViewer(const std::string& gameFile, int16_t autoDelay = 3, int16_t swapColours = 0)
        : display(HeadlessDisplay::Options{}) {
        graphics.SetFontDirectories({BinDir()});
        graphics.SetVideoMode(MODE_CGA_HIRES);
        graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
        vx.display.boardReversed = 0;
        LoadPieces();
        vx.settings.stored2 = 1;
        vx.settings.autoDelay = autoDelay;
        vx.settings.swapColours = swapColours;
        vx.settings.stored5 = 33;
        vx.settings.stored6 = 800;
        vx.settings.stored7 = 950;
        AllocateEntryFields(vx.display);
        SelectFont(vx.graphics);
        graphics.GetFontInfo(vx.display.charWidth, vx.display.charHeight);
        vx.gameFileName = gameFile;
    }

    // The pictures are read by plain name, so read them from where they are.
    void LoadPieces() {
        const std::string file = PieceFile();
        if (file.empty()) {  // the viewer's own pictures
            LoadPieceImages(vx.display);
            return;
        }
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(file).parent_path());
        LoadPieceImages(vx.display);
        std::filesystem::current_path(previous);
    }

    // What the main loop does before its first wait, for a game file that can be read.
    void Start() {
        ResetPositionState(vx.position);
        vx.autoPlay = 0;
        graphics.ClearScreen();
        if (vx.settings.swapColours == 1) InvertSquareColours(vx.display);
        LoadGame(vx.game, vx.gameFileName);
        ResetGame(vx);
    }

    // Keys for the boxes that the next commands open.
    void Feed(const std::string& script) { display.AppendScript(Keys(script)); }

    const Framebuffer& Screen() const { return graphics.Screen(); }

    // The Down arrow command.
    void Forward() {
        NextMove(vx);
        DrawCommentArea(vx.displayView(), vx.position, vx.game);
    }
    void Back() {
        PreviousMove(vx);
        DrawCommentArea(vx.displayView(), vx.position, vx.game);
    }
    void SetEntryText(const std::string& text) {
        std::snprintf(vx.display.entryFieldTable[0].text, ENTRY_TEXT_BYTES, "%s", text.c_str());
    }
};

// Where two screens first differ, for a readable failure.
inline std::string FirstDifference(const Framebuffer& a, const Framebuffer& b) {
    if (a.width != b.width || a.height != b.height)
        return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return "first difference at x " + std::to_string(x) + ", y " + std::to_string(y);
    return "none";
}

// Text row `row` of the screen as the cell shadow holds it, blanks at the end cut.
inline std::string TextRow(const TestViewer& v, int row) {
    const TextShadow& shadow = v.graphics.Shadow();
    std::string text;
    for (int col = 0; col < shadow.Cols(); ++col) text += shadow.At(col, row).ch;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The right side's part of a text row: the move and title panels start in cell 55 (pixel 436).
inline std::string PanelRow(const TestViewer& v, int row) {
    const std::string text = TextRow(v, row);
    return text.size() > 55 ? text.substr(55) : "";
}

}  // namespace vx::test
