// The viewer driven from code for the GIF: start-up as the program does it on a headless
// display, the main loop's first read and draw, then the Down arrow until the game ends.
#include "viewer/control/gif_export.h"

#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/gif_writer.h"
#include "platform/graphics.h"
#include "platform/headless_display.h"
#include "platform/keys.h"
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
    ResetPositionState(vx.position);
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

}  // namespace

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
    if (!ChooseGame(vx, request.gameNumber, error)) return false;
    vx.playerView = vx.gameNumber != 0;  // as the viewer opens the game
    try {
        if (!StartViewer(vx, graphics)) {
            error = "no graphics mode to draw in (VX_ADAPTER)";
            return false;
        }
        if (!ShowStartScreen(vx, graphics)) {
            error = "can't read " + request.gameFile;
            return false;
        }
    } catch (const ProgramExit& exit) {
        error = exit.message.empty() ? "can't start the viewer" : exit.message;
        return false;
    }
    const Framebuffer& screen = graphics.Screen();
    const GifOptions gifOptions{GifRowRepeat(screen.width, screen.height), request.delayCentiseconds};
    auto gif = GifWriter::Create(request.outputFile, screen.width, screen.height, gifOptions, error);
    if (!gif) return false;
    if (!gif->AddFrame(keys.boxScreen ? *keys.boxScreen : screen) || !WriteHalfMoves(vx, keys, graphics, *gif) || !gif->Finish()) {
        error = request.outputFile + ": " + gif->Error();
        return false;
    }
    return true;
}

}  // namespace vx
