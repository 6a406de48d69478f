// vxcheck FILE...: replays each game file as the viewer steps through it, without a screen,
// and tells for every half-move whether it was played, refused (and why) or ended the game.
#include <cstdio>
#include <filesystem>
#include <string>

#include "checker/checker_options.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/instant_console.h"
#include "platform/keys.h"
#include "viewer/context.h"
#include "viewer/engine/engine.h"
#include "viewer/gamefile/reader.h"

namespace {

using vx::InstantConsole;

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

// Piece placement of the Board, which the checker always keeps in the normal view.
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

// Loads one file and steps through it to its end, appending the report to out.
FileStatus CheckFile(vx::ViewerContext& vx, const std::string& name, std::string& out) {
    out += "== ";
    out += name;
    out += '\n';
    // A directory opens on some systems but holds no game: it counts as a file not opened.
    std::error_code error;
    if (std::filesystem::is_directory(name, error) || vx::LoadGame(vx.game, name) != 0) {
        out += "cannot open\n";
        return FILE_UNREADABLE;
    }
    vx::ResetPositionState(vx);
    vx::PositionState& p = vx.position;
    FileStatus status = FILE_CLEAN;
    for (;;) {
        const int16_t side = p.halfMoveSide, move = p.moveNumber;
        vx.lastMessage = vx::MSG_NONE;
        vx::StepForward(vx);
        if (p.halfMoveSide == side && p.moveNumber == move) break;  // end of the move list

        out += std::to_string(p.moveNumber);
        out += p.halfMoveSide == 0 ? 'w' : 'b';
        out += ' ';
        out += SlotText(vx::CurrentMoveText(vx));
        out += ": ";
        if (p.gameEnded == 1) {
            out += "end\n";
            break;
        }
        if (p.refusedHalfMoves[p.moveNumber - 1][p.halfMoveSide] == 1) {
            status = FILE_REFUSED;
            out += "refused ";
            if (vx.lastMessage >= 0) out += vx::MessageTable[vx.lastMessage];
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
    InstantConsole console;
    vx::Graphics graphics(nullptr);  // no mode: every drawing operation clips to nothing
    vx::ViewerContext vx(graphics, console);

    int exitStatus = 0;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        out.clear();
        const FileStatus status = CheckFile(vx, argv[i], out);
        std::fwrite(out.data(), 1, out.size(), stdout);
        if (status == FILE_UNREADABLE)
            exitStatus = 2;
        else if (status == FILE_REFUSED && exitStatus == 0)
            exitStatus = 1;
    }
    std::fflush(stdout);
    return exitStatus;
}
