// Properties over every sample game and the generated games: forward to the end and back gives
// the start again, in either view and with the view turned in between; refused half-moves never
// touch the Board; generated games end on the generator's final position.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/engine_test_fixture.h"
#include "tests/support/run_program.h"
#include "viewer/display/board.h"
#include "viewer/gamefile/reader.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::EngineFixture;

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

// Final placements of the generated games, by their three-digit id.
std::map<std::string, std::string> ExpectedPlacements() {
    std::map<std::string, std::string> out;
    std::ifstream in(test::SourceDir() + "/tests/data/generated/expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string id, placement;
        fields >> id >> placement;
        out[id] = placement;
    }
    return out;
}

// Steps forward until the game ends; checks that a refused half-move left the Board alone.
int ForwardToEnd(EngineFixture& f) {
    PositionState& p = f.vx.position;
    int steps = 0;
    for (int guard = 0; guard < 2 * MAX_MOVES + 2; ++guard) {
        const Board before = p.board;
        const int16_t side = p.halfMoveSide, move = p.moveNumber;
        StepForward(f.vx);
        if (p.halfMoveSide == side && p.moveNumber == move) break;
        ++steps;
        if (p.refusedHalfMoves[p.moveNumber - 1][p.halfMoveSide]) {
            EXPECT_EQ(p.board, before) << "refused at " << move;
        }
        if (p.gameEnded) break;
    }
    return steps;
}

void Forward(EngineFixture& f, int steps) {
    for (int i = 0; i < steps; ++i) StepForward(f.vx);
}

void BackToStart(EngineFixture& f) {
    for (int guard = 0; guard < 2 * MAX_MOVES + 2 && f.vx.position.halfMoveSide != -1; ++guard) StepBack(f.vx);
}

void ExpectStart(const EngineFixture& f) {
    const PositionState& p = f.vx.position;
    EXPECT_EQ(p.halfMoveSide, -1);
    EXPECT_EQ(p.moveNumber, 1);
    EXPECT_EQ(f.NormalPlacement(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    for (const auto& move : p.capturedPieces) EXPECT_EQ(move, (std::array<int16_t, 2>{0, 0}));
    for (const auto& move : p.refusedHalfMoves) EXPECT_EQ(move, (std::array<int16_t, 2>{0, 0}));
}

void CheckGame(const std::string& file, const std::string* expectedPlacement) {
    SCOPED_TRACE(file);
    EngineFixture f;
    ASSERT_EQ(LoadGame(f.vx.game, file), 0);

    // Normal view throughout.
    const int steps = ForwardToEnd(f);
    const std::string finalPlacement = f.NormalPlacement();
    if (expectedPlacement) {
        EXPECT_EQ(finalPlacement, *expectedPlacement);
    }
    BackToStart(f);
    ExpectStart(f);

    // Turned once all is played, taken back in the turned view.
    ForwardToEnd(f);
    ReverseBoard(f.vx);
    BackToStart(f);
    EXPECT_EQ(f.vx.position.boardReversed, 1);
    ExpectStart(f);

    // Turned halfway forward and again halfway back; the game ends on the same position.
    ResetPositionState(f.vx);
    Forward(f, steps / 2);
    ReverseBoard(f.vx);
    ForwardToEnd(f);
    EXPECT_EQ(f.NormalPlacement(), finalPlacement);
    for (int i = 0; i < steps / 3; ++i) StepBack(f.vx);
    ReverseBoard(f.vx);
    BackToStart(f);
    ExpectStart(f);
}

TEST(SampleGames, ReplayForwardAndBackInBothViews) {
    const auto files = GameFiles("games");
    if (files.empty()) GTEST_SKIP() << "no sample games";
    for (const auto& file : files) CheckGame(file, nullptr);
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

}  // namespace
}  // namespace vx
