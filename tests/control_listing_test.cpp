// The game listing a large terminal shows: the record's half-moves in SAN under the full
// rules, and the header lines from a PGN game's tags or a game text file's '@' lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/replay/reader.h"
#include "tests/support/run_program.h"
#include "viewer/control/game_listing.h"

namespace vx {
namespace {

std::vector<std::string> SanOf(const std::string& text) {
    GameRecord game;
    ResetGameRecord(game);
    LoadGameFromBytes(game, std::span<const char>(text.data(), text.size()));
    return SanOfRecord(game);
}

TEST(GameListing, RecordMovesBecomeSanWithCastlingPromotionChecksAndTheirEnd) {
    const struct {
        const char* name;
        std::string game;
        std::vector<std::string> san;
    } cases[] = {
        {"castling as the king's move, disambiguation",
         "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-c4 g8-f6\n4. e1-g1 f8-c5\n5. b1-c3 d7-d6\n6. c3-d5 c6-e7\n7. d5-e7 d8-e7\n",
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Nf6", "O-O", "Bc5", "Nc3", "d6", "Nd5", "Ne7", "Nxe7", "Qxe7"}},
        {"check and mate marks", "1. f2-f3 e7-e5\n2. g2-g4 d8-h4\n", {"f3", "e5", "g4", "Qh4#"}},
        {"a result word ends the list", "1. e2-e4 e7-e5\n2. 1-0\n", {"e4", "e5"}},
        {"a move the rules refuse ends the list", "1. e2-e4 e7-e5\n2. e4-e6 d7-d6\n", {"e4", "e5"}},
        {"an en passant capture", "1. e2-e4 a7-a6\n2. e4-e5 d7-d5\n3. e5-d6\n", {"e4", "a6", "e5", "d5", "exd6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SanOf(c.game), c.san) << c.name;
}

TEST(GameListing, HeaderFromTagsLeavesOutWhatIsUnknown) {
    const std::vector<PgnTag> full = {{"Event", "London"}, {"Site", "?"}, {"Date", "1851.06.21"}, {"White", "Anderssen"},
                                      {"Black", "Kieseritzky"}, {"ECO", "C33"}, {"Opening", "King's Gambit"}};
    EXPECT_EQ(HeaderFromTags(full, 3, 7),
              (std::vector<std::string>{"Anderssen - Kieseritzky", "London, 1851.06.21", "Game 3 of 7", "C33 King's Gambit"}));
    // No count known yet (the file is not read to its end), no players, a name with a control byte.
    EXPECT_EQ(HeaderFromTags({{"Event", "Bad\x1b[2J"}, {"Date", "????.??.??"}, {"White", "R\xC3\xA9ti"}}, 1, 0),
              (std::vector<std::string>{"R\xC3\xA9ti - ?", "Bad?[2J", "Game 1"}));
}

TEST(GameListing, HeaderFromTheGameFilesAtLines) {
    test::TempDir dir;
    dir.Write("1.GAM", "@Paul Morphy\r\n@Duke Karl\n@Paris 1858\n@not a header\n1. e2-e4 e7-e5\n");
    dir.Write("2.GAM", "1. e2-e4 e7-e5\n");
    EXPECT_EQ(HeaderFromGameText(dir.File("1.GAM")), (std::vector<std::string>{"Paul Morphy - Duke Karl", "Paris 1858"}));
    EXPECT_TRUE(HeaderFromGameText(dir.File("2.GAM")).empty());
    EXPECT_TRUE(HeaderFromGameText(dir.File("missing.GAM")).empty());
}

}  // namespace
}  // namespace vx
