// The viewer as text in a real terminal emulator: tmux without any graphics protocol runs it,
// the test reads the window's characters as a user would and types keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal_text.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux.h"

namespace vx {
namespace {

using test::HaveTmux;
using test::Quote;
using test::Tmux;
using test::WaitUntil;

// Twelve moves with no castling, so every square after each move is plain to work out.
constexpr const char* GAME =
    "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-b5 a7-a6\n4. b5-a4 g8-f6\n5. d2-d3 d7-d6\n6. c2-c3 f8-e7\n"
    "7. b1-d2 c8-d7\n8. h2-h3 h7-h6\n9. a2-a3 a6-a5\n10. b2-b3 b7-b6\n11. g2-g3 g7-g6\n12. h3-h4 h6-h5\n";

// A captured screen as rows of characters, one string a cell (UTF-8 decoded by lead byte).
std::vector<std::vector<std::string>> Cells(const std::string& capture) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> row;
        for (size_t i = 0; i < line.size();) {
            const auto lead = static_cast<unsigned char>(line[i]);
            const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            row.push_back(line.substr(i, n));
            i += n;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The text on the screen from (col, row) to the end of that row, trailing blanks dropped.
std::string RowFrom(const std::vector<std::vector<std::string>>& cells, int col, int row) {
    if (row >= static_cast<int>(cells.size())) return {};
    std::string text;
    for (size_t c = col; c < cells[row].size(); ++c) text += cells[row][c];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string CellAt(const std::vector<std::vector<std::string>>& cells, int col, int row) {
    if (row >= static_cast<int>(cells.size()) || col >= static_cast<int>(cells[row].size())) return " ";
    return cells[row][col];
}

// Pieces by square name ("e1"), in the start position, as letters (upper case white).
std::string StartPiece(const std::string& square) {
    const char file = square[0], rank = square[1];
    if (rank == '2') return "P";
    if (rank == '7') return "p";
    const std::string back = "RNBQKBNR";
    if (rank == '1') return std::string(1, back[file - 'a']);
    if (rank == '8') return std::string(1, static_cast<char>(back[file - 'a'] + 32));
    return " ";
}

std::string Symbol(const std::string& letter, bool unicode) {
    if (letter == " " || !unicode) return letter;
    static const std::string letters = "KQRBNPkqrbnp";
    static const char* const symbols[] = {"\u2654", "\u2655", "\u2656", "\u2657", "\u2658", "\u2659",
                                          "\u265A", "\u265B", "\u265C", "\u265D", "\u265E", "\u265F"};
    return symbols[letters.find(letter)];
}

// Where a square's piece stands on the terminal, White at the bottom.
struct Place {
    int col, row;
};
Place PieceCell(const TextLayout& l, const std::string& square) {
    const int col = square[0] - 'a', row = '8' - square[1];
    return {l.boardColumn + col * l.squareWidth + l.squareWidth / 2, row * l.squareHeight + (l.squareHeight - 1) / 2};
}

class TextViewer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        dir_.Write("1.GAM", GAME);
    }
    // The viewer starts once go.txt exists, so a test can copy its output from the first byte;
    // after.txt appears whole (renamed into place), so its existence says the run is over.
    std::string Command(const std::string& locale) const {
        return "cd " + Quote(dir_.Path()) + " && stty -g > before.txt; while [ ! -e go.txt ]; do sleep 0.05; done; " +
               "LC_ALL=" + locale + " VX_DISPLAY=terminal " + Quote(test::BinDir() + "/vxreader") +
               " 1.GAM; echo $? > status.txt; stty -g > after.tmp; mv after.tmp after.txt; sleep 60";
    }
    void Start(Tmux& tmux, bool copyOutput) {
        if (copyOutput) tmux.Pipe("cat >> " + Quote(dir_.File("out.bin")));
        dir_.Write("go.txt", "");
    }
    bool Ended() const { return std::filesystem::exists(dir_.File("after.txt")); }
    test::TempDir dir_;
};

// Waits until every listed square shows its piece; on failure says which did not.
::testing::AssertionResult ShowsPieces(Tmux& tmux, const TextLayout& l, bool unicode,
                                       const std::vector<std::pair<std::string, std::string>>& squares) {
    std::string capture, wrong;
    const bool ok = WaitUntil([&] {
        capture = tmux.Capture();
        const auto cells = Cells(capture);
        wrong.clear();
        for (const auto& [square, letter] : squares) {
            const Place p = PieceCell(l, square);
            if (CellAt(cells, p.col, p.row) != Symbol(letter, unicode)) wrong += square + " ";
        }
        return wrong.empty();
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wrong squares: " << wrong << "\n" << capture;
}

std::vector<std::pair<std::string, std::string>> AllSquaresAtStart() {
    std::vector<std::pair<std::string, std::string>> squares;
    for (char rank = '1'; rank <= '8'; ++rank)
        for (char file = 'a'; file <= 'h'; ++file) {
            const std::string square{file, rank};
            squares.emplace_back(square, StartPiece(square));
        }
    return squares;
}

struct Size {
    int cols, rows;
};

void Replay(Tmux& tmux, const TextLayout& l, bool unicode) {
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, AllSquaresAtStart()));
    auto cells = Cells(tmux.Capture());
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(CellAt(cells, l.rankColumn, row * l.squareHeight + (l.squareHeight - 1) / 2),
                  std::string(1, static_cast<char>('8' - row)));
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(CellAt(cells, l.boardColumn + col * l.squareWidth + l.squareWidth / 2, l.fileRow),
                  std::string(1, static_cast<char>('A' + col)));

    // Number in three places, two blanks, each half as five characters and three of notes.
    tmux.Keys("Down");
    tmux.Keys("Down");
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, {{"e2", " "}, {"e4", "P"}, {"e7", " "}, {"e5", "p"}}));
    EXPECT_TRUE(WaitUntil([&] { return RowFrom(Cells(tmux.Capture()), l.panelColumn, 0) == "   1  e2-e4    e7-e5"; }))
        << tmux.Capture();

