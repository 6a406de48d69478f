// The viewer as text in a real terminal emulator: tmux without any graphics protocol runs it,
// the test reads the window's characters as a user would and types keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/display/text_board.h"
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
    // Reading line by line drops the newlines, and rows can differ in length, so code that indexes
    // a row has to check its size first, as RowFrom and CellAt do.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> row;
        for (size_t i = 0; i < line.size();) {
            const auto lead = static_cast<unsigned char>(line[i]);
            // The lead byte alone gives the length: U+2654 is E2 99 94, and 0xE2 lies between 0xE0
            // and 0xF0, so three bytes go into one cell. An index in the row is a screen column as
            // long as each character is one column wide.
            const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            row.push_back(line.substr(i, n));
            i += n;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The text on the screen from (col, row) to the end of that row, or to column `end`,
// trailing blanks dropped.
std::string RowFrom(const std::vector<std::vector<std::string>>& cells, int col, int row, int end = INT_MAX) {
    // A row below the captured text counts as empty, so a caller polling a screen that is not
    // drawn yet gets a mismatch and not a bad index.
    if (row >= static_cast<int>(cells.size())) return {};
    std::string text;
    for (int c = col; c < static_cast<int>(cells[row].size()) && c < end; ++c) text += cells[row][c];
    // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string CellAt(const std::vector<std::vector<std::string>>& cells, int col, int row) {
    // A position outside the capture reads as a blank, so an empty square in a row that ends early
    // still compares as empty.
    if (row >= static_cast<int>(cells.size()) || col >= static_cast<int>(cells[row].size())) return " ";
    return cells[row][col];
}

// Pieces by square name ("e1"), in the start position, as letters (upper case white).
std::string StartPiece(const std::string& square) {
    const char file = square[0], rank = square[1];
    if (rank == '2') return "P";
    if (rank == '7') return "p";
    // Indexed by file from White's left: 'e' - 'a' is 4, which is K, and 'd' gives 3, which is Q.
    const std::string back = "RNBQKBNR";
    if (rank == '1') return std::string(1, back[file - 'a']);
    // Lower case is 32 above upper case in ASCII: 'K' is 75 and 'k' is 107.
    if (rank == '8') return std::string(1, static_cast<char>(back[file - 'a'] + 32));
    return " ";
}

// Turns a piece letter into what the viewer should draw for it: a chess symbol in a UTF-8 locale,
// otherwise the letter itself. A blank stays a blank in both.
std::string Symbol(const std::string& letter, bool unicode) {
    if (letter == " " || !unicode) return letter;
    // The two tables run in parallel, so their order must stay the same: N is at index 4 and so is
    // U+2658, the white knight.
    static const std::string letters = "KQRBNPkqrbnp";
    static const char* const symbols[] = {"\u2654", "\u2655", "\u2656", "\u2657", "\u2658", "\u2659",
                                          "\u265A", "\u265B", "\u265C", "\u265D", "\u265E", "\u265F"};
    // The letter must be one of the twelve in the table; for any other, find returns npos and the
    // index would run off the array.
    return symbols[letters.find(letter)];
}

// Where a square's piece stands on the terminal, White at the bottom.
struct Place {
    // Zero-based, counted from the top left corner of the terminal.
    int col, row;
};
// Gives the middle cell of a square, which is where the tests look for a piece. It knows the
// unturned board only; for a turned one the caller passes the mirrored square.
Place PieceCell(const TextLayout& l, const std::string& square) {
    // Row 0 is the top of the screen, so ranks count down from 8: e2 gives column 4, row 6.
    const int col = square[0] - 'a', row = '8' - square[1];
    // With squares 5 wide and 2 high, e2 lands at boardColumn + 4 * 5 + 2 = boardColumn + 22, row
    // 6 * 2 + 0 = 12. For an even height the - 1 picks the upper of the two middle rows.
    return {l.boardColumn + col * l.squareWidth + l.squareWidth / 2, row * l.squareHeight + (l.squareHeight - 1) / 2};
}

// Runs the viewer inside a shell line and steers it through marker files in one directory: a test
// builds the line with Command, opens the gate with Start, and waits for Ended before it reads the
// status and terminal settings.
class TextViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so no test here needs its own
        // check for tmux.
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        dir_.Write("1.GAM", GAME);
    }
    // The viewer starts once go.txt exists, so a test can copy its output from the first byte;
    // after.txt appears whole (renamed into place), so its existence says the run is over.
    std::string Command(const std::string& locale) const {
        // The locale goes in unquoted, so a caller can append more assignments to it, such as
        // "C.UTF-8 NO_COLOR=1". The stty settings are saved before and after the run for
        // comparison, and the final sleep keeps the shell alive so the last screen can still be
        // captured.
        return "cd " + Quote(dir_.Path()) + " && stty -g > before.txt; while [ ! -e go.txt ]; do sleep 0.05; done; " +
               "LC_ALL=" + locale + " VX_DISPLAY=terminal " + Quote(test::BinDir() + "/vxreader") +
               " 1.GAM; echo $? > status.txt; stty -g > after.tmp; mv after.tmp after.txt; sleep 60";
    }
    void Start(Tmux& tmux, bool copyOutput) {
        // The pipe has to be open before go.txt appears, or the viewer's first bytes could be
        // missed.
        if (copyOutput) tmux.Pipe("cat >> " + Quote(dir_.File("out.bin")));
        dir_.Write("go.txt", "");
    }
    // status.txt is written before after.txt is moved into place, so once this is true both can be
    // read.
    bool Ended() const { return std::filesystem::exists(dir_.File("after.txt")); }
    test::TempDir dir_;
};

