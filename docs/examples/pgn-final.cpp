// pgn-final FILE.pgn: one line a game, "N PLIES FEN": the game's number in the file, the
// half-moves of its main line that were played, and the position after them as FEN.
// Built against an installed chess core: find_package(VxChess) and vx::chess, or
// pkg-config vxchess.
#include <cstdio>
#include <string>

#include <vx/chess/rules/fen.h>
#include <vx/chess/pgn/pgn_record.h>
#include <vx/chess/version.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pgn-final FILE.pgn (vxchess %s)\n", VX_CHESS_VERSION);
        return 2;
    }
    vx::PgnFile file;
    std::string error;
    if (!file.Open(argv[1], error)) {
        std::fprintf(stderr, "pgn-final: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The record is large: one for the whole run, as the viewer keeps one.
    static vx::GameRecord record;
    vx::PgnLoadResult result;
    for (int n = 1; vx::LoadPgnGame(file, n, record, result); ++n) {
        // A set-up game is played from its FEN; one not shown (another variant) stays at the start.
        const vx::ChessPosition& position = result.finalPosition;
        std::printf("%d %zu %s\n", n, result.moves.size(), vx::WriteFen(position).c_str());
    }
    return 0;
}
