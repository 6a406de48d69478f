// FEN and EPD: each wrong field is named, every field written is read back the same, and every
// position the sample, generated and legal games reach survives the round trip.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "chess/rules/fen.h"
#include "chess/replay/play.h"
#include "chess/replay/reader.h"
#include "tests/support/position_access.h"

namespace vx {
namespace {

// Serves both as input to ReadFen and as the exact text expected from WriteFen, so it has to stay
// in the written form: single spaces, castling as KQkq, a dash for no en passant square and both
// counters present.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Fen, ReadsTheStartPosition) {
    ChessPosition p;
    // A FenError converts to true when something went wrong, so ASSERT_FALSE here means the text
    // was accepted.
    ASSERT_FALSE(ReadFen(START, p));
    EXPECT_EQ(p.board, initialPosition);
    EXPECT_EQ(p.side, Color::WHITE);
    // A column of -1 means that no en passant capture is on offer.
    EXPECT_EQ(p.enPassantCol, -1);
    EXPECT_EQ(p.halfMoveClock, 0);
    EXPECT_EQ(p.fullMoveNumber, 1);
    EXPECT_EQ(WriteFen(p), START);
}

TEST(Fen, WritesWhatItReads) {
    // These texts must already be in the form WriteFen produces, since they are compared whole.
    // The two en passant squares are therefore ones a pawn can really use: White's e5 pawn takes
    // on f6, Black's e4 pawn takes on d3. The empty board shows that ReadFen does not insist on
    // kings being present.
    const char* fens[] = {
        START,
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 37 120",
        "8/8/8/8/8/8/8/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        ChessPosition p;
        const FenError error = ReadFen(fen, p);
        EXPECT_FALSE(error) << fen << ": " << error.Message();
        EXPECT_EQ(WriteFen(p), fen);
    }
}

TEST(Fen, ReadsTheOtherSpellingsOfCastlingAndShortTexts) {
    struct Case {
        const char* text;
        const char* written;
    };
    // Whatever order or spelling is read, the rights come out in the order KQkq. In "Ah" the
    // capital A is White's a-file rook and the small h is Black's h-file rook, which gives "Qk".
    // Counters left off read as 0 and 1, and extra spaces or a final line break are ignored.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},  // Shredder
        {"r3k2r/8/8/8/8/8/8/R3K2R w qKkQ - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},  // any order
        {"r3k2r/8/8/8/8/8/8/R3K2R w Ah - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1"},
        {"  4k3/8/8/8/8/8/8/4K3   b  -  -  ", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},  // counters left off
        {"4k3/8/8/8/8/8/8/4K3 w - - 12 40\n", "4k3/8/8/8/8/8/8/4K3 w - - 12 40"},
    };
    for (const Case& c : cases) {
        ChessPosition p;
        const FenError error = ReadFen(c.text, p);
        EXPECT_FALSE(error) << c.text << ": " << error.Message();
        EXPECT_EQ(WriteFen(p), c.written) << c.text;
    }
}

TEST(Fen, WritesTheEnPassantSquareOnlyWhereAPawnCanTake) {
    struct Case {
        const char* text;
        const char* written;
    };
    // In the first case Black's pawns all stand on rank 7, so none reaches e3. In the last, b5xc6
    // would take both the b5 and the c5 pawn off the fifth rank, opening the line from the rook on
    // h5 to the king on a5, so the capture is illegal and the square is written as a dash.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
         "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3"},
        // The pawn that could take is pinned against its king.
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 1", "8/8/8/KPp4r/8/8/8/7k w - - 0 1"},
    };
    for (const Case& c : cases) {
        ChessPosition p;
        ASSERT_FALSE(ReadFen(c.text, p)) << c.text;
        // Reading keeps the square as given even when no capture is possible; it is WriteFen that
        // leaves it out.
        EXPECT_NE(p.enPassantCol, -1) << c.text;
        EXPECT_EQ(WriteFen(p), c.written) << c.text;
    }
}

