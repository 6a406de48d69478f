// The viewer driven from code for the GIF: start-up as the program does it on a headless
// display, the main loop's first read and draw, then the Down arrow until the game ends.
#include "viewer/control/gif_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "chess/base/shown_text.h"
#include "platform/console/keys.h"
#include "platform/display/headless/headless_display.h"
#include "platform/gfx/gif_writer.h"
#include "platform/gfx/graphics.h"
#include "platform/system/safe_file.h"
#include "viewer/context.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/control/startup.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

// No key is ever read: a message box that asks for one gets Enter at once, and the screen
// as the box showed it is kept for the frame of that half-move.
class FrameKeys : public Console {
public:
    explicit FrameKeys(const Graphics& graphics) : graphics_(graphics) {}
    int16_t GetKey() override {
        if (!boxScreen) boxScreen = graphics_.Screen();
        return KEY_ENTER;
    }
    bool KeyWaiting() override { return true; }
    bool WaitForKey(int) override { return true; }
    TimeOfDay GetTime() override { return {10, 0, 0, 0}; }
    void PutChar(char) override {}

    std::optional<Framebuffer> boxScreen;

private:
    const Graphics& graphics_;
};

// Start-up steps 2 to 10 of the viewer; false when neither graphics mode is offered.
bool StartViewer(ViewerContext& vx, Graphics& graphics) {
    if (!graphics.SetVideoMode(MODE_CGA_HIRES) && !graphics.SetVideoMode(MODE_HERCULES)) return false;
    SetUpViewer(vx);
    return true;
}

// The main loop's first read and draw; false when the game file can't be read. A set-up
// game's start screen is its message box over the empty board.
bool ShowStartScreen(ViewerContext& vx, Graphics& graphics) {
    ResetPositionState(vx.position, vx.game);
    vx.autoPlay = 0;
    graphics.ClearScreen();
    if (vx.settings.swapColours == 1) InvertSquareColours(vx.display);
    if (LoadCurrentGame(vx) != 0) return false;
    StartCurrentGame(vx);
    UpdateBoardCues(vx);
    return true;
}

// Down arrow after Down arrow, a frame each, until a step changes nothing or ends the game.
bool WriteHalfMoves(ViewerContext& vx, FrameKeys& keys, const Graphics& graphics, GifWriter& gif) {
    for (;;) {
        keys.boxScreen.reset();
        const StepOutcome outcome = NextMove(vx).outcome;
        // The end of the list leaves the last half-move the current one: no new frame.
        if (outcome == StepOutcome::NOTHING || outcome == StepOutcome::END_OF_LIST) return true;
        DrawCommentArea(vx.displayView(), vx.position, vx.game);
        UpdateBoardCues(vx);
        if (!gif.AddFrame(keys.boxScreen ? *keys.boxScreen : graphics.Screen())) return false;
        if (outcome == StepOutcome::RESULT_WORD) return true;
    }
}

// Whether the name ends in an extension game files carry, in any case.
bool HasGameFileExtension(const std::string& name) {
    for (const char* extension : {".gam", ".pgn"}) {
        const size_t n = std::strlen(extension);
        if (name.size() < n) continue;
        if (std::equal(name.end() - static_cast<std::ptrdiff_t>(n), name.end(), extension,
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return true;
    }
    return false;
}

// Whether a regular file's first bytes are a GIF's (or it is empty, as a file made ready for
// the output is): only such a file may be replaced by the animation.
bool HoldsGifOrNothing(const std::string& path) {
    const std::optional<std::string> start = ReadRegularFile(path, 6);
    return start && (start->empty() || *start == "GIF87a" || *start == "GIF89a");
}

}  // namespace

bool CheckGifOutput(const GifExportRequest& request, std::string& error) {
    const std::string shown = PrintableText(request.outputFile);
    if (HasGameFileExtension(request.outputFile)) {
        error = shown + ": a game file's name; the GIF goes to a name of its own (OUT.gif)";
        return false;
    }
    struct stat out{};
    if (stat(request.outputFile.c_str(), &out) != 0) return true;  // a new file (or a dangling symlink)
    struct stat game{};
    if (stat(request.gameFile.c_str(), &game) == 0 && game.st_dev == out.st_dev && game.st_ino == out.st_ino) {
        error = shown + ": is the game file itself; the GIF goes to a name of its own";
        return false;
    }
    if (!S_ISREG(out.st_mode)) {
        error = shown + ": not a regular file";
        return false;
    }
    if (!HoldsGifOrNothing(request.outputFile)) {
        error = shown + ": exists and is not a GIF; not replaced";
        return false;
    }
    return true;
}

int GifRowRepeat(int width, int height) {
    const double shape = (3.0 * width) / (4.0 * height);
    return std::max(1, static_cast<int>(std::lround(shape)));
}

bool ExportGameGif(const GifExportRequest& request, std::string& error) {
    HeadlessDisplay::Options options;
    options.modes = AdapterModesFromEnvironment();
    HeadlessDisplay display(options);
    Graphics graphics(&display);
    graphics.SetFontDirectories(ProgramDataDirectories());
    FrameKeys keys(graphics);
    auto holder = std::make_unique<ViewerContext>(graphics, keys);
    ViewerContext& vx = *holder;
    vx.gameFileName = request.gameFile;
    if (!ChooseGame(vx, request.gameNumber, error) || !CheckGifOutput(request, error)) return false;
    vx.playerView = vx.gameNumber != 0;  // as the viewer opens the game
    try {
        if (!StartViewer(vx, graphics)) {
            error = "no graphics mode to draw in (VX_ADAPTER)";
            return false;
        }
        if (!ShowStartScreen(vx, graphics)) {
            error = "can't read " + PrintableText(request.gameFile);
            return false;
        }
    } catch (const ProgramExit& exit) {
        error = exit.message.empty() ? "can't start the viewer" : exit.message;
        return false;
    }
    const Framebuffer& screen = graphics.Screen();
    const GifOptions gifOptions{GifRowRepeat(screen.width, screen.height), request.delayCentiseconds};
    auto gif = GifWriter::Create(request.outputFile, screen.width, screen.height, gifOptions, error);
    if (!gif) {
        error = PrintableText(error);
        return false;
    }
    if (!gif->AddFrame(keys.boxScreen ? *keys.boxScreen : screen) || !WriteHalfMoves(vx, keys, graphics, *gif) || !gif->Finish()) {
        error = "can't write " + PrintableText(request.outputFile) + ": " + gif->Error();
        return false;
    }
    return true;
}

}  // namespace vx
