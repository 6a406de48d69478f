// Properties over every sample game and the generated games, stepped as the keys step them:
// forward to the end and back gives the start again, in either view and with the view turned
// in between; the squares redrawn step by step show what a whole redraw shows; refused
// half-moves never touch the Board; generated games end on the generator's final position.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "chess/replay/reader.h"
#include "tests/control_test_viewer.h"
#include "tests/support/run_program.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TestViewer;

std::vector<std::string> GameFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(test::SourceDir() + "/" + folder, error)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (entry.is_regular_file() && ext == ".GAM") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A game as its generator listed it: the final placement and the half-moves played.
struct ExpectedEnd {
    std::string placement;
    int halfMoves = 0;
};

// The generator's list of a folder of games, by three-digit id.
std::map<std::string, ExpectedEnd> ExpectedEnds(const std::string& folder) {
    std::map<std::string, ExpectedEnd> out;
    std::ifstream in(test::SourceDir() + "/" + folder + "/expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string id;
        ExpectedEnd end;
        fields >> id >> end.placement >> end.halfMoves;
        out[id] = end;
    }
    return out;
}

// Final placements of the generated games, by their three-digit id.
std::map<std::string, std::string> ExpectedPlacements() {
    std::map<std::string, std::string> out;
    for (const auto& [id, end] : ExpectedEnds("tests/data/generated")) out[id] = end.placement;
    return out;
}


// Steps forward until the game ends; checks that a refused half-move left the Board alone.
// Counts the refusals into `refusals` when given.
int ForwardToEnd(TestViewer& v, int* refusals = nullptr) {
    PositionState& p = v.vx.position;
    int steps = 0;
    for (int guard = 0; guard < 2 * MAX_RECORD_MOVES + 2; ++guard) {
        const Board before = p.board();
        const int16_t side = p.halfMoveSide(), move = p.moveNumber();
        NextMove(v.vx);
        if (p.halfMoveSide() == side && p.moveNumber() == move) break;
        ++steps;
        if (p.refusedHalfMoves(p.moveNumber() - 1, p.halfMoveSide())) {
            EXPECT_EQ(p.board(), before) << "refused at " << move;
            if (refusals) ++*refusals;
        }
        if (p.gameEnded()) break;
    }
    return steps;
}

void Forward(TestViewer& v, int steps) {
    for (int i = 0; i < steps; ++i) NextMove(v.vx);
}

void BackToStart(TestViewer& v) {
    for (int guard = 0; guard < 2 * MAX_RECORD_MOVES + 2 && v.vx.position.halfMoveSide() != -1; ++guard) PreviousMove(v.vx);
}

// The board area as drawn square by square equals the board area drawn whole.
void ExpectBoardAsRedrawn(TestViewer& v) {
    const Framebuffer stepped = v.Screen();
    v.graphics.SetColour(1);
    v.graphics.Rectangle(RECT_FILLED, 0, 0, BOARD_AREA_RIGHT, BOARD_AREA_BOTTOM);
    DrawBoard(v.vx.displayView());
    DrawAllPieces(v.vx.displayView(), v.vx.position);
    const Framebuffer whole = v.Screen();
    for (int y = 0; y <= BOARD_AREA_BOTTOM; ++y)
        for (int x = 0; x <= BOARD_AREA_RIGHT; ++x)
            if (stepped.At(x, y) != whole.At(x, y)) {
                ADD_FAILURE() << "the board differs from a whole redraw at x " << x << ", y " << y;
                return;
            }
}