    tmux.Keys("F1");
    for (const char* line : {"--------CURSOR--------      -----FUNCTION KEYS-----", "<PgDn>  Next Move           <F1>  Help",
                             "<PgUp>  Previous Move       <F2>  Reverses Board", "<Home>  Reset Game          <F3>  Auto Move On/Off",
                             "--------ALT + KEY--------", "ALT+G Go to a Move Number", "SPACE Marks a Move Number",
                             "ALT+J Jumps to next Marked Move", "ALT+X CLEARS All Marked Moves", "ESC   Quits to DOS"})
        EXPECT_TRUE(tmux.Shows(line)) << line << "\n" << tmux.Capture();
    tmux.Keys("x");
    // What the box covered is back.
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, {{"a8", "r"}, {"h8", "r"}, {"e4", "P"}, {"e5", "p"}, {"d7", "p"}}));
    EXPECT_FALSE(tmux.Shows("Next Move", 0));

    tmux.Keys("M-g");
    ASSERT_TRUE(tmux.Shows("Go to what move number?")) << tmux.Capture();
    tmux.Text("12");
    EXPECT_TRUE(tmux.Shows("Go to what move number?12")) << tmux.Capture();
    tmux.Keys("Enter");
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode,
                            {{"h3", " "}, {"h4", "P"}, {"b3", "P"}, {"g3", "P"}, {"a5", "p"}, {"f3", "N"}, {"d2", "N"},
                             {"a4", "B"}, {"e7", "b"}, {"d7", "b"}, {"c6", "n"}, {"f6", "n"}}));
    EXPECT_TRUE(tmux.Shows(" 12  h3-h4")) << tmux.Capture();
    EXPECT_FALSE(tmux.Shows("Go to what", 0));

    // F2 turns the board and its labels; F2 again turns it back.
    tmux.Keys("F2");
    EXPECT_TRUE(WaitUntil([&] {
        const auto turned = Cells(tmux.Capture());
        return CellAt(turned, l.rankColumn, (l.squareHeight - 1) / 2) == "1" &&
               CellAt(turned, l.boardColumn + l.squareWidth / 2, l.fileRow) == "H";
    })) << tmux.Capture();
    const Place turnedH4 = PieceCell(l, "a5");  // h4 seen from Black's side
    EXPECT_EQ(CellAt(Cells(tmux.Capture()), turnedH4.col, turnedH4.row), Symbol("P", unicode)) << tmux.Capture();
    tmux.Keys("F2");
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, {{"h4", "P"}, {"a5", "p"}}));

    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing? Y or N")) << tmux.Capture();
    tmux.Keys("Y");
}

