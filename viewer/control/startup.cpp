#include "viewer/control/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "chess/base/file_bytes.h"
#include "chess/pgn/pgn_file.h"
#include "chess/base/shown_text.h"
#include "platform/console/text_mode.h"
#include "platform/display/headless/headless_display.h"
#include "platform/gfx/display_backend.h"
#include "platform/gfx/graphics.h"
#include "platform/system/printable_name.h"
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
    vx.settingsFile = SettingsFilePath();
    ReadSettings(vx.settingsFile, vx.settings);
    ValidateSettings(vx.settingsFile, vx.settings);
    // Never written back: the file keeps the user's own pace.
    if (vx.runDelay > 0) vx.settings.autoDelay = vx.runDelay;
    AllocateEntryFields(vx.display);
    SelectFont(graphics);
    graphics.GetFontInfo(vx.display.charWidth, vx.display.charHeight);
}

[[noreturn]] void ShowUsage(int status) {
    std::fputs("\nINVALID COMMAND LINE ENTERED! \n\n", stdout);
    std::fputs("The correct format is:  VXREAD filename.ext\n", stdout);
    std::fputs("\n", stdout);
    std::fputs("Press any key to exit...", stdout);
    std::fflush(stdout);
    WaitForTextModeKey();
    throw ProgramExit{status, {}};
}

// --delay SECONDS: whole seconds, as the auto-play clock counts them, within the stored word.
int16_t ParseRunDelay(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long seconds = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || seconds < 1 || seconds > 32767)
        throw ProgramExit{2, std::string("vxreader: --delay takes whole seconds from 1 to 32767, not '") + text + "'"};
    return static_cast<int16_t>(seconds);
}

namespace {

// The usage text says only that the command line is wrong; the line before it says why.
[[noreturn]] void RefuseCommandLine(int status, const std::string& cause) {
    std::fprintf(stderr, "vxreader: %s\n", cause.c_str());
    ShowUsage(status);
}

}  // namespace

// [--delay SECONDS] then one file, or a PGN file and a game number it has; anything else gets
// the usage text, with status 2 for wrong use and 1 for a file or a game that is not there.
void CheckCommandLine(ViewerContext& vx, int argc, const char* const* argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--delay") == 0) {
        if (argc < 3) RefuseCommandLine(EXIT_WRONG_USE, "--delay needs a number of seconds");
        vx.runDelay = ParseRunDelay(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) RefuseCommandLine(EXIT_WRONG_USE, "no game file named");
    if (argc > 3) RefuseCommandLine(EXIT_WRONG_USE, "too many arguments: a file and at most a game number");
    vx.gameFileName = argv[1];
    const std::string shownName = PrintableName(vx.gameFileName);
    // A FIFO, a device or a directory is no game file: opening it could block or read forever.
    const std::string problem = FileReadProblem(vx.gameFileName);
    if (!problem.empty()) RefuseCommandLine(EXIT_NOT_THERE, shownName + ": " + problem);
    const int gameNumber = argc == 3 ? ParseGameNumber(argv[2]) : 0;
    if (argc == 3 && gameNumber == 0)
        RefuseCommandLine(EXIT_WRONG_USE, "'" + PrintableName(argv[2]) + "' is no game number (1, 2, ...)");
    if (argc == 3 && !LooksLikePgnFile(vx.gameFileName))
        RefuseCommandLine(EXIT_WRONG_USE, shownName + " is a game text file: game numbers are for PGN files");
    std::string error;
    if (!ChooseGame(vx, gameNumber, error)) RefuseCommandLine(EXIT_NOT_THERE, error);
    // A PGN game is shown as players read it; a game text file as it always was.
    vx.playerView = vx.gameNumber != 0;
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
        // The game is read once before the window opens, so the window is made with its title.
        LoadCurrentGame(vx);
        // 2-3. Mode 6 first, so an adapter offering both always gets it; else mode 8.
        if (!graphics.SetVideoMode(MODE_CGA_HIRES) && !graphics.SetVideoMode(MODE_HERCULES)) {
            const std::string cause = backend ? backend->OpenProblem() : "";
            // A terminal too small for anything has its own message: the monitor text would mislead.
            if (backend && backend->TooSmall()) {
                std::fprintf(stderr, "vxreader: %s\n", cause.c_str());
                return EXIT_NOT_THERE;
            }
            std::fprintf(stderr, "vxreader: %s\n", cause.empty() ? "no graphics mode to show the board in" : cause.c_str());
            PrintMonitorMessage();
            return EXIT_NOT_THERE;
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
