#pragma once
// A whole game as an animated GIF of the viewer's screen, with no window and no key read.
#include <string>

namespace vx {

struct GifExportRequest {
    std::string outputFile;
    std::string gameFile;
    int gameNumber = 0;            // of a PGN file; 0 for a game text file
    int delayCentiseconds = 100;   // how long each half-move's frame stands
};

// The start screen, then one frame a half-move as the Down arrow shows it (a refused
// half-move with its message box open). False with the reason in `error` on failure.
bool ExportGameGif(const GifExportRequest& request, std::string& error);

// Whether the output may be written: not a name game files carry (.GAM, .pgn in any case),
// not the game file itself, and not an existing file other than a GIF (or an empty one);
// the reason in `error` when not. A symlink at the name is replaced, never written through.
bool CheckGifOutput(const GifExportRequest& request, std::string& error);

// Whole times each row is shown so a pixel of this mode keeps the shape it had on a 4:3
// monitor, keeping the width as it is: the factor nearest that shape.
int GifRowRepeat(int width, int height);

}  // namespace vx