TEST(Fen, NamesTheFieldThatIsWrong) {
    struct Case {
        const char* text;
        FenField field;
    };
    // Mostly one fault per text, placed so that the fields before it are sound. Some limits are
    // easy to miss: "44" fills eight squares but two digits in a row are refused, the clock may be
    // 0 while the move number may not, and 99999999999 must be refused instead of wrapping round a
    // 32-bit integer. A clock without a move number is an error, although leaving off both is
    // allowed.
    const Case cases[] = {
        {"", FenField::PLACEMENT},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", FenField::PLACEMENT},       // seven ranks
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w - - 0 1", FenField::PLACEMENT},  // nine
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenField::PLACEMENT},  // seven squares
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenField::PLACEMENT},
        {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenField::PLACEMENT},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FenField::PLACEMENT},
        {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", FenField::PLACEMENT},  // a pawn on rank 1
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", FenField::PLACEMENT},  // two white kings
        {"4k3/8/8/8/8/8/8/4K3", FenField::SIDE},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", FenField::SIDE},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", FenField::SIDE},
        {"4k3/8/8/8/8/8/8/4K3 w", FenField::CASTLING},
        {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", FenField::CASTLING},              // no rook on h1
        {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", FenField::CASTLING},         // twice
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqz - 0 1", FenField::CASTLING},
        {"r3k2r/8/8/8/8/8/8/RR2K2R w C - 0 1", FenField::CASTLING},         // no rook on that file
        {"r3k2r/8/8/8/8/8/8/R2K4 w K - 0 1", FenField::CASTLING},           // no rook right of the king
        {"r3k2r/8/8/8/8/8/8/R2K3R w E - 0 1", FenField::CASTLING},          // no rook on e1 either
        {"r3k2r/8/8/8/4K3/8/8/R6R w K - 0 1", FenField::CASTLING},          // the king off its home row
        {"1r2k1r1/8/8/8/8/8/8/4K3 w - - 0 1 x", FenField::EXTRA},
        {"4k3/8/8/8/8/8/8/4K3 w -", FenField::EN_PASSANT},
        {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", FenField::EN_PASSANT},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", FenField::EN_PASSANT},  // wrong rank for the side
        {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", FenField::EN_PASSANT},  // no pawn passed over it
        {"4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1", FenField::EN_PASSANT},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 1", FenField::HALF_MOVE_CLOCK},
        {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", FenField::HALF_MOVE_CLOCK},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 1", FenField::HALF_MOVE_CLOCK},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0", FenField::FULL_MOVE_NUMBER},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", FenField::FULL_MOVE_NUMBER},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1x", FenField::FULL_MOVE_NUMBER},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 more", FenField::EXTRA},
    };
    for (const Case& c : cases) {
        ChessPosition p;
        const FenError error = ReadFen(c.text, p);
        EXPECT_EQ(error.field, c.field) << "\"" << c.text << "\" gave " << error.Message();
        EXPECT_FALSE(error.why.empty()) << c.text;
        // Finding the name at position 0 with rfind is a prefix test, so the message must begin
        // with the field's name.
        EXPECT_EQ(error.Message().rfind(FenFieldName(c.field), 0), 0u) << error.Message();
    }
}