// Waits until every listed square shows its piece; on failure says which did not.
::testing::AssertionResult ShowsPieces(Tmux& tmux, const TextLayout& l, bool unicode,
                                       const std::vector<std::pair<std::string, std::string>>& squares) {
    // Both live outside the lambda so that the failure message describes the last poll and not the
    // first.
    std::string capture, wrong;
    const bool ok = WaitUntil([&] {
        capture = tmux.Capture();
        const auto cells = Cells(capture);
        wrong.clear();
        for (const auto& [square, letter] : squares) {
            const Place p = PieceCell(l, square);
            // Squares expected to be empty also pass on a screen not yet drawn, because CellAt
            // returns a blank there. A list therefore needs at least one piece in it to prove that
            // the board has been drawn.
            const std::string shown = CellAt(cells, p.col, p.row);
            // Without colour an empty dark square is dotted.
            const bool empty = letter == " " && (shown == " " || shown == "\u00B7" || shown == ".");
            // The dot is accepted only where a blank is expected, so a missing piece on a dark
            // square still counts as wrong.
            if (shown != Symbol(letter, unicode) && !empty) wrong += square + " ";
        }
        return wrong.empty();
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wrong squares: " << wrong << "\n" << capture;
}

// All 64 squares from a1 to h8, the empty ones included, so that a stray piece in the middle of
// the board is noticed too.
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

// Plays one whole session, from the start position to the answer that quits, and leaves the caller
// to wait for Ended. A failed ASSERT returns from this function only, so the caller still goes on
// to its own checks.
void Replay(Tmux& tmux, const TextLayout& l, bool unicode) {
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, AllSquaresAtStart()));
    // Taken after the pieces have been seen. The labels are then read from this one capture
    // without further waiting.
    auto cells = Cells(tmux.Capture());
    // Row 0 must carry the label 8 and row 7 the label 1, each on the same line as the pieces of
    // its rank.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(CellAt(cells, l.rankColumn, row * l.squareHeight + (l.squareHeight - 1) / 2),
                  std::string(1, static_cast<char>('8' - row)));
    for (int col = 0; col < 8; ++col)
        EXPECT_EQ(CellAt(cells, l.boardColumn + col * l.squareWidth + l.squareWidth / 2, l.fileRow),
                  std::string(1, static_cast<char>('A' + col)));

    // Number in three places, two blanks, each half as five characters and three of notes.
    tmux.Keys("Down");
    // Each Down plays one half-move, so two of them complete move 1: e2-e4 and then e7-e5.
    tmux.Keys("Down");
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, {{"e2", " "}, {"e4", "P"}, {"e7", " "}, {"e5", "p"}}));
    // The move panel alone: a large terminal's listing stands right of it.
    const int panelEnd = l.listColumn > 0 ? l.listColumn : INT_MAX;
    // RowFrom drops trailing blanks but keeps leading ones, so the expected text starts with the
    // padding of the number and ends at e5. The wait is needed because the panel may be drawn
    // after the squares.
    EXPECT_TRUE(WaitUntil([&] { return RowFrom(Cells(tmux.Capture()), l.panelColumn, 0, panelEnd) == "   1  e2-e4    e7-e5"; }))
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
    // Checked after the covered squares have come back, so the redraw is known to have begun.
    EXPECT_FALSE(tmux.Shows("Next Move", 0));

    // M-g is tmux's name for Alt+G.
    tmux.Keys("M-g");
    ASSERT_TRUE(tmux.Shows("Go to what move number?")) << tmux.Capture();
    // The digits go in as typed text, while Keys is given key names such as Enter.
    tmux.Text("12");
    EXPECT_TRUE(tmux.Shows("Go to what move number?12")) << tmux.Capture();
    tmux.Keys("Enter");
    // The jump stops after White's half of move 12, so h4 is filled while Black's h6-h5 is still
    // to come. The squares listed cover moves from several points of the game, so a skipped
    // half-move would show.
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode,
                            {{"h3", " "}, {"h4", "P"}, {"b3", "P"}, {"g3", "P"}, {"a5", "p"}, {"f3", "N"}, {"d2", "N"},
                             {"a4", "B"}, {"e7", "b"}, {"d7", "b"}, {"c6", "n"}, {"f6", "n"}}));
    EXPECT_TRUE(tmux.Shows(" 12  h3-h4")) << tmux.Capture();
    EXPECT_FALSE(tmux.Shows("Go to what", 0));

    // F2 turns the board and its labels; F2 again turns it back.
    tmux.Keys("F2");
    EXPECT_TRUE(WaitUntil([&] {
        const auto turned = Cells(tmux.Capture());
        // With Black at the bottom the top rank label is 1 and the leftmost file label is H, where
        // the unturned board has 8 and A.
        return CellAt(turned, l.rankColumn, (l.squareHeight - 1) / 2) == "1" &&
               CellAt(turned, l.boardColumn + l.squareWidth / 2, l.fileRow) == "H";
    })) << tmux.Capture();
    // Turning mirrors both axes: file h, the eighth, takes the place of a, the first, and rank 4
    // takes the place of 9 - 4 = 5.
    const Place turnedH4 = PieceCell(l, "a5");  // h4 seen from Black's side
    EXPECT_EQ(CellAt(Cells(tmux.Capture()), turnedH4.col, turnedH4.row), Symbol("P", unicode)) << tmux.Capture();
    tmux.Keys("F2");
    // a5 tells the two views apart: turned, that spot showed White's pawn from h4, and unturned it
    // holds Black's own pawn.
    ASSERT_TRUE(ShowsPieces(tmux, l, unicode, {{"h4", "P"}, {"a5", "p"}}));

    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing? Y or N")) << tmux.Capture();
    tmux.Keys("Y");
}

