// vxreader in a web page: the viewer's own start-up, main loop and screens on the canvas,
// one game after another as the page hands them over. A page cannot end its program, so a
// confirmed exit ends the replay and the game starts again from its start screen.
#include <emscripten.h>

#include <memory>
#include <string>

#include "platform/display/web/web_display.h"
#include "platform/gfx/graphics.h"
#include "viewer/context.h"
#include "viewer/control/main_loop.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/startup.h"

// The page's side is in web/viewer_glue.js.
EM_ASYNC_JS(int, vx_web_next_request, (char* path, int size), { return await Module.vxNextRequest(path, size); });
EM_JS(void, vx_web_settings_written, (), { Module.vxSaveSettings(); });
EM_JS(int, vx_web_requested_view, (), { return Module.vxRequestedView | 0; });
EM_JS(void, vx_web_report, (int ended, const char* message), { Module.vxReport(ended, UTF8ToString(message)); });

namespace {

// Where the page puts the font, the settings and the games, in the module's own memory.
constexpr const char* DATA_DIRECTORY = "/vx";

struct GameRequest {
    std::string path;
    int gameNumber = 0;  // of a PGN file; 0 for its first game or a game text file
    int view = 0;        // 0 the game's own (PGN: the player's), 1 the classic, 2 the player's
};

enum class ReplayEnd { ENDED, REPLACED, FAILED };

// A message as the player should read it: the game's own name, not where the page put it.
void ReportFailure(std::string message) {
    const std::string folder = std::string(DATA_DIRECTORY) + "/games/";
    for (size_t at; (at = message.find(folder)) != std::string::npos;) message.erase(at, folder.size());
    vx_web_report(0, message.c_str());
}

// Waits until the page has a game to show.
GameRequest NextRequest() {
    char path[4096];
    GameRequest request;
    request.gameNumber = vx_web_next_request(path, sizeof path);
    request.path = path;
    request.view = vx_web_requested_view();
    return request;
}

// One replay, as the desktop viewer runs one from its command line to its end.
ReplayEnd RunReplay(vx::WebDisplay& display, const GameRequest& request) {
    vx::Graphics graphics(&display);
    auto context = std::make_unique<vx::ViewerContext>(graphics, display);
    vx::ViewerContext& vx = *context;
    graphics.SetFontDirectories({DATA_DIRECTORY});
    vx.gameFileName = request.path;
    std::string error;
    if (!vx::ChooseGame(vx, request.gameNumber, error)) {
        ReportFailure(error);
        return ReplayEnd::FAILED;
    }
    // As the desktop viewer opens a game: a PGN game in the player's view, unless the page
    // asks for one.
    vx.playerView = request.view == 0 ? vx.gameNumber != 0 : request.view == 2;
    ReplayEnd end = ReplayEnd::ENDED;
    try {
        graphics.SetVideoMode(vx::MODE_CGA_HIRES);
        vx::SetUpViewer(vx);
        vx_web_settings_written();
        vx::RunMainLoop(vx);
    } catch (const vx::QuitRequest&) {
        end = ReplayEnd::REPLACED;
    } catch (const vx::ProgramExit& exit) {
        ReportFailure(exit.message);
        end = ReplayEnd::FAILED;
    }
    graphics.UnregisterFonts();
    graphics.SetVideoMode(vx::MODE_START);
    return vx::WebReplayReplaced() ? ReplayEnd::REPLACED : end;
}

}  // namespace

int main() {
    vx::WebDisplay display;
    GameRequest request = NextRequest();
    for (;;) {
        const ReplayEnd end = RunReplay(display, request);
        if (end == ReplayEnd::ENDED) {
            vx_web_report(1, "The replay has ended; the game starts again.");
            continue;
        }
        request = NextRequest();
    }
}