// Chess960 castling fields: X-FEN's K and Q name the outermost rook of the wing, Shredder-FEN
// names files; each reads to the rook files it means and is written back as X-FEN does.
TEST(Fen, ReadsChess960CastlingAsXFenAndShredderFenWriteIt) {
    // Both tables are indexed by side, White first, then by wing, king side first. Columns count
    // from 0 on the a-file: in BQNBRKRN the rooks stand on e and g, which gives {6, 4}. With rooks
    // on f1 and h1 a plain K would mean the h1 rook, so the right for f1 has to be written as F,
    // and the position counts as Chess960 although the king is on e1.
    struct Case {
        const char* text;
        std::array<std::array<bool, 2>, 2> rights;
        std::array<std::array<int8_t, 2>, 2> rookCols;
        bool chess960;
        const char* castlingWritten;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {{{true, true}, {true, true}}}, {{{7, 0}, {7, 0}}}, false, "KQkq"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", {{{true, true}, {true, true}}}, {{{7, 0}, {7, 0}}}, false, "KQkq"},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1", {{{true, true}, {true, true}}}, {{{6, 4}, {6, 4}}}, true, "KQkq"},
        {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1", {{{true, true}, {true, true}}}, {{{6, 4}, {6, 4}}}, true, "KQkq"},
        {"rk5r/8/8/8/8/8/8/RK5R b Kq - 3 20", {{{true, false}, {false, true}}}, {{{7, 0}, {7, 0}}}, true, "Kq"},
        // An inner rook named by its file; the outer one would be K.
        {"4k3/8/8/8/8/8/8/4KR1R w F - 0 1", {{{true, false}, {false, false}}}, {{{5, 0}, {7, 0}}}, true, "F"},
        {"4k3/8/8/8/8/8/8/R2K3R w KA - 0 1", {{{true, true}, {false, false}}}, {{{7, 0}, {7, 0}}}, true, "KQ"},
    };
    for (const Case& c : cases) {
        ChessPosition p;
        const FenError error = ReadFen(c.text, p);
        ASSERT_FALSE(error) << c.text << ": " << error.Message();
        EXPECT_EQ(p.castling, c.rights) << c.text;
        // Only wings that hold a right are compared. The column beside a missing right is a filler
        // in the table, such as Black's {7, 0} in the case with rooks on f1 and h1.
        for (int side = 0; side < 2; ++side)
            for (int wing = 0; wing < 2; ++wing)
                if (c.rights[side][wing]) {
                    EXPECT_EQ(p.castlingRookCol[side][wing], c.rookCols[side][wing]) << c.text;
                }
        EXPECT_EQ(p.chess960, c.chess960) << c.text;
        const std::string written = WriteFen(p);
        // The spaces on both sides make this match the whole castling field, so an expected "K"
        // can't be found inside "KQ".
        EXPECT_NE(written.find(std::string(" ") + c.castlingWritten + " "), std::string::npos) << written;
    }
}

TEST(Epd, ReadsOperationsAndWritesThemBack) {
    ChessPosition p;
    std::vector<EpdOperation> operations;
    const char* text = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"Ruy Lopez, 3.Bb5\"; "
                       "hmvc 2; fmvn 3;";
    const FenError error = ReadEpd(text, p, operations);
    ASSERT_FALSE(error) << error.Message();
    // The quotes around an operand are dropped on reading, while its spaces and comma are kept;
    // WriteEpd has to put the quotes back for the text comparison below to hold.
    const std::vector<EpdOperation> expected = {
        {"bm", {"Bb5"}}, {"id", {"Ruy Lopez, 3.Bb5"}}, {"hmvc", {"2"}}, {"fmvn", {"3"}}};
    EXPECT_EQ(operations, expected);
    EXPECT_EQ(p.halfMoveClock, 2);
    EXPECT_EQ(p.fullMoveNumber, 3);
    EXPECT_EQ(WriteEpd(p, operations), text);
    // EPD has no counter fields of its own, so the 2 and 3 at the end here come from the hmvc and
    // fmvn operations.
    EXPECT_EQ(WriteFen(p), "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");

    // A bad operand of hmvc or fmvn is reported under the counter it would set, while broken
    // operation syntax is reported as EXTRA.
    const struct {
        const char* text;
        FenField field;
    } wrong[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - bm Kd1", FenField::EXTRA},       // no ';'
        {"4k3/8/8/8/8/8/8/4K3 w - - id \"open;", FenField::EXTRA},  // quote left open
        {"4k3/8/8/8/8/8/8/4K3 w - - hmvc x;", FenField::HALF_MOVE_CLOCK},
        {"4k3/8/8/8/8/8/8/4K3 w - - fmvn 0;", FenField::FULL_MOVE_NUMBER},
        {"4k3/8/8/8/8/8/8/4K3 w - e6 bm Kd1;", FenField::EN_PASSANT},
    };
    for (const auto& c : wrong) EXPECT_EQ(ReadEpd(c.text, p, operations).field, c.field) << c.text;
    // The four position fields alone are a valid EPD. The vector is the one used for the earlier
    // reads, so this also checks that a read without operations empties it.
    ASSERT_FALSE(ReadEpd("4k3/8/8/8/8/8/8/4K3 b - -", p, operations));
    EXPECT_TRUE(operations.empty());
}

