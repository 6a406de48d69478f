// vxcheck FILE...: replays each game file as the viewer steps through it, without a screen,
// and tells for every half-move whether it was played, refused (and why) or ended the game.
#include <cstdio>
#include <string>

#include "checker/checker_options.h"
#include "chess/play.h"
#include "chess/reader.h"

namespace {

// Characters outside printable ASCII would garble the report; they show as '?'.
void AppendPrintable(std::string& out, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
}

// The move text without its trailing blanks.
std::string SlotText(const vx::MoveText& text) {
    size_t length = vx::MoveText::Width();
    while (length > 0 && text[static_cast<int>(length) - 1] == ' ') --length;
    std::string out;
    AppendPrintable(out, text.c_str(), length);
    return out;
}

char FenLetter(vx::PieceCode code) {
    static const char white[] = " PRNBQK";
    if (code >= 1 && code <= 6) return white[code];
    if (code >= 11 && code <= 16) return static_cast<char>(white[code - 10] - 'A' + 'a');
    return '?';
}

// Piece placement of the Board, which is always kept as White sees it.
std::string Placement(const vx::Board& board) {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        if (row > 0) out += '/';
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            const vx::PieceCode code = board[row][col];
            if (code == vx::EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) out += static_cast<char>('0' + empty);
            empty = 0;
            out += FenLetter(code);
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
    }
    return out;
}

enum FileStatus { FILE_CLEAN = 0, FILE_REFUSED = 1, FILE_UNREADABLE = 2 };

// The start of the report's line for the current half-move: number, side and text.
void AppendStep(std::string& out, const vx::PositionState& p, const vx::GameRecord& game) {
    out += std::to_string(p.moveNumber);
    out += p.halfMoveSide == 0 ? 'w' : 'b';
    out += ' ';
    out += SlotText(vx::CurrentMoveText(p, game));
    out += ": ";
}

// Loads one file and steps through it to its end, appending the report to out.
FileStatus CheckFile(vx::GameRecord& game, const std::string& name, std::string& out) {
    out += "== ";
    AppendPrintable(out, name.data(), name.size());
    out += '\n';
    // Only a regular file holds a game: a directory, FIFO or device counts as a file not opened.
    if (vx::LoadGame(game, name) != 0) {
        out += "cannot open\n";
        return FILE_UNREADABLE;
    }
    vx::PositionState p;
    FileStatus status = FILE_CLEAN;
    for (;;) {
        const vx::StepReport report = vx::StepForward(p, game);
        if (report.outcome == vx::StepOutcome::NOTHING || report.outcome == vx::StepOutcome::END_OF_LIST) break;
        AppendStep(out, p, game);
        if (report.outcome == vx::StepOutcome::RESULT_WORD) {
            out += "end\n";
            break;
        }
        if (report.outcome == vx::StepOutcome::REFUSED) {
            status = FILE_REFUSED;
            out += "refused ";
            out += vx::MessageTable[report.result.verdict.refusal];
            out += '\n';
        } else {
            out += "played\n";
        }
    }
    out += "final ";
    out += Placement(p.board);
    out += '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = vx::AnswerCheckerOptions(argc, argv)) return *status;
    if (argc < 2) {
        std::fputs("usage: vxcheck FILE...\n", stdout);
        return 2;
    }
    vx::GameRecord game;
    int exitStatus = 0;
    // One buffer for the whole report, written once.
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const FileStatus status = CheckFile(game, argv[i], out);
        if (status == FILE_UNREADABLE)
            exitStatus = 2;
        else if (status == FILE_REFUSED && exitStatus == 0)
            exitStatus = 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return exitStatus;
}
