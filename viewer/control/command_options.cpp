/*
 * Answers the command lines that end with an exit status instead of a replay. The information
 * options are tried first, then --gif, whose arguments are read from left to right into one
 * request and handed to the exporter. Wrong use of --gif gives 2, a failed export 1 and a written
 * file 0, with messages on stderr. An empty result tells the caller that neither applied and that
 * the arguments are still its own to read.
 */
#include "viewer/control/command_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chess/base/shown_text.h"
#include "platform/system/program_info.h"
#include "viewer/control/gif_export.h"

namespace vx {

namespace {

// The --gif form is spelled out again in GIF_USAGE, so a change to its arguments has to be made in
// both texts.
constexpr const char* VIEWER_HELP =
    "Usage: vxreader [--delay SECONDS] FILE [N]\n"
    "                          replay a game text file, or game N of a PGN file\n"
    "                          (by default its first); --delay sets the auto-play\n"
    "                          pace for this run\n"
    "       vxreader --gif OUT.gif [--delay SECONDS] FILE [N]\n"
    "                          write the game as an animated GIF, a frame a move\n"
    "       vxreader --help | --version\n"
    "\n"
    "Keys:  Down, Right, PgDn   next half-move\n"
    "       Up, Left, PgUp      previous half-move\n"
    "       Home, End     start the game again, go to its last half-move\n"
    "       Alt+G         go to a move number\n"
    "       SPACE         mark or unmark the current move\n"
    "       Alt+J, Alt+X  jump to the next mark, clear all marks\n"
    "       Alt+N, Alt+P  next, previous game of a PGN file\n"
    "       F1 help   F2 turn the board   F3 auto-play on or off\n"
    "       ESC end (Y to confirm)\n"
    "       F4            player's view (SAN, names, opening) or the classic one\n"
    "       F5            a PGN file's games (a number and Enter opens one)\n"
    "\n"
    "Environment: VX_DISPLAY (sdl, terminal, headless)\n"
    "             VX_ADAPTER (both, cga, hercules, none)\n"
    "             VX_TERMINAL (auto, text, ascii, sixel, kitty, quadrants, braille)\n"
    "             NO_COLOR (a board without colours)\n"
    "See vxreader(1).\n";

constexpr const char* GIF_USAGE =
    "usage: vxreader --gif OUT.gif [--delay SECONDS] FILE [N]\n";

// A delay a GIF can hold: from 0.01 s up to about 10 minutes, in hundredths.
std::optional<int> DelayCentiseconds(const char* text) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // Text without a number leaves end at its start, and "2s" leaves it at the 's'; both are
    // refused. The range test is negated as a whole so that "nan", which strtod accepts, fails it
    // too.
    if (end == text || *end != '\0' || !(seconds >= 0.01 && seconds <= 655.35)) return std::nullopt;
    // Adding a half rounds to the nearest hundredth: 0.29 * 100 comes out just under 29 in a
    // double and would be cut to 28.
    return static_cast<int>(seconds * 100 + 0.5);
}

// vxreader --gif OUT [--delay SECONDS] FILE [N]: writes the animation; 2 on wrong use.
int RunGifOption(int argc, const char* const* argv) {
    if (argc < 4) {
        std::fputs(GIF_USAGE, stderr);
        return 2;
    }
    GifExportRequest request;
    request.outputFile = argv[2];
    int i = 3;
    if (i + 1 < argc && std::strcmp(argv[i], "--delay") == 0) {
        const auto delay = DelayCentiseconds(argv[i + 1]);
        if (!delay) {
            std::fprintf(stderr, "vxreader: --delay takes seconds from 0.01 to 655.35, not '%s'\n",
                         QuotedToken(argv[i + 1]).c_str());
            return 2;
        }
        request.delayCentiseconds = *delay;
        i += 2;
    }
    // For "vxreader --gif o.gif --delay 2 g.pgn 3", argc is 7 and i is now 5, so two are left: the
    // file and the game number.
    const int left = argc - i;
    if (left < 1 || left > 2) {
        std::fputs(GIF_USAGE, stderr);
        return 2;
    }
    request.gameFile = argv[i];
    if (left == 2) {
        char* end = nullptr;
        const long n = std::strtol(argv[i + 1], &end, 10);
        // strtol clamps a number too large for a long, so the upper limit refuses that as well and
        // the cast to int below loses nothing.
        if (end == argv[i + 1] || *end != '\0' || n < 1 || n > 1000000) {
            std::fputs(GIF_USAGE, stderr);
            return 2;
        }
        request.gameNumber = static_cast<int>(n);
    }
    std::string error;
    if (!ExportGameGif(request, error)) {
        std::fprintf(stderr, "vxreader: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

std::optional<int> RunViewerOptions(int argc, const char* const* argv) {
    if (const auto status = AnswerInfoOption(argc, argv, {"vxreader", VIEWER_HELP})) return status;
    if (argc >= 2 && std::strcmp(argv[1], "--gif") == 0) return RunGifOption(argc, argv);
    return std::nullopt;
}

}  // namespace vx