void ExpectStart(const TestViewer& v) {
    const PositionState& p = v.vx.position;
    EXPECT_EQ(p.halfMoveSide(), -1);
    EXPECT_EQ(p.moveNumber(), 1);
    EXPECT_EQ(PiecePlacement(p.board()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    for (int k = 0; k < static_cast<int>(p.RecordRows()); ++k)
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(p.capturedPieces(k, side), 0);
            EXPECT_EQ(p.refusedHalfMoves(k, side), 0);
        }
}

void CheckGame(const std::string& file, const std::string* expectedPlacement) {
    SCOPED_TRACE(file);
    TestViewer v(file);
    v.Start();
    ASSERT_EQ(LoadGame(v.vx.game, file), 0);

    // Normal view throughout.
    const int steps = ForwardToEnd(v);
    const std::string finalPlacement = PiecePlacement(v.vx.position.board());
    if (expectedPlacement) {
        EXPECT_EQ(finalPlacement, *expectedPlacement);
    }
    ExpectBoardAsRedrawn(v);
    BackToStart(v);
    ExpectStart(v);
    ExpectBoardAsRedrawn(v);

    // Turned once all is played, taken back in the turned view.
    ForwardToEnd(v);
    ReverseBoard(v.vx.displayView(), v.vx.position);
    BackToStart(v);
    EXPECT_EQ(v.vx.display.boardReversed, 1);
    ExpectStart(v);
    ExpectBoardAsRedrawn(v);

    // Turned halfway forward and again halfway back; the game ends on the same position.
    ResetGame(v.vx);
    Forward(v, steps / 2);
    ReverseBoard(v.vx.displayView(), v.vx.position);
    ForwardToEnd(v);
    EXPECT_EQ(PiecePlacement(v.vx.position.board()), finalPlacement);
    ExpectBoardAsRedrawn(v);
    for (int i = 0; i < steps / 3; ++i) PreviousMove(v.vx);
    ReverseBoard(v.vx.displayView(), v.vx.position);
    BackToStart(v);
    ExpectStart(v);
    ExpectBoardAsRedrawn(v);
}

TEST(SampleGames, ReplayForwardAndBackInBothViews) {
    const auto files = GameFiles("games");
    if (files.empty()) GTEST_SKIP() << "no sample games";
    for (const auto& file : files) CheckGame(file, nullptr);
}

// Random legal games rich in moves that name a piece whose twin is pinned, and in en passant
// captures of a pawn that gave check: each replays to its end in both views with nothing
// refused, and ends on the generator's position.
TEST(LegalGames, ReplayToTheEndWithNothingRefused) {
    const auto expected = ExpectedEnds("tests/data/legal");
    ASSERT_GE(expected.size(), 300u);
    int refusedGames = 0;
    for (const auto& [id, end] : expected) {
        const std::string file = test::SourceDir() + "/tests/data/legal/" + id + ".GAM";
        SCOPED_TRACE(file);
        TestViewer v(file);
        v.Start();
        int refusals = 0;
        ReverseBoard(v.vx.displayView(), v.vx.position);  // half of the way turned, so the check sees both views
        Forward(v, end.halfMoves / 2);
        ReverseBoard(v.vx.displayView(), v.vx.position);
        const int steps = end.halfMoves / 2 + ForwardToEnd(v, &refusals);
        refusedGames += refusals > 0;
        EXPECT_EQ(refusals, 0);
        EXPECT_EQ(steps, end.halfMoves + end.halfMoves % 2) << "an odd count ends on Black's blank slot";
        EXPECT_EQ(PiecePlacement(v.vx.position.board()), end.placement);
        EXPECT_EQ(v.vx.display.lastMessage, MSG_NONE);
        CheckGame(file, &end.placement);
    }
    EXPECT_EQ(refusedGames, 0);
}

TEST(GeneratedGames, ReplayForwardAndBackInBothViews) {
    const auto files = GameFiles("tests/data/generated");
    if (files.empty()) GTEST_SKIP() << "no generated games";
    const auto expected = ExpectedPlacements();
    for (const auto& file : files) {
        const std::string name = fs::path(file).filename().string();
        const auto it = expected.find(name.substr(0, 3));
        // Both forms of a game end on the generator's position, the short one after conversion.
        CheckGame(file, it != expected.end() ? &it->second : nullptr);
    }
}

// vxcheck over the generated from-to games, each given ten times, in one process: nothing
// refused, every final placement the generator's.
TEST(GeneratedGames, CheckerAgreesWithTheGenerator) {
    std::vector<std::string> files;
    for (int round = 0; round < 10; ++round)
        for (const auto& file : GameFiles("tests/data/generated"))
            if (file.find("fromto") != std::string::npos) files.push_back(file);
    if (files.empty()) GTEST_SKIP() << "no generated games";
    const auto expected = ExpectedPlacements();
    const auto r = test::RunProgram("vxcheck", files);
    EXPECT_EQ(r.status, 0);
    std::istringstream out(r.out);
    std::string line, current;
    size_t finals = 0;
    while (std::getline(out, line)) {
        if (line.rfind("== ", 0) == 0) current = fs::path(line.substr(3)).filename().string().substr(0, 3);
        if (line.rfind("final ", 0) == 0) {
            ++finals;
            EXPECT_EQ(line.substr(6), expected.at(current)) << current;
        }
        EXPECT_EQ(line.find("refused"), std::string::npos) << current << ": " << line;
    }
    EXPECT_EQ(finals, files.size());
}

// vxcheck over the sample, generated and legal games in one run: nothing refused, and every
// legal game on the generator's final position.
TEST(LegalGames, CheckerRefusesNothing) {
    std::vector<std::string> files;
    for (const char* folder : {"games", "tests/data/generated", "tests/data/legal"})
        for (const auto& file : GameFiles(folder)) files.push_back(file);
    const auto expected = ExpectedEnds("tests/data/legal");
    const auto r = test::RunProgram("vxcheck", files);
    EXPECT_EQ(r.status, 0);
    std::istringstream out(r.out);
    std::string line, current;
    size_t legalFinals = 0;
    while (std::getline(out, line)) {
        if (line.rfind("== ", 0) == 0) current = line.substr(3);
        EXPECT_EQ(line.find("refused"), std::string::npos) << current << ": " << line;
        if (line.rfind("final ", 0) == 0 && current.find("/tests/data/legal/") != std::string::npos) {
            ++legalFinals;
            EXPECT_EQ(line.substr(6), expected.at(fs::path(current).stem().string()).placement) << current;
        }
    }
    EXPECT_EQ(legalFinals, expected.size());
}

}  // namespace
}  // namespace vx