// The full-rules position after a replayed half-move: the rules' own move when they know it,
// else the replay's board with the castling rights its pieces still allow.
ChessPosition FollowReplay(const ChessPosition& before, const PositionState& replay, const BoardChange& change) {
    MoveList legal;
    GenerateLegalMoves(before, legal);
    for (int i = 0; i < legal.count; ++i) {
        const Move& m = legal.moves[i];
        if (m.from != change.move.from || m.to != change.move.to) continue;
        // Promotions to different pieces share the same from and to squares, so the piece now
        // standing on the target square of the replay's board decides which one was played.
        if (m.promotion != PieceType::NONE && CodeOf(before.side, m.promotion) != replay.board()[m.to.row][m.to.col])
            continue;
        ChessPosition after = before;
        MakeMove(after, m);
        // The whole board is compared, not just the two squares, so the castling rook and a pawn
        // taken en passant must agree as well. If they differ, the search goes on and may end in
        // the fallback below.
        if (after.board == replay.board()) return after;
    }
    // Reached when no legal move gives the replay's board, since the replay can play moves the
    // full rules refuse.
    ChessPosition after;
    after.board = replay.board();
    after.side = ~before.side;
    for (const Color colour : {Color::WHITE, Color::BLACK}) {
        // Row 0 is rank 8 and row 7 is rank 1; columns 0, 4 and 7 are the a, e and h files. A
        // right is given only with king and rook on these squares, because ReadFen refuses a
        // castling letter that has no rook to match.
        const int row = colour == Color::WHITE ? 7 : 0;
        const PieceCode rook = CodeOf(colour, PieceType::ROOK);
        const bool king = replay.board()[row][4] == CodeOf(colour, PieceType::KING);
        after.castling[IndexOf(colour)] = {king && replay.board()[row][7] == rook, king && replay.board()[row][0] == rook};
    }
    // The move number goes up only after Black's half-move: 12 stays 12 after White moves and
    // becomes 13 after Black's reply.
    after.fullMoveNumber = before.fullMoveNumber + (before.side == Color::BLACK ? 1 : 0);
    return after;
}

TEST(Fen, EveryPositionOfTheGameFilesSurvivesTheRoundTrip) {
    std::vector<std::string> files;
    for (const char* dir : {"/games", "/tests/data/generated", "/tests/data/legal"}) {
        // With an error_code a folder that can't be opened yields no entries instead of throwing;
        // the file count checked below then catches missing data.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VX_SOURCE_DIR) + dir, error))
            if (entry.path().extension() == ".GAM") files.push_back(entry.path().string());
    }
    ASSERT_GT(files.size(), 800u);
    int positions = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        GameRecord game;
        ASSERT_NE(LoadGame(game, file), -1);
        PositionState replay;
        // Carried along beside the replay: each played half-move turns the position before it into
        // the one after it.
        ChessPosition position;
        // The bound ends the loop even for a game whose replay never reports its end.
        for (int step = 0; step < 2 * MAX_HALF_MOVE_TABLE + 2 && !replay.gameEnded(); ++step) {
            const StepReport report = StepForward(replay, game);
            // A step that played nothing has no change to follow, so the position stays as it was.
            if (report.outcome != StepOutcome::PLAYED) continue;
            position = FollowReplay(position, replay, report.result.change);
            const std::string fen = WriteFen(position);
            ChessPosition read;
            const FenError error = ReadFen(fen, read);
            ASSERT_FALSE(error) << fen << ": " << error.Message();
            ASSERT_EQ(read.board, position.board) << fen;
            ASSERT_EQ(read.side, position.side) << fen;
            ASSERT_EQ(read.castling, position.castling) << fen;
            // WriteFen omits a square no pawn can use, so the column is expected back only when
            // the capture is possible, and -1 otherwise.
            ASSERT_EQ(read.enPassantCol, CanTakeEnPassant(position) ? position.enPassantCol : -1) << fen;
            ASSERT_EQ(read.halfMoveClock, position.halfMoveClock) << fen;
            ASSERT_EQ(read.fullMoveNumber, position.fullMoveNumber) << fen;
            ASSERT_EQ(WriteFen(read), fen);
            ++positions;
        }
    }
    // Guards against a pass that proves nothing, for instance when files load but hardly any
    // half-moves are played.
    EXPECT_GT(positions, 20000);
}

}  // namespace
}  // namespace vx