TEST_F(TextViewer, ShowsTheBoardPanelsAndBoxesAsTextAtEachSize) {
    for (const Size size : {Size{80, 24}, Size{120, 40}, Size{200, 60}}) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        // Both markers must go before the next shell starts. A go.txt left from the last size
        // would open the gate at once, and an old after.txt would make Ended true before the
        // viewer has run. Removing a file that does not exist is no error.
        std::filesystem::remove(dir_.File("go.txt"));
        std::filesystem::remove(dir_.File("after.txt"));
        Tmux tmux(Command("C.UTF-8"), size.cols, size.rows);
        Start(tmux, false);
        // The expected positions come from LayOutText for the same size, so the test holds no
        // column numbers of its own for the board.
        Replay(tmux, LayOutText(size.cols, size.rows), true);
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        EXPECT_EQ(dir_.Read("status.txt"), "0\n");
        // stty -g prints all terminal settings on one line, so equal files mean the viewer left
        // the terminal modes as it found them.
        EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
    }
}

TEST_F(TextViewer, OutsideUtf8SendsOnlyAscii) {
    Tmux tmux(Command("C"), 80, 24);
    Start(tmux, true);
    // Plain letters are expected here: K and not U+2654 for White's king.
    Replay(tmux, LayOutText(80, 24), false);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(dir_.Read("status.txt"), "0\n");
    tmux.Pipe("");
    const std::string out = dir_.Read("out.bin");
    // An empty file would pass the count below without proving anything.
    ASSERT_FALSE(out.empty());
    // char may be signed, and then a byte such as 0xE2 would be negative and never above 127,
    // hence the cast.
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) > 127; }), 0);
}

// How a captured cell looks (tmux capture-pane -e): its text and the attributes in force.
struct StyledCell {
    std::string text;
    // Colours are kept as their SGR parameters, such as "31" or "38;5;196", and an empty string is
    // the default colour. The tests only compare them and never need the actual shade.
    std::string fg, bg;
    bool bold = false, reverse = false;
};

