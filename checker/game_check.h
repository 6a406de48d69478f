#pragma once
// One game checked: replayed as the viewer's Down arrow steps through it, with everything any
// of the report's forms needs. Games are checked on any thread, each with its own record.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chess/replay/game_record.h"
#include "chess/pgn/pgn_game.h"

namespace vx {

enum FileStatus { FILE_CLEAN = 0, FILE_REFUSED = 1, FILE_UNREADABLE = 2 };

struct Refusal {
    int moveNumber = 0, side = 0;  // side 0 White
    std::string text, message;
    int line = 0, column = 0;
};

struct GameOutcome {
    std::string name;      // the file as named on the command line (or as --name says)
    int number = 0;        // the game's number in a PGN file; 0 for a game text file
    size_t offset = 0;     // where the game's text begins in the (decompressed) input
    enum class Kind { CHECKED, NOT_SHOWN, FILE_PROBLEM } kind = Kind::CHECKED;
    std::string problem;   // for NOT_SHOWN and FILE_PROBLEM: what the report says instead; for a
                           // checked game what made the rest of its text unreadable, if anything
    FileStatus status = FILE_CLEAN;
    int played = 0, refused = 0;
    std::optional<Refusal> firstRefusal;
    std::string fen;                 // the final position
    std::vector<PgnTag> tags;        // a PGN game's tags, as written
    std::string lines;               // the half-move lines and "final", when asked for
    std::string refusedLines;        // the refused half-moves' lines alone, when asked for
    std::string errors;              // FILE:LINE:COLUMN lines for standard error
};

struct CheckRequest {
    std::string name;
    int number = 0;
    size_t offset = 0;
    bool pgn = false;
    std::string text;      // a whole game text file, or one PGN game's text
    std::string gameTextFile;  // else a game text file to read here, in fixed blocks
    PgnPlace place;        // where a PGN game's text begins in its file
    bool wantLines = true;     // the per-half-move report
    bool wantRefusedLines = false;
    bool wantTags = false;
};

// Reads, replays and reports one game; `record` is the caller's scratch space.
GameOutcome CheckOneGame(const CheckRequest& request, GameRecord& record);

// A file that gave no games to check: it can't be opened, can't be read or is not PGN. The
// report says `problem`; standard error gets `why` when there is one.
GameOutcome FileProblem(const std::string& name, const std::string& problem, const std::string& why);

// Characters outside printable ASCII would garble the report; they show as '?'.
void AppendPrintable(std::string& out, const std::string& text);

}  // namespace vx
