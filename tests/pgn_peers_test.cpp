// The PGN test files of other chess libraries, read by our reader and by chessops: the same
// number of games, the same moves played, the same final placement and the same half-move
// refused, except where a file is malformed and the table below says which reading we keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/rules/san.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::SourceDir;
using test::TempDir;

std::string PeersDir() { return SourceDir() + "/tests/data/pgn/peers"; }

// What one reader made of one game: the same fields the chessops script prints.
struct Reading {
    int played = 0, refused = 0;
    std::string placement;
};

bool operator==(const Reading& a, const Reading& b) {
    return a.played == b.played && a.refused == b.refused && a.placement == b.placement;
}

std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "played " << r.played << ", refused " << r.refused << ", " << r.placement;
}

struct FileReading {
    int games = 0;
    std::map<int, std::string> start;      // per game: normal, set-up, error
    std::map<int, Reading> whole, first200;  // after every move played, after at most 200
};

// Where chessops and we read a malformed file differently, and why ours is the reading kept.
struct Difference {
    const char* file;
    int game;  // 0: the number of games
    int oursGames;
    Reading ours;
    const char* why;
};

const Difference DIFFERENCES[] = {
    {"0.pgn", 0, 3, {},
     "line breaks written <br />: '<' is a token the standard reserves, so it is no move and the "
     "tag after it on the same line starts the next game's section; chessops drops the rest of a "
     "tag's line"},
    {"0.pgn", 1, 0, {0, 1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
     "the first <br is refused where it stands, as every unreadable move is"},
    {"uci-moves.pgn", 1, 0, {113, 0, "8/8/2B5/4k3/4Pp2/1b6/1P3K2/8"},
     "moves written as squares (g1f3) are resolved with the full rules like SAN, as python-chess "
     "reads them; chessops takes SAN alone and refuses the first"},
    {"escaped-text.pgn", 1, 0, {0, 1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
     "the standard knows no escape in a brace comment: it ends at the first '}', the one after "
     "'\\', so the 'braces...' after it is movetext and no move; chessops and kokopu read '\\}' as "
     "a brace inside the comment"},
    {"semantic-error.pgn", 0, 6, {},
     "its last game has a comment between its tags and its moves, with a blank line either side: "
     "one game by the standard, as kokopu (whose test it is) reads it; chessops makes the moves a "
     "game of their own"},
    {"semantic-error.pgn", 6, 0, {0, 1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
     "the game whose moves chessops reads as a seventh: 1. O-O refused at once (chessops's sixth "
     "game has no moves, its seventh refuses the same move)"},
    {"uzchesscup.pgn", 0, 45, {},
     "a study export of tag sections alone: each section whose first tag the one before gave is a "
     "game, as scalachess reads it; chessops runs all 45 into one header"},
};

const Difference* DifferenceFor(const std::string& file, int game) {
    for (const Difference& d : DIFFERENCES) {
        if (file == d.file && game == d.game) return &d;
    }
    return nullptr;
}

// The chessops script's lines, by file name.
std::map<std::string, FileReading> ReadOracle(const std::string& text) {
    std::map<std::string, FileReading> files;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        if (f.size() == 3 && f[1] == "games") {
            files[f[0]].games = std::stoi(f[2]);
        } else if (f.size() == 8) {
            FileReading& r = files[f[0]];
            const int n = std::stoi(f[1]);
            r.start[n] = f[2];
            r.whole[n] = {std::stoi(f[4]), std::stoi(f[5]), f[6]};
            r.first200[n] = {std::min(std::stoi(f[4]), 200), std::stoi(f[5]) > 200 ? 0 : std::stoi(f[5]), f[7]};
        }
    }
    return files;
}

Reading OurReading(const PgnLoadResult& result) {
    Reading r;
    r.played = static_cast<int>(result.moves.size());
    if (result.failed) r.refused = 2 * (result.errorMoveNumber - 1) + result.errorSide + 1;
    r.placement = PiecePlacement(result.finalPosition.board);
    return r;
}

std::vector<std::filesystem::path> PeerFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PeersDir())) {
        if (entry.path().extension() == ".pgn") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PgnPeers, EveryGameReadsAsChessopsReadsIt) {
    const std::string tools = SourceDir() + "/tools/gen-games";
    if (std::system("node --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(tools + "/node_modules/chessops")) {
        GTEST_SKIP() << "node or chessops missing: the oracle is not run";
    }
    const std::vector<std::filesystem::path> files = PeerFiles();
    ASSERT_FALSE(files.empty());
    TempDir dir;
    std::string command = "cd '" + tools + "' && node pgn-oracle.mjs";
    for (const auto& file : files) command += " '" + file.string() + "'";
    command += " > '" + dir.File("oracle.txt") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("oracle.txt");
    const std::map<std::string, FileReading> oracle = ReadOracle(dir.Read("oracle.txt"));

    int compared = 0;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(oracle.count(name), 1u);
        const FileReading& theirs = oracle.at(name);
        PgnFile file;
        std::string error;
        ASSERT_TRUE(file.Open(path.string(), error)) << error;
        const Difference* count = DifferenceFor(name, 0);
        EXPECT_EQ(file.GameCount(), count != nullptr ? count->oursGames : theirs.games)
            << (count != nullptr ? count->why : "");
        for (int n = 1; n <= std::min(file.GameCount(), theirs.games); ++n) {
            SCOPED_TRACE("game " + std::to_string(n));
            GameRecord record;
            PgnLoadResult result;
            ASSERT_TRUE(LoadPgnGame(file, n, record, result));
            // A game we do not show (another variant, a FEN that can't be read) has nothing to
            // compare; one from a set-up position is compared like any other.
            if (!result.notShown.empty()) {
                EXPECT_NE(theirs.start.at(n), "normal");
                continue;
            }
            const Reading ours = OurReading(result);
            if (const Difference* d = DifferenceFor(name, n)) {
                EXPECT_EQ(ours, d->ours) << d->why;
                continue;
            }
            // Past the record's last move we compare the moves it holds.
            EXPECT_EQ(ours, result.truncated ? theirs.first200.at(n) : theirs.whole.at(n));
            ++compared;
        }
    }
    // Most games are compared move for move, not only set aside as differences.
    EXPECT_GE(compared, 20);
}

}  // namespace
}  // namespace vx