// Applies one SGR sequence's parameters to the current attributes.
void ApplySgr(const std::string& params, StyledCell& a) {
    // Parameters apply from left to right and build on what is already in force, so "1;31" adds
    // bold and red to the current attributes and leaves the background alone.
    std::vector<int> p;
    std::stringstream in(params);
    std::string item;
    while (std::getline(in, item, ';')) p.push_back(item.empty() ? 0 : std::stoi(item));
    // A sequence without parameters, ESC [ m, means the same as 0, a reset.
    if (p.empty()) p.push_back(0);
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        // Takes a 38 or 48 together with the parameters that belong to it and moves i past them.
        // Otherwise the 1 in "38;5;1" would be read as bold.
        auto extended = [&] {
            std::string colour = std::to_string(v);
            // The form with 5 has two more parameters (38;5;196), the other is taken to have four
            // (38;2;10;20;30). The bound in the loop below keeps a sequence that is cut short from
            // reading past the end.
            const size_t count = i + 1 < p.size() && p[i + 1] == 5 ? 2 : 4;
            for (size_t k = 1; k <= count && i + k < p.size(); ++k) colour += ";" + std::to_string(p[i + k]);
            i += count;
            return colour;
        };
        if (v == 0) a = StyledCell{};
        else if (v == 1) a.bold = true;
        else if (v == 22) a.bold = false;
        else if (v == 7) a.reverse = true;
        else if (v == 27) a.reverse = false;
        else if (v == 38) a.fg = extended();
        else if (v == 48) a.bg = extended();
        else if (v == 39) a.fg.clear();
        else if (v == 49) a.bg.clear();
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) a.fg = std::to_string(v);
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) a.bg = std::to_string(v);
    }
}