TEST_F(TextViewer, ShowsTheBoardPanelsAndBoxesAsTextAtEachSize) {
    for (const Size size : {Size{80, 24}, Size{120, 40}, Size{200, 60}}) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        std::filesystem::remove(dir_.File("go.txt"));
        std::filesystem::remove(dir_.File("after.txt"));
        Tmux tmux(Command("C.UTF-8"), size.cols, size.rows);
        Start(tmux, false);
        Replay(tmux, LayOutText(size.cols, size.rows), true);
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        EXPECT_EQ(dir_.Read("status.txt"), "0\n");
        EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
    }
}

TEST_F(TextViewer, OutsideUtf8SendsOnlyAscii) {
    Tmux tmux(Command("C"), 80, 24);
    Start(tmux, true);
    Replay(tmux, LayOutText(80, 24), false);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(dir_.Read("status.txt"), "0\n");
    tmux.Pipe("");
    const std::string out = dir_.Read("out.bin");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }), 0);
}

// The size of a file that stopped growing.
uintmax_t SettledSize(const std::string& path) {
    uintmax_t size = 0;
    WaitUntil([&] {
        const uintmax_t before = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
        test::Sleep(200);
        size = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
        return size == before && size > 0;
    });
    return size;
}

// The bytes of one half-move step, as the terminal receives them.
TEST_F(TextViewer, AStepSendsOnlyTheChangedCells) {
    Tmux tmux(Command("C.UTF-8"), 80, 24);
    Start(tmux, false);
    const TextLayout l = LayOutText(80, 24);
    ASSERT_TRUE(ShowsPieces(tmux, l, true, AllSquaresAtStart()));
    const std::string file = dir_.File("step.bin");
    tmux.Pipe("cat >> " + Quote(file));
    // Something drawn once the pipe is open, so the step's bytes are known to reach it.
    tmux.Keys("F1");
    ASSERT_TRUE(tmux.Shows("Next Move"));
    tmux.Keys("x");
    ASSERT_TRUE(WaitUntil([&] { return !tmux.Shows("Next Move", 0); }));
    const uintmax_t before = SettledSize(file);
    ASSERT_GT(before, 0u);
    tmux.Keys("Down");
    ASSERT_TRUE(ShowsPieces(tmux, l, true, {{"e2", " "}, {"e4", "P"}}));
    const uintmax_t stepBytes = SettledSize(file) - before;
    tmux.Pipe("");
    std::printf("bytes sent for one half-move step at 80 x 24: %ju\n", stepBytes);
    RecordProperty("half_move_bytes", static_cast<int>(stepBytes));
    EXPECT_GT(stepBytes, 0u);
    EXPECT_LT(stepBytes, 300u);
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?"));
    tmux.Keys("Y");
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
}

// A terminal too small for any picture says both sizes and ends with status 1, without the
// monitor message or a key, whether the terminal answers the display's queries (tmux) or says
// nothing at all (a bare pty).
TEST_F(TextViewer, TooSmallATerminalSaysBothSizesAndEnds) {
    {
        Tmux tmux(Command("C.UTF-8"), 30, 10);
        Start(tmux, false);
        ASSERT_TRUE(WaitUntil([&] { return Ended(); })) << tmux.Capture();
        std::string screen = tmux.Capture();
        std::erase(screen, '\n');  // 30 columns wrap the line
        EXPECT_NE(screen.find("vxreader: the terminal is 30\u00d710; text needs 80\u00d720"), std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("Press any key"), std::string::npos) << screen;
        EXPECT_EQ(dir_.Read("status.txt"), "1\n");
    }
    int master = -1;
    winsize size{};
    size.ws_col = 30;
    size.ws_row = 10;
    const std::string program = test::BinDir() + "/vxreader";
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir_.Path().c_str()) != 0) _exit(126);
        setenv("VX_DISPLAY", "terminal", 1);
        setenv("LC_ALL", "C", 1);
        execl(program.c_str(), program.c_str(), "1.GAM", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    auto readSome = [&] {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<size_t>(n));
        }
    };
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] {
        readSome();
        return waitpid(pid, &status, WNOHANG) == pid;
    })) << output;
    for (int i = 0; i < 5; ++i) readSome();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(output.find("the terminal is 30x10; text needs 80x20"), std::string::npos) << output;
    close(master);
}

}  // namespace
}  // namespace vx
