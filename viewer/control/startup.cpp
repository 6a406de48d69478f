#include "viewer/control/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "chess/file_bytes.h"
#include "chess/shown_text.h"
#include "platform/display_backend.h"
#include "platform/graphics.h"
#include "platform/headless_display.h"
#include "platform/text_mode.h"
#include "viewer/context.h"
#include "viewer/control/main_loop.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/settings.h"
#include "viewer/display/board.h"
#include "viewer/display/entry_field.h"
#include "viewer/display/fonts.h"

namespace vx {

namespace {

// Running out of memory ends the program at once, with status 0 and no message.
[[noreturn]] void OutOfMemory() { std::_Exit(0); }

void PrintMonitorMessage() {
    std::fputs("Monitor does not support CGA Hi-RES or Hercules Graphics\n", stdout);
    std::fputs("Press any key....", stdout);
    std::fflush(stdout);
    WaitForTextModeKey();
}

}  // namespace

// Beside the executable, and ../share/vxreader relative to it when installed.
std::vector<std::string> ProgramDataDirectories() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path dir = exe.parent_path();
    return {dir.string(), (dir / ".." / "share" / "vxreader").lexically_normal().string()};
}

// The screen's size, the normal view, the piece pictures, the settings, the entry fields and
// the font, in the order start-up has always taken them.
void SetUpViewer(ViewerContext& vx) {
    Graphics& graphics = vx.graphics;
    graphics.GetVideoConfig(vx.display.screenWidth, vx.display.screenHeight);
    vx.display.boardReversed = 0;
    LoadPieceImages(vx.display);
    ReadSettings(vx.settings);
    ValidateSettings(vx.settings);
    AllocateEntryFields(vx.display);
    SelectFont(graphics);
    graphics.GetFontInfo(vx.display.charWidth, vx.display.charHeight);
}

[[noreturn]] void ShowUsage() {
    std::fputs("\nINVALID COMMAND LINE ENTERED! \n\n", stdout);
    std::fputs("The correct format is:  VXREAD filename.ext\n", stdout);
    std::fputs("\n", stdout);
    std::fputs("Press any key to exit...", stdout);
    std::fflush(stdout);
    WaitForTextModeKey();
    throw ProgramExit{0, {}};
}

// One file, or a PGN file and a game number it has; anything else gets the usage text. A
// file that is there but can't be a game (a FIFO, a device, a directory, binary data) is
// named on standard error first, so the user learns why.
void CheckCommandLine(ViewerContext& vx, int argc, const char* const* argv) {
    if (argc != 2 && argc != 3) ShowUsage();
    vx.gameFileName = argv[1];
    // A FIFO, a device or a directory is no game file: opening it could block or read forever.
    std::string why;
    if (!IsReadableRegularFile(vx.gameFileName, why)) {
        std::fprintf(stderr, "vxreader: %s: %s\n", PrintableText(vx.gameFileName).c_str(), why.c_str());
        ShowUsage();
    }
    const int gameNumber = argc == 3 ? ParseGameNumber(argv[2]) : 0;
    if (argc == 3 && gameNumber == 0) ShowUsage();
    std::string error;
    if (!ChooseGame(vx, gameNumber, error)) {
        std::fprintf(stderr, "vxreader: %s\n", error.c_str());
        ShowUsage();
    }
}

int ViewerMain(int argc, const char* const* argv, DisplayBackend* backend) {
    std::set_new_handler(OutOfMemory);
    Graphics graphics(backend);
    // With no display at all no graphics mode is entered, so no key is read; the tests' null
    // display with no keys stands in for the console (a key asked for would end the run).
    HeadlessDisplay noDisplay(HeadlessDisplay::Options{});
    Console& console = backend ? static_cast<Console&>(*backend) : noDisplay;
    auto vxHolder = std::make_unique<ViewerContext>(graphics, console);
    ViewerContext& vx = *vxHolder;
    graphics.SetFontDirectories(ProgramDataDirectories());
    bool inGraphicsMode = false;
    try {
        // 1. The command line.
        CheckCommandLine(vx, argc, argv);
        // 2-3. Mode 6 first, so an adapter offering both always gets it; else mode 8.
        if (!graphics.SetVideoMode(MODE_CGA_HIRES) && !graphics.SetVideoMode(MODE_HERCULES)) {
            PrintMonitorMessage();
            return 0;
        }
        inGraphicsMode = true;
        // 4-10.
        SetUpViewer(vx);
        // 11. Closing the window or using up the key script ends viewing like a confirmed exit.
        try {
            RunMainLoop(vx);
        } catch (const QuitRequest&) {
        }
        // 12-14.
        graphics.UnregisterFonts();
        inGraphicsMode = false;
        return graphics.SetVideoMode(MODE_START) ? 0 : 1;
    } catch (const ProgramExit& exit) {
        if (inGraphicsMode) {
            if (backend) backend->Present();
            graphics.SetVideoMode(MODE_START);
        }
        if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
        return exit.status;
    }
}

}  // namespace vx