// Like Cells, but for a capture with escape sequences in it. These change the attributes and add
// no cell, so an index in a row is still a screen column.
std::vector<std::vector<StyledCell>> StyledCells(const std::string& capture) {
    std::vector<std::vector<StyledCell>> rows;
    std::istringstream lines(capture);
    std::string line;
    while (std::getline(lines, line)) {
        // Each line starts from the default attributes; nothing carries over from the row above.
        StyledCell current;
        std::vector<StyledCell> row;
        for (size_t i = 0; i < line.size();) {
            if (line.compare(i, 2, "\x1b[") == 0) {
                // Finds the letter that ends the sequence. An m sets attributes; the other endings
                // are skipped without effect.
                const size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
                // A sequence with no ending drops the rest of its line.
                if (end == std::string::npos) break;
                if (line[end] == 'm') ApplySgr(line.substr(i + 2, end - i - 2), current);
                i = end + 1;
                continue;
            }
            const auto lead = static_cast<unsigned char>(line[i]);
            const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Copies the attributes in force and then adds the character, so current itself never
            // holds text.
            StyledCell cell = current;
            cell.text = line.substr(i, n);
            row.push_back(cell);
            i += n;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Braille patterns are U+2800 to U+28FF: E2 A0..A3 in UTF-8.
bool HasBraille(const std::string& text) {
    // The mask 0xFC drops the two lowest bits, so A0, A1, A2 and A3 all become A0 while A4 stays
    // A4. Testing i + 1 against the size also handles an empty string without wrapping.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xE2 && (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0xA0)
            return true;
    return false;
}

TEST_F(TextViewer, EachSidesPiecesAreToldApartAtEverySizeWithAndWithoutColour) {
    // env begins with a blank because it is appended straight to the locale in the shell line,
    // where it becomes one more assignment ahead of the program.
    struct Case {
        int cols, rows;
        const char* env;
        bool colour;
    } cases[] = {{50, 20, "", true},          {79, 24, "", true},   {80, 24, "", true},
                 {120, 40, "", true},         {200, 60, "", true},  {80, 24, " NO_COLOR=1", false},
                 {60, 24, " TERM=vt100", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + c.env);
        std::filesystem::remove(dir_.File("go.txt"));
        std::filesystem::remove(dir_.File("after.txt"));
        Tmux tmux(Command(std::string("C.UTF-8") + c.env), c.cols, c.rows);
        Start(tmux, false);
        const TextLayout l = LayOutText(c.cols, c.rows);
        // The positions below are computed from this layout, so it has to be usable first.
        ASSERT_TRUE(l.usable);
        ASSERT_TRUE(ShowsPieces(tmux, l, true, AllSquaresAtStart()));
        // At these sizes the pieces must be chess symbols, not pictures made of dots.
        EXPECT_FALSE(HasBraille(tmux.Capture()));
        const auto cells = StyledCells(tmux.CaptureStyled());
        // Unlike CellAt, a position outside the capture gives empty text here and not a blank, so
        // the check for a blank on b1 passes only if that cell was really captured.
        auto at = [&](const Place& p) {
            return p.row < static_cast<int>(cells.size()) && p.col < static_cast<int>(cells[p.row].size())
                       ? cells[p.row][p.col]
                       : StyledCell{};
        };
        // Each set gathers the distinct looks of one side's sixteen pieces, so a size of 1 means
        // they all look alike.
        std::set<std::string> white, black;
        for (const auto& [square, letter] : AllSquaresAtStart()) {
            if (letter == " ") continue;
            const StyledCell cell = at(PieceCell(l, square));
            EXPECT_FALSE(cell.reverse) << square << " is in reverse video";
            (std::isupper(static_cast<unsigned char>(letter[0])) ? white : black)
                .insert(cell.fg + (cell.bold ? " bold" : ""));
        }
        if (c.colour) {
            // One look for each side, and not the same one.
            ASSERT_EQ(white.size(), 1u);
            // The comparison after this cuts each look at its first blank, so "97 bold" counts as
            // "97": the sides must differ in colour, and bold alone is not enough. A look without
            // a blank is compared whole.
            ASSERT_EQ(black.size(), 1u);
            EXPECT_NE(white.begin()->substr(0, white.begin()->find(' ')), black.begin()->substr(0, black.begin()->find(' ')));
        } else {
            // The dark square a1 is dotted beside its piece, the light square b1 blank.
            EXPECT_EQ(at({l.boardColumn, 7 * l.squareHeight}).text, "\u00B7");
            EXPECT_EQ(at({l.boardColumn + l.squareWidth, 7 * l.squareHeight}).text, " ");
        }
        // Of the sizes above only the 50 column one comes here.
        if (c.cols < 55) {
            // The help box is wider than the terminal: its frame stays whole, its text is cut.
            tmux.Keys("F1");
            ASSERT_TRUE(tmux.Shows("Next Move")) << tmux.Capture();
            const auto shown = Cells(tmux.Capture());
            // Counts rows that fill the full width with a frame line at both ends; a frame cut off
            // at the right edge would not be counted.
            int framed = 0;
            for (const auto& row : shown)
                if (row.size() == static_cast<size_t>(c.cols) && row.front() == "\u2502" && row.back() == "\u2502") ++framed;
            EXPECT_GE(framed, 10) << tmux.Capture();
            tmux.Keys("x");
            ASSERT_TRUE(WaitUntil([&] { return !tmux.Shows("Next Move", 0); }));
        }
        tmux.Keys("Escape");
        ASSERT_TRUE(tmux.Shows("Exit Game Viewing?")) << tmux.Capture();
        tmux.Keys("Y");
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
    }
}

// The listing's rows, from its column to the end of each row, leading blanks dropped.
std::vector<std::string> ListingRows(Tmux& tmux, const TextLayout& l) {
    // One entry for each terminal row, blank rows included, so an index into the result is also
    // the row on the screen. The highlight check below relies on that.
    std::vector<std::string> rows;
    const auto cells = Cells(tmux.Capture());
    for (int row = 0; row < l.rows; ++row) {
        const std::string text = RowFrom(cells, l.listColumn, row);
        const size_t first = text.find_first_not_of(' ');
        rows.push_back(first == std::string::npos ? std::string{} : text.substr(first));
    }
    return rows;
}

// The whole row must match, so extra text after a move or a missing mark counts as a difference.
bool HasRow(const std::vector<std::string>& rows, const std::string& text) {
    return std::find(rows.begin(), rows.end(), text) != rows.end();
}

TEST_F(TextViewer, ALargeTerminalListsTheGameInSanBesideTheBoard) {
    // Five comment lines: the screen itself shows three.
    dir_.Write("1.GAM", std::string("@Paul Morphy\n@Duke Karl\n@Paris 1858\n# comment line one\n# comment line two\n"
                                    "# comment line three\n# comment line four\n# comment line five\n") +
                            GAME);
    // Move 2 carries a star because the test marks it before comparing these rows. Move 7 is Nbd2
    // because the knight on f3 could reach d2 as well, so the file is needed to tell the two
    // apart.
    const std::vector<std::string> sanLines = {
        "1. e4       e5",  "2* Nf3      Nc6", "3. Bb5      a6",  "4. Ba4      Nf6",  "5. d3       d6",  "6. c3       Be7",
        "7. Nbd2     Bd7", "8. h3       h6",  "9. a3       a5",  "10. b3       b6", "11. g3       g6", "12. h4       h5"};
    for (const Size size : {Size{120, 40}, Size{200, 60}}) {
        SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows));
        std::filesystem::remove(dir_.File("go.txt"));
        std::filesystem::remove(dir_.File("after.txt"));
        Tmux tmux(Command("C.UTF-8"), size.cols, size.rows);
        Start(tmux, false);
        const TextLayout l = LayOutText(size.cols, size.rows);
        // Without a listing column, ListingRows would read text from another part of the screen.
        ASSERT_GT(l.listColumn, 0);
        ASSERT_TRUE(ShowsPieces(tmux, l, true, AllSquaresAtStart()));
        // The first two @ lines are joined into one row. The listing is waited for on its own,
        // since the board may be complete before it.
        ASSERT_TRUE(WaitUntil([&] { return HasRow(ListingRows(tmux, l), "Paul Morphy - Duke Karl"); })) << tmux.Capture();
        EXPECT_TRUE(HasRow(ListingRows(tmux, l), "Paris 1858"));
        const std::string start = tmux.Capture();
        // Lines four and five lie beyond the three that the screen itself shows, so finding them
        // proves that the listing carries them.
        for (const char* line : {"comment line one", "comment line four", "comment line five"})
            EXPECT_NE(start.find(line), std::string::npos) << line << "\n" << start;
        EXPECT_TRUE(HasRow(ListingRows(tmux, l), "White to move"));

        // Three half-moves in, marked: every move so far in SAN, the current one highlighted.
        tmux.Keys("Down Down Down Space");
        // The mark's message box waits for a key.
        ASSERT_TRUE(tmux.Shows("Current Move is MARKED")) << tmux.Capture();
        tmux.Keys("x");
        ASSERT_TRUE(WaitUntil([&] {
            const auto shown = ListingRows(tmux, l);
            return HasRow(shown, "Last move: 2. Nf3") && HasRow(shown, "Marked: 2");
        })) << tmux.Capture();
        const auto rows = ListingRows(tmux, l);
        EXPECT_TRUE(HasRow(rows, "Black to move"));
        EXPECT_TRUE(HasRow(rows, "Marked: 2"));
        EXPECT_TRUE(HasRow(rows, "1. e4       e5"));
        EXPECT_TRUE(HasRow(rows, "2* Nf3      Nc6"));
        // A second capture, with attributes this time. The screen has settled by now, so the row
        // numbers found in the plain text hold for it as well.
        const auto styled = StyledCells(tmux.CaptureStyled());
        const auto at = std::find(rows.begin(), rows.end(), "2* Nf3      Nc6");
        ASSERT_NE(at, rows.end());
        const int row = static_cast<int>(at - rows.begin());
        // In the text "2* Nf3" the N is at index 3. The other two columns are leading blanks that
        // ListingRows dropped.
        const int nf3 = l.listColumn + 5;  // after the move number
        ASSERT_LT(row, static_cast<int>(styled.size()));
        // Nf3 and the six blanks after it take nine columns, so nf3 + 9 is the N of Nc6; the row
        // must reach that far before it is indexed.
        ASSERT_LT(nf3 + 9, static_cast<int>(styled[row].size()));
        EXPECT_TRUE(styled[row][nf3].reverse) << "the current half-move is not highlighted";
        EXPECT_FALSE(styled[row][nf3 + 9].reverse) << "Black's reply is highlighted too";

        // To the end: all twelve moves, check and side to move as the position has them.
        tmux.Keys("M-g");
        ASSERT_TRUE(tmux.Shows("Go to what move number?")) << tmux.Capture();
        tmux.Text("12");
        tmux.Keys("Enter");
        // The jump to 12 stops after White's h4, and this Down plays Black's h5, which is why the
        // last move reads "12... h5".
        tmux.Keys("Down");
        ASSERT_TRUE(WaitUntil([&] { return HasRow(ListingRows(tmux, l), "Last move: 12... h5"); })) << tmux.Capture();
        const auto end = ListingRows(tmux, l);
        for (const std::string& line : sanLines) EXPECT_TRUE(HasRow(end, line)) << line << "\n" << tmux.Capture();
        tmux.Keys("Escape");
        ASSERT_TRUE(tmux.Shows("Exit Game Viewing?")) << tmux.Capture();
        tmux.Keys("Y");
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
    }
}

TEST_F(TextViewer, AUtf8LocaleNotInstalledHereStillGetsChessSymbols) {
    // No machine has this locale; its name says UTF-8 all the same.
    Tmux tmux(Command("xx_YY.UTF-8"), 80, 24);
    Start(tmux, false);
    // Symbols are expected, so falling back to plain letters would fail on each of the 32 pieces.
    ASSERT_TRUE(ShowsPieces(tmux, LayOutText(80, 24), true, AllSquaresAtStart()));
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?")) << tmux.Capture();
    tmux.Keys("Y");
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
}

// Block characters of a square (all begin with E2 96), and the foregrounds they are drawn in.
struct SquareInk {
    // Counts cells, not pixels: a square with a drawn piece has several, one with a chess symbol
    // has none.
    int blocks = 0;
    std::set<std::string> foregrounds;
};
// Looks at the whole square and not just its middle cell, because a picture spreads over many
// cells. U+2588 is E2 96 88 and is counted, while the king symbol U+2654 is E2 99 94 and is not.
SquareInk InkOf(const std::vector<std::vector<StyledCell>>& cells, const TextLayout& l, const std::string& square) {
    SquareInk ink;
    const int col0 = l.boardColumn + (square[0] - 'a') * l.squareWidth, row0 = ('8' - square[1]) * l.squareHeight;
    // Stops at the edge of the capture, so a square that is only partly there yields fewer blocks
    // and no bad index.
    for (int y = row0; y < row0 + l.squareHeight && y < static_cast<int>(cells.size()); ++y)
        for (int x = col0; x < col0 + l.squareWidth && x < static_cast<int>(cells[y].size()); ++x)
            if (cells[y][x].text.rfind("\xE2\x96", 0) == 0) {
                ++ink.blocks;
                ink.foregrounds.insert(cells[y][x].fg);
            }
    return ink;
}

TEST_F(TextViewer, AVeryLargeBoardDrawsThePiecesFromTheirPictures) {
    Tmux tmux(Command("C.UTF-8"), 240, 70);
    Start(tmux, false);
    const TextLayout l = LayOutText(240, 70);
    // Takes a new capture on each call, which polling needs. The full check further down uses a
    // single capture for all the squares.
    auto inkAt = [&](const std::string& square) { return InkOf(StyledCells(tmux.CaptureStyled()), l, square); };
    // One square at each end of the board, so the wait is not over when only one side has been
    // drawn.
    ASSERT_TRUE(WaitUntil([&] { return inkAt("e1").blocks > 0 && inkAt("e8").blocks > 0; })) << tmux.Capture();
    const auto cells = StyledCells(tmux.CaptureStyled());
    std::set<std::string> white, black;
    for (const auto& [square, letter] : AllSquaresAtStart()) {
        const SquareInk ink = InkOf(cells, l, square);
        if (letter == " ") {
            // An empty square may have a background colour but must hold no block characters.
            EXPECT_EQ(ink.blocks, 0) << square;
            continue;
        }
        EXPECT_GE(ink.blocks, 8) << square;
        (std::isupper(static_cast<unsigned char>(letter[0])) ? white : black).insert(ink.foregrounds.begin(), ink.foregrounds.end());
    }
    // Each side's pictures in one colour of its own.
    EXPECT_EQ(white.size(), 1u);
    EXPECT_EQ(black.size(), 1u);
    // Both sets hold one colour by now, so unequal sets mean that the sides have different
    // colours.
    EXPECT_NE(white, black);
    tmux.Keys("Down");
    EXPECT_TRUE(WaitUntil([&] { return inkAt("e2").blocks == 0 && inkAt("e4").blocks >= 8; })) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?")) << tmux.Capture();
    tmux.Keys("Y");
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
}

TEST_F(TextViewer, BelowTheSmallestBoardBothSizesAreShownUntilTheTerminalGrows) {
    Tmux tmux(Command("C.UTF-8"), 45, 18);
    Start(tmux, false);
    ASSERT_TRUE(tmux.Shows("This terminal: 45 x 18")) << tmux.Capture();
    EXPECT_TRUE(tmux.Shows("The board needs: 50 x 20")) << tmux.Capture();
    // The viewer is not started again: the same run has to notice the new size and draw the board
    // for it.
    tmux.Resize(50, 20);
    ASSERT_TRUE(ShowsPieces(tmux, LayOutText(50, 20), true, AllSquaresAtStart()));
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?")) << tmux.Capture();
    tmux.Keys("Y");
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(dir_.Read("status.txt"), "0\n");
    EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
}

// The size of a file that stopped growing.
uintmax_t SettledSize(const std::string& path) {
    uintmax_t size = 0;
    // The result of the wait is not used: if the file never settles, the last size read is
    // returned, which may be 0.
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
    // Opened after the first full drawing, so those bytes are not in the file.
    tmux.Pipe("cat >> " + Quote(file));
    // Something drawn once the pipe is open, so the step's bytes are known to reach it.
    tmux.Keys("F1");
    ASSERT_TRUE(tmux.Shows("Next Move"));
    tmux.Keys("x");
    ASSERT_TRUE(WaitUntil([&] { return !tmux.Shows("Next Move", 0); }));
    // The baseline takes in the help box being drawn and removed. It has to settle first, or late
    // bytes of the box would be counted as part of the step.
    const uintmax_t before = SettledSize(file);
    ASSERT_GT(before, 0u);
    tmux.Keys("Down");
    ASSERT_TRUE(ShowsPieces(tmux, l, true, {{"e2", " "}, {"e4", "P"}}));
    // If the file grows from 2000 to 2150 bytes, the step took 150. The pipe only appends, so the
    // difference cannot go below zero.
    const uintmax_t stepBytes = SettledSize(file) - before;
    tmux.Pipe("");
    std::printf("bytes sent for one half-move step at 80 x 24: %ju\n", stepBytes);
    // Puts the figure into the test report too, so it can be followed from run to run.
    RecordProperty("half_move_bytes", static_cast<int>(stepBytes));
    EXPECT_GT(stepBytes, 0u);
    // The screen has 80 * 24 = 1920 cells, so sending all of them again would go far beyond this
    // limit.
    EXPECT_LT(stepBytes, 300u);
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?"));
    tmux.Keys("Y");
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }));
}

