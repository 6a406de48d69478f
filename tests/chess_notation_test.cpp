// Short notation turned into from-to form: single half-moves on set positions, small games,
// and whole generated games checked against their from-to form and final position.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gamefile_dump.h"
#include "tests/gamefile_fen.h"
#include "tests/support/run_program.h"
#include "chess/replay/notation.h"
#include "chess/replay/reader.h"

namespace vx {
namespace {

using test::BoardFromFen;

// Only the placement field of a FEN string, rank 8 first and White in capitals. Side to move and
// castling are not part of it, so a case gives the side separately.
const char* INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// One half-move and what must come of it. The name also becomes the test's name with other
// characters turned into underscores, so two names that differ only in punctuation would collide.
struct DecodeCase {
    const char* name;
    const char* position;
    // 0 takes White's slot and promotion letter, 1 takes Black's.
    int16_t side;
    const char* text;
    // A blank stands for no letter written. The letter's case does not choose the colour: 'r' with
    // side 0 must give a white rook.
    char promotion;
    int16_t result;
    // Five characters padded with blanks, so "Nf3" that finds no origin is expected back as "Nf3
    // ". Unless the result is DECODED_MOVE, this is the original text.
    const char* decoded;  // the text the slot holds afterwards
    // A decoded move can also leave the board as it was: with no pawn on the e-file, exd5 decodes
    // to "e0xd5" and no piece moves.
    const char* after;    // the working board afterwards; nullptr: unchanged
};

// Clearing first matters for short texts: the characters after "e2" must be blanks, as the
// expected "e2   " shows. Text beyond five characters is cut off, since the slot holds no more.
void SetText(MoveText& slot, const char* text) {
    slot.Clear();
    for (int i = 0; text[i] != '\0' && i < 5; ++i) slot[i] = text[i];
}

// The cases fix which origin wins when several pieces fit. For White's exd5 with pawns on e4 and
// e6, the square behind d5 is on rank 4, so e4 is taken. With a pawn on e6 alone, the file is
// searched from rank 8 down and gives e6. With none the rank is 0. In the en passant cases no
// earlier move is on record: a pawn capture onto an empty square is enough to remove the pawn
// beside it. A changed order of search shows up here as another origin.
const DecodeCase DECODE_CASES[] = {
    {"pawn one step", "8/8/8/8/8/4P3/8/8", 0, "e4", ' ', DECODED_MOVE, "e3-e4", "8/8/8/8/4P3/8/8/8"},
    {"pawn two steps", INITIAL, 0, "e4", ' ', DECODED_MOVE, "e2-e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
    {"black pawn two steps", INITIAL, 1, "d5", ' ', DECODED_MOVE, "d7-d5", "rnbqkbnr/ppp1pppp/8/3p4/8/8/PPPPPPPP/RNBQKBNR"},
    {"pawn with no square behind", "8/8/8/8/8/8/8/8", 0, "e2", ' ', DECODED_NO_ORIGIN, "e2   ", nullptr},
    {"from-to text in a short game", INITIAL, 0, "e2-e4", ' ', DECODED_MOVE, "e2-e4",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
    {"doubled pawns: the one behind captures", "8/8/4P3/3p4/4P3/8/8/8", 0, "exd5", ' ', DECODED_MOVE, "e4xd5",
     "8/8/4P3/3P4/8/8/8/8"},
    {"black doubled pawns: the one behind captures", "8/8/3p4/8/3p4/4P3/8/8", 1, "dxe3", ' ', DECODED_MOVE, "d4xe3",
     "8/8/3p4/8/8/4p3/8/8"},
    {"from-to capture in a short game", "8/8/4P3/3p4/4P3/8/8/8", 0, "e4xd5", ' ', DECODED_MOVE, "e4xd5",
     "8/8/4P3/3P4/8/8/8/8"},
    {"pawn not behind: the file from rank 8 down", "8/8/4P3/3p4/8/8/8/8", 0, "exd5", ' ', DECODED_MOVE, "e6xd5",
     "8/8/8/3P4/8/8/8/8"},
    {"no pawn on the origin file gives rank 0", "8/8/8/3p4/8/8/8/8", 0, "exd5", ' ', DECODED_MOVE, "e0xd5", nullptr},
    {"knight order picks the first of two", "8/8/8/8/8/5N2/8/1N6", 0, "Nd2", ' ', DECODED_MOVE, "b1-d2",
     "8/8/8/8/8/5N2/3N4/8"},
    {"knight with its file", "8/8/8/8/8/5N2/8/1N6", 0, "Nfd2", ' ', DECODED_MOVE, "f3-d2", "8/8/8/8/8/8/3N4/1N6"},
    {"knight capture with its file", "8/8/8/8/8/5N2/3p4/1N6", 0, "Nfxd2", ' ', DECODED_MOVE, "f3xd2",
     "8/8/8/8/8/8/3N4/1N6"},
    {"rook file hint takes the rook that reaches", "R7/8/8/8/8/8/8/R4R2", 0, "Rae1", ' ', DECODED_MOVE, "a1-e1",
     "R7/8/8/8/8/8/8/4RR2"},
    {"file hint with no reaching piece falls back to the file", "R7/8/8/8/8/8/8/8", 0, "Rae1", ' ', DECODED_MOVE,
     "a8-e1", "8/8/8/8/8/8/8/4R3"},
    {"rank hint", "8/8/8/8/8/1N6/8/1N6", 0, "N1d2", ' ', DECODED_MOVE, "b1-d2", "8/8/8/8/8/1N6/3N4/8"},
    {"rank hint, other rank", "8/8/8/8/8/1N6/8/1N6", 0, "N3d2", ' ', DECODED_MOVE, "b3-d2", "8/8/8/8/8/8/3N4/1N6"},
    {"rank hint with a capture", "4r3/8/8/8/8/8/8/4R3", 0, "R1xe8", ' ', DECODED_MOVE, "e1xe8", "4R3/8/8/8/8/8/8/8"},
    {"rank hint finding nothing", "8/8/8/8/8/1N6/8/1N6", 0, "N5d2", ' ', DECODED_NO_ORIGIN, "N5d2 ", nullptr},
    {"hint that is neither file nor rank", "8/8/8/8/8/1N6/8/1N6", 0, "N-d2", ' ', DECODED_NO_ORIGIN, "N-d2 ", nullptr},
    {"diagonal ends at the first piece", "8/6B1/5P2/8/8/8/1B6/8", 0, "Bd4", ' ', DECODED_MOVE, "b2-d4",
     "8/6B1/5P2/8/3B4/8/8/8"},
    {"straight line ends at the first piece", "8/8/8/8/3R4/8/3P4/3R4", 0, "Rd3", ' ', DECODED_MOVE, "d4-d3",
     "8/8/8/8/8/3R4/3P4/3R4"},
    {"queen on a straight line before a diagonal", "8/8/8/8/8/8/1Q6/3Q4", 0, "Qd4", ' ', DECODED_MOVE, "d1-d4",
     "8/8/8/8/3Q4/8/1Q6/8"},
    {"queen on a diagonal", "8/8/8/8/8/8/8/Q7", 0, "Qd4", ' ', DECODED_MOVE, "a1-d4", "8/8/8/8/3Q4/8/8/8"},
    {"king at any distance", "8/8/8/8/8/8/8/K7", 0, "Kd4", ' ', DECODED_MOVE, "a1-d4", "8/8/8/8/3K4/8/8/8"},
    {"the other side's king is not taken", "8/8/8/8/8/8/8/K7", 1, "Kd4", ' ', DECODED_NO_ORIGIN, "Kd4  ", nullptr},
    // A piece whose move would leave its own king attacked is passed over.
    {"pinned knight earlier in the order: the other one", "1n2k3/4n3/8/4Q3/8/8/8/4K3", 1, "Nc6", ' ', DECODED_MOVE,
     "b8-c6", "4k3/4n3/2n5/4Q3/8/8/8/4K3"},
    {"lower rook pinned on a diagonal: the upper one", "k7/5R2/8/8/8/6b1/5R2/4K3", 0, "Rf5", ' ', DECODED_MOVE,
     "f7-f5", "k7/8/8/5R2/8/6b1/5R2/4K3"},
    {"knight pinned on a diagonal, the other later in the order", "7k/8/2N5/1b6/8/8/4N3/5K2", 0, "Nd4", ' ',
     DECODED_MOVE, "c6-d4", "7k/8/8/1b6/3N4/8/4N3/5K2"},
    {"rook pinned along its rank", "2R4k/8/8/8/K1R4r/8/8/8", 0, "Rc6", ' ', DECODED_MOVE, "c8-c6",
     "7k/8/2R5/8/K1R4r/8/8/8"},
    {"pinned piece moving along its pin still counts", "4r2k/8/8/8/8/8/4R3/4K3", 0, "Re5", ' ', DECODED_MOVE,
     "e2-e5", "4r2k/8/8/4R3/8/8/8/4K3"},
    {"pinned knight passed over within its file", "7k/8/8/8/8/5N2/8/r4NK1", 0, "Nfd2", ' ', DECODED_MOVE, "f3-d2",
     "7k/8/8/8/8/8/3N4/r4NK1"},
    {"pinned knight passed over within its rank", "k7/8/8/8/8/1N2rN1K/8/8", 0, "N3d2", ' ', DECODED_MOVE, "b3-d2",
     "k7/8/8/8/8/4rN1K/3N4/8"},
    {"pinned piece ends its line", "7k/8/8/8/1b6/8/3R4/3RK3", 0, "Rd4", ' ', DECODED_NO_ORIGIN, "Rd4  ", nullptr},
    {"king not onto a square the other king touches", "8/8/8/8/8/2k5/8/1K6", 0, "Kb2", ' ', DECODED_NO_ORIGIN,
     "Kb2  ", nullptr},
    {"piece capture", "8/8/8/3p4/8/2N5/8/8", 0, "Nxd5", ' ', DECODED_MOVE, "c3xd5", "8/8/8/3N4/8/8/8/8"},
    {"no piece of the kind", "8/8/8/8/8/8/8/8", 0, "Nf3", ' ', DECODED_NO_ORIGIN, "Nf3  ", nullptr},
    {"en passant removes the pawn passed", "8/8/8/3pP3/8/8/8/8", 0, "exd6", ' ', DECODED_MOVE, "e5xd6",
     "8/8/3P4/8/8/8/8/8"},
    {"black en passant", "8/8/8/8/3Pp3/8/8/8", 1, "exd3", ' ', DECODED_MOVE, "e4xd3", "8/8/8/8/8/3p4/8/8"},
    {"promotion to the letter", "8/4P3/8/8/8/8/8/8", 0, "e8", 'N', DECODED_MOVE, "e7-e8", "4N3/8/8/8/8/8/8/8"},
    {"promotion letter in lower case", "8/4P3/8/8/8/8/8/8", 0, "e8", 'r', DECODED_MOVE, "e7-e8", "4R3/8/8/8/8/8/8/8"},
    {"promotion without a letter", "8/4P3/8/8/8/8/8/8", 0, "e8", ' ', DECODED_MOVE, "e7-e8", "4Q3/8/8/8/8/8/8/8"},
    {"promotion to an unknown letter", "8/4P3/8/8/8/8/8/8", 0, "e8", 'K', DECODED_MOVE, "e7-e8",
     "4Q3/8/8/8/8/8/8/8"},
    {"capture with promotion", "3r4/4P3/8/8/8/8/8/8", 0, "exd8", 'B', DECODED_MOVE, "e7xd8", "3B4/8/8/8/8/8/8/8"},
    {"black promotion", "8/8/8/8/8/8/p7/8", 1, "a1", 'b', DECODED_MOVE, "a2-a1", "8/8/8/8/8/8/8/b7"},
    {"white short castling", "r3k2r/8/8/8/8/8/8/R3K2R", 0, "O-O", ' ', DECODED_MOVE, "e1-g1",
     "r3k2r/8/8/8/8/8/8/R4RK1"},
    {"black long castling", "r3k2r/8/8/8/8/8/8/R3K2R", 1, "O-O-O", ' ', DECODED_MOVE, "e8-c8",
     "2kr3r/8/8/8/8/8/8/R3K2R"},
    {"long castling with zeros", "r3k2r/8/8/8/8/8/8/R3K2R", 0, "0-0-0", ' ', DECODED_MOVE, "e1-c1",
     "r3k2r/8/8/8/8/8/8/2KR3R"},
    {"castling sets its squares whatever they held", "8/8/8/8/8/8/8/8", 0, "O-O", ' ', DECODED_MOVE, "e1-g1",
     "8/8/8/8/8/8/8/5RK1"},
    {"short castling written with one zero", "4k2r/8/8/8/8/8/8/8", 1, "O-0", ' ', DECODED_MOVE, "e8-g8",
     "5rk1/8/8/8/8/8/8/8"},
    {"0-0 is a result word", INITIAL, 0, "0-0", ' ', DECODED_RESULT_WORD, "0-0  ", nullptr},
    {"result word", INITIAL, 1, "RESIG", ' ', DECODED_RESULT_WORD, "RESIG", nullptr},
    {"blank slot", INITIAL, 1, "", ' ', DECODED_RESULT_WORD, "     ", nullptr},
    {"mixed case is no result word", INITIAL, 0, "Draw", ' ', DECODED_NO_ORIGIN, "Draw ", nullptr},
    {"first character names no piece", INITIAL, 0, "Pe4", ' ', DECODED_NO_ORIGIN, "Pe4  ", nullptr},
    {"destination not a square", INITIAL, 0, "Nz9", ' ', DECODED_NO_ORIGIN, "Nz9  ", nullptr},
    {"a lone letter", INITIAL, 0, "N", ' ', DECODED_NO_ORIGIN, "N    ", nullptr},
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// One half-move through DecodeMoveText, the slot write and ApplyToWorkingBoard, as the
// conversion loop does it.
TEST_P(DecodeTable, DecodesAndPlays) {
    const DecodeCase& c = GetParam();
    GameRecord game;
    // The slot, its promotion letter and the decoding call must share this index. Being other than
    // 0, it also shows that the index is used and not just the first slot.
    const int16_t k = 3;
    // A reference into the record, not a copy: the decoding reads the text through cs.game, and
    // the write further down has to land in the same slot.
    MoveText& slot = c.side == 0 ? game.whiteMoves[k] : game.blackMoves[k];
    SetText(slot, c.text);
    (c.side == 0 ? game.whitePromotions[k] : game.blackPromotions[k])[0] = c.promotion;
    // The state is filled by hand here, where the whole-game tests leave that to
    // ConvertShortNotation. This lets a case start from a position no game has to reach.
    ConversionState cs;
    cs.game = &game;
    cs.board = BoardFromFen(c.position);
    // Starting from no castling means a castling case passes only if the calls below recognise it
    // from the text.
    cs.castling = CastlingKind::NONE;
    const int16_t result = DecodeMoveText(cs, k, c.side);
    EXPECT_EQ(result, c.result);
    // For a result word or an origin not found, neither the slot nor the board is touched. That is
    // why those cases expect the original text and a null `after`.
    if (result == DECODED_MOVE) {
        // Exactly the five characters of a move text are copied, without a terminator, so nothing
        // may be read from `decoded` as if it were a C string.
        std::memcpy(slot.text, cs.decoded, 5);
        // It is given only the state, so it plays what the decoding has just left there. It has to
        // follow the decoding of the same half-move, before another one overwrites that.
        ApplyToWorkingBoard(cs);
    }
    EXPECT_STREQ(slot.c_str(), c.decoded);
    // An unchanged position is also sent through BoardFromFen and PiecePlacement, so both sides of
    // the comparison are written by the same function.
    EXPECT_EQ(PiecePlacement(cs.board), c.after ? c.after : PiecePlacement(BoardFromFen(c.position)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTable, ::testing::ValuesIn(DECODE_CASES), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores: "0-0 is a result word" becomes
    // "0_0_is_a_result_word". The cast keeps a negative char from reaching isalnum, where it would
    // be undefined.
    for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// The move texts of a record, White and Black alternately, up to the first missing number.
std::vector<std::string> Texts(const GameRecord& game) {
    std::vector<std::string> texts;
    // Move 1 is in slot 0. For "1. e4 e5 3. d4 d5" slot 1 has no number, so the list ends after
    // two texts. The slot count bounds the loop for a record with no gap.
    for (int k = 0; k < MoveSlots(game) && game.moveNumbers[k] != 0; ++k) {
        // Both slots of a move are added even when one is blank, so the list has an even length
        // and entry 2k is White's text of slot k.
        texts.emplace_back(game.whiteMoves[k].c_str());
        texts.emplace_back(game.blackMoves[k].c_str());
    }
    return texts;
}

struct GameCase {
    const char* name;
    const char* text;
    // Pairs of White's and Black's slot texts, five characters each. A blank Black slot has to be
    // listed as five blanks.
    std::vector<std::string> texts;
};

// Later moves prove the board was kept right after earlier ones. After O-O the rook stands on f1,
// so Re1 must become f1-e1. After gxh8=N the knight on h8 is the one that plays Nf7. A text
// without an origin must change nothing: after "Pd5" Black's pawn is still on d7, and the next d5
// becomes d7-d5.
const GameCase GAME_CASES[] = {
    {"from-to game is left alone", "1. e2-e4 e7-e5\n2. Nf3 Nc6\n", {"e2-e4", "e7-e5", "Nf3  ", "Nc6  "}},
    {"short game", "1. e4 e5\n2. Nf3 Nc6\n", {"e2-e4", "e7-e5", "g1-f3", "b8-c6"}},
    {"knight first", "1. Nf3 d5 2. g3\n", {"g1-f3", "d7-d5", "g2-g3", "     "}},
    {"0-0 stays a result word and the conversion goes on", "1. d4 0-0\n2. e4\n", {"d2-d4", "0-0  ", "e2-e4", "     "}},
    {"stops at the first missing move number", "1. e4 e5\n3. d4 d5\n", {"e2-e4", "e7-e5"}},
    {"an origin not found keeps the text and the board", "1. e4 Pd5\n2. Nc3 d5\n3. exd5\n",
     {"e2-e4", "Pd5  ", "b1-c3", "d7-d5", "e4xd5", "     "}},
    {"castling on both sides, later moves from the new squares",
     "1. e4 e5 2. Nf3 Nc6 3. Bc4 d6 4. O-O Be6 5. d3 Qd7 6. Nc3 O-O-O 7. Re1 Kb8 8. Rf1 Rde8\n",
     {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "d7-d6", "e1-g1", "c8-e6", "d2-d3", "d8-d7", "b1-c3", "e8-c8",
      "f1-e1", "c8-b8", "e1-f1", "d8-e8"}},
    {"promoted piece moves again",
     "1. h4 g5 2. hxg5 Nf6 3. gxf6 Bg7 4. fxg7 e5 5. gxh8=N d5 6. Nf7 Kxf7\n",
     {"h2-h4", "g7-g5", "h4xg5", "g8-f6", "g5xf6", "f8-g7", "f6xg7", "e7-e5", "g7xh8", "d7-d5", "h8-f7", "e8xf7"}},
    {"en passant, and the pawn taken is gone",
     "1. e4 a6 2. e5 d5 3. exd6 Qxd6\n", {"e2-e4", "a7-a6", "e4-e5", "d7-d5", "e5xd6", "d8xd6"}},
    {"empty file", "", {}},
};

class GameTable : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameTable, ConvertedTexts) {
    GameRecord game;
    // One call both reads and converts, so this covers the decision whether to convert as well: a
    // game that opens with e2-e4 must keep its later "Nf3" as written.
    LoadGameFromBytes(game, std::string(GetParam().text));
    EXPECT_EQ(Texts(game), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameTable, ::testing::ValuesIn(GAME_CASES), [](const auto& info) {
    std::string name;
    for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(Conversion, RunsOnlyForShortNotation) {
    GameRecord game;
    // ReadGameText does not convert, so the form is judged on the text as written. The same record
    // is used again below, and each read has to replace the first move of the one before.
    ReadGameText(game, std::string("1. e4\n"));
    EXPECT_TRUE(IsShortNotation(game));
    ReadGameText(game, std::string("1. Nf3\n"));
    EXPECT_TRUE(IsShortNotation(game));
    ReadGameText(game, std::string("1. e2-e4\n"));
    EXPECT_FALSE(IsShortNotation(game));
    ReadGameText(game, std::string("1. Nf3g\n"));  // a knight first still counts
    EXPECT_TRUE(IsShortNotation(game));
}

// A game as the generator listed it: final placement and from-to texts.
struct ExpectedGame {
    // For a generated game this is the stem before "-short.GAM" and "-fromto.GAM". For a sample it
    // is the file name under games/, and the part before the dot is its number.
    std::string id;
    std::string placement;
    // A set, so the order in the list file is lost. The sample test takes the first member as the
    // game's form, so a sample needs at least one feature, with the form sorting first.
    std::set<std::string> features;
    std::vector<std::string> texts;
};

// Each game is one line of blank-separated columns: id, placement, count, features, then the
// moves. A file that cannot be opened gives an empty list, which the callers catch by asserting a
// minimum size.
std::vector<ExpectedGame> ReadExpected(const std::string& file) {
    std::ifstream in(file);
    std::vector<ExpectedGame> games;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ExpectedGame g;
        std::string count, features;
        fields >> g.id >> g.placement >> count >> features;
        std::istringstream list(features);
        // "ep,promo" gives two features. The list was read as one word, so it must not contain
        // blanks.
        for (std::string f; std::getline(list, f, ',');) g.features.insert(f);
        for (std::string t; fields >> t;) g.texts.push_back(t);
        games.push_back(std::move(g));
    }
    return games;
}

std::string ReadBytes(const std::string& file) {
    // Binary mode keeps line endings as they are in the file, so the reader under test gets the
    // exact bytes. A missing file gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The expected texts padded to the record's layout: an odd count leaves Black's slot blank.
std::vector<std::string> Padded(std::vector<std::string> texts) {
    // Three half-moves become four texts, matching Texts, which lists both slots of move 2.
    if (texts.size() % 2 == 1) texts.emplace_back("     ");
    return texts;
}

// Reading and converting are separate steps here because the check needs the state's board after
// the last move. A failed ASSERT leaves just this function, so the caller goes on to the next
// game.
void CheckShortAgainstFromTo(const std::string& shortFile, const std::string& fromToFile, const ExpectedGame& g) {
    SCOPED_TRACE(shortFile);
    GameRecord game;
    ReadGameText(game, ReadBytes(shortFile));
    ASSERT_TRUE(IsShortNotation(game));
    ConversionState cs;
    ConvertShortNotation(game, cs);
    EXPECT_EQ(Texts(game), Padded(g.texts));
    EXPECT_EQ(PiecePlacement(cs.board), g.placement);

    GameRecord fromTo;
    // The from-to file goes through the normal loading call, where 0 means success. Its texts must
    // equal the same list, which ties the two files to one game.
    ASSERT_EQ(LoadGame(fromTo, fromToFile), 0);
    EXPECT_EQ(Texts(fromTo), Padded(g.texts));
}

// The conversion asked about one text: the origin it takes, the one the writer relies on.
TEST(Conversion, AnswersWhichOriginATextTakes) {
    struct Case {
        const char* position;
        int16_t side;
        const char* text;
        bool found;
        const char* origin;
    };
    const Case cases[] = {
        {INITIAL, 0, "Nf3", true, "g1"},
        {INITIAL, 0, "e4", true, "e2"},
        {INITIAL, 1, "Nc6", true, "b8"},
        {INITIAL, 0, "Nd5", false, ""},                              // no knight reaches it
        {"4k3/8/8/8/8/8/8/1N2KN2 w", 0, "Nd2", true, "f1"},          // the search's own choice
        {"4k3/8/8/8/8/8/8/1N2KN2 w", 0, "Nbd2", true, "b1"},         // the origin file decides
        {"4k3/8/8/8/8/8/8/4K2R w", 0, "O-O", false, ""},              // castling names no origin
    };
    for (const Case& c : cases) {
        std::string placement = c.position;
        // Cuts off the side to move, as BoardFromFen is given only a placement here. For INITIAL
        // there is no blank, find returns npos and substr keeps the whole string.
        placement = placement.substr(0, placement.find(' '));
        // Starts off the board, so an answer of "found" that leaves the origin unset fails the
        // comparison below.
        Square origin{-1, -1};
        EXPECT_EQ(ConversionOrigin(BoardFromFen(placement), c.side, c.text, origin), c.found) << c.text;
        if (c.found) {
            Square expected;
            ASSERT_TRUE(ParseSquare(c.origin[0], c.origin[1], expected));
            EXPECT_EQ(origin, expected) << c.position << " " << c.text;
        }
    }
}

TEST(GeneratedGames, ShortNotationConvertsToTheFromToForm) {
    const std::string dir = test::SourceDir() + "/tests/data/generated/";
    auto games = ReadExpected(dir + "expected.txt");
    // Without a minimum, an unreadable list would run the loop zero times and check no game.
    ASSERT_GE(games.size(), 300u);
    std::set<std::string> seen;
    for (const ExpectedGame& g : games) {
        CheckShortAgainstFromTo(dir + g.id + "-short.GAM", dir + g.id + "-fromto.GAM", g);
        seen.insert(g.features.begin(), g.features.end());
    }
    // The set must keep exercising the hard cases of the conversion.
    for (const char* feature : {"ep", "promo", "promoted-moves", "doubled-capture", "file-hint", "rank-hint",
                                "castle-w", "castle-b", "two-candidates"}) {
        EXPECT_TRUE(seen.count(feature)) << feature;
    }
}

// The sample games replay the moves they were written from, and end at their result word.
TEST(SampleGames, ConvertAndMatchTheirMoves) {
    const std::string dir = test::SourceDir() + "/";
    auto games = ReadExpected(dir + "tests/data/gamefile/samples.txt");
    ASSERT_GE(games.size(), 8u);
    std::set<bool> forms;
    // The pointers refer to elements of `games`, which must not grow or be moved while this list
    // is in use.
    std::vector<std::pair<std::string, const ExpectedGame*>> files;
    for (const ExpectedGame& g : games) {
        files.emplace_back(dir + "games/" + g.id, &g);
        // The same game in the other form.
        const std::string number = g.id.substr(0, g.id.find('.'));
        // A sample listed as "short" is paired with its from-to twin and the other way round. Both
        // files must give the same moves, so they share one expected entry.
        const std::string other = *g.features.begin() == "short" ? "fromto" : "short";
        files.emplace_back(dir + "tests/data/gamefile/sample-" + number + "-" + other + ".GAM", &g);
    }
    for (const auto& [file, expected] : files) {
        const ExpectedGame& g = *expected;
        SCOPED_TRACE(file);
        GameRecord game;
        ReadGameText(game, ReadBytes(file));
        forms.insert(IsShortNotation(game));
        ConversionState cs;
        // Called for both forms, so a from-to record has to come through with its moves unchanged.
        ConvertShortNotation(game, cs);
        std::vector<std::string> texts = Texts(game);
        // Strictly more, because the result word takes a slot after the last move. This also
        // guarantees that the slot looked up below exists.
        ASSERT_GT(texts.size(), g.texts.size());
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + g.texts.size()), g.texts);
        const size_t end = g.texts.size();
        // After 7 half-moves the result word is in Black's slot 3, beside White's fourth move.
        // After 8 it is in White's slot 4.
        const MoveText& result = end % 2 == 0 ? game.whiteMoves[end / 2] : game.blackMoves[end / 2];
        EXPECT_TRUE(IsResultWord(result)) << result.c_str();
        if (IsShortNotation(game)) {
            EXPECT_EQ(PiecePlacement(cs.board), g.placement);
        }
        // The three header lines are remarks: nothing of them reaches the record.
        EXPECT_EQ(game.moveNumbers[0], 1);
        EXPECT_EQ(game.commentIndex[0].lineCount[0] + game.commentIndex[0].lineCount[1] > 0, true);
        for (const CommentLine& line : game.commentLines) EXPECT_EQ(line.text[0], ' ') << line.c_str();
    }
    EXPECT_EQ(forms.size(), 2u);  // both forms are among the samples
}

}  // namespace
}  // namespace vx