// A terminal too small for any picture says both sizes, waits for it to grow or for a key,
// and then ends with status 1 and both sizes on standard error, without the monitor message, whether the terminal answers the display's queries (tmux) or says
// nothing at all (a bare pty).
TEST_F(TextViewer, TooSmallATerminalSaysBothSizesAndEnds) {
    {
        Tmux tmux(Command("C.UTF-8"), 30, 10);
        Start(tmux, false);
        // The terminal may still grow: the viewer waits for that, or for a key that gives up.
        ASSERT_TRUE(tmux.Shows("The board needs")) << tmux.Capture();
        tmux.Keys("x");
        ASSERT_TRUE(WaitUntil([&] { return Ended(); })) << tmux.Capture();
        // The shell is still in its final sleep, so the message the viewer left behind is still on
        // the screen.
        std::string screen = tmux.Capture();
        std::erase(screen, '\n');  // 30 columns wrap the line
        EXPECT_NE(screen.find("vxreader: the terminal is 30\u00d710; text needs 50\u00d720"), std::string::npos)
            << screen;
        EXPECT_EQ(screen.find("Press any key"), std::string::npos) << screen;
        EXPECT_EQ(dir_.Read("status.txt"), "1\n");
    }
    int master = -1;
    // Passed to forkpty so that the terminal already has this size when the program starts.
    winsize size{};
    size.ws_col = 30;
    size.ws_row = 10;
    const std::string program = test::BinDir() + "/vxreader";
    // The child gets the new terminal as its standard input, output and error, and the test plays
    // the terminal's part by reading and writing master.
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child leaves with _exit, which does not run the exit handlers or flush the buffers
        // copied from the test process. The codes 126 and 127 differ from the expected 1, so a
        // failed start cannot pass for the right ending.
        if (chdir(dir_.Path().c_str()) != 0) _exit(126);
        setenv("VX_DISPLAY", "terminal", 1);
        // In this locale the sizes are written with a plain x, 30x10, where the UTF-8 run above
        // has the multiplication sign.
        setenv("LC_ALL", "C", 1);
        // The null that ends a variable argument list must have pointer type, hence the cast.
        execl(program.c_str(), program.c_str(), "1.GAM", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    // Waits at most 50 ms for output, so the read does not block while the program is silent. An
    // end of file or an error adds nothing to the output.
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
        return output.find("Press any key") != std::string::npos;
    })) << output;
    // Any key will do; without one the program would go on waiting.
    ASSERT_EQ(write(master, "x", 1), 1);
    EXPECT_TRUE(WaitUntil([&] {
        readSome();
        // With WNOHANG this returns 0 while the child is running and its pid once, when it has
        // ended. Output is still read on each round, so the child cannot get stuck on a full
        // terminal buffer.
        return waitpid(pid, &status, WNOHANG) == pid;
    })) << output;
    // Text written just before the exit may still be in the terminal's buffer, so a few more reads
    // collect it.
    for (int i = 0; i < 5; ++i) readSome();
    // If the child was never collected, status is still 0, which reads as a normal exit with code
    // 0 and fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(output.find("the terminal is 30x10; text needs 50x20"), std::string::npos) << output;
    close(master);
}

}  // namespace
}  // namespace vx
