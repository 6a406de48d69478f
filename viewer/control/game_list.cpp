/*
 * Runs the paged game list and builds the text of its pages. ShowGameList keeps two things for as
 * long as the box is open, the page's first game and the digits typed so far, and after every key
 * it has GameListPage parse that page's games again. The box ends in one of two ways: a valid
 * number goes through GoToGame, while ESC leaves the game as it was and repaints what the box
 * covered.
 */
#include "viewer/control/game_list.h"

#include <cstdio>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_game.h"
#include "chess/pgn/pgn_record.h"
#include "platform/console/keys.h"
#include "viewer/context.h"
#include "viewer/control/pgn_games.h"
#include "viewer/control/player_view.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

namespace {

// Eight digits stay below 100,000,000, which a 32-bit int holds; further digits are dropped
// silently.
constexpr size_t MAX_TYPED_DIGITS = 8;

// The text cut or padded to `width` characters (UTF-8 characters count one each).
std::string Column(const std::string& text, size_t width) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size() && shown < width; ++i) {
        out += text[i];
        // A character counts only at its last byte, so a cut never splits one: for "é" (C3 A9) the
        // count rises at A9, not at C3. As `shown` stops at `width`, the padding below can't go
        // negative.
        const bool continues = i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
        if (!continues) ++shown;
    }
    return out + std::string(width - shown, ' ');
}

std::string Known(const PgnGame& game, const char* name) {
    const std::string value = TagValue(game, name);
    return IsUnknownTagValue(value) ? std::string() : value;
}

// The screen as the steps so far left it, in the view the run is in.
void RedrawAll(ViewerContext& vx) {
    RedrawScreen(vx.displayView(), vx.position, vx.game);
    RedrawSteppedPanel(vx.displayView(), vx.position, vx.game);
    UpdateBoardCues(vx);
}

}  // namespace

std::vector<std::string> GameListPage(PgnFile& file, int first, int current) {
    // The seven characters before "White" match the width of the "%c%5d " prefix that each game
    // line gets for numbers up to five digits.
    std::vector<std::string> lines = {"    #  " + Column("White", 16) + " " + Column("Black", 16) + " " +
                                      Column("Result", 7) + " " + Column("Date", 10) + " Event"};
    for (int n = first; n < first + GAME_LIST_PAGE && file.HasGame(n); ++n) {
        PgnGame game;
        const std::string text(file.GameText(n));
        const PgnGameSpan& span = file.GameSpan(n);
        ParsePgnGame(text, span.line, span.column, game);
        // The longest int takes 11 characters, so with marker, blank and terminator 14 of the 16
        // bytes are used.
        char number[16];
        std::snprintf(number, sizeof number, "%c%5d ", n == current ? '>' : ' ', n);
        const std::string result = Known(game, "Result");
        lines.push_back(number + Column(Known(game, "White"), 16) + " " + Column(Known(game, "Black"), 16) + " " +
                        Column(result == "*" ? "" : result, 7) + " " + Column(Known(game, "Date"), 10) + " " +
                        Known(game, "Event"));
    }
    return lines;
}

void ShowGameList(ViewerContext& vx) {
    if (vx.gameNumber == 0) {
        vx.console.PutChar(static_cast<char>(KEY_BEL));
        return;
    }
    // Pages begin at 1, 14, 27 and so on: game 26 gives 25 / 13 = 1, hence 14, and game 27 gives
    // 27.
    int first = (vx.gameNumber - 1) / GAME_LIST_PAGE * GAME_LIST_PAGE + 1;
    std::string typed;
    for (;;) {
        DrawGameListBox(vx.displayView(), GameListPage(vx.pgnFile, first, vx.gameNumber),
                        "PgDn PgUp page  number Enter opens  ESC closes  " + typed + "_");
        const Key key = ReadKey(vx.console);
        if (key == Key::Char(KEY_ESC)) break;
        if (key == Key::Extended(SCAN_PGDN) || key == Key::Extended(SCAN_DOWN) || key == Key::Extended(SCAN_RIGHT)) {
            // Asking only for the next page's first game is enough, since a page may be short.
            if (vx.pgnFile.HasGame(first + GAME_LIST_PAGE)) first += GAME_LIST_PAGE;
            else vx.console.PutChar(static_cast<char>(KEY_BEL));
        } else if (key == Key::Extended(SCAN_PGUP) || key == Key::Extended(SCAN_UP) || key == Key::Extended(SCAN_LEFT)) {
            if (first > 1) first -= GAME_LIST_PAGE;
            else vx.console.PutChar(static_cast<char>(KEY_BEL));
        } else if (!key.IsExtended() && key.character >= '0' && key.character <= '9') {
            if (typed.size() < MAX_TYPED_DIGITS) typed += static_cast<char>(key.character);
        } else if (key == Key::Char(KEY_BACKSPACE)) {
            if (!typed.empty()) typed.pop_back();
        } else if (key == Key::Char(KEY_ENTER)) {
            const int n = ParseGameNumber(typed.c_str());
            if (n > 0 && vx.pgnFile.HasGame(n)) {
                // This way out skips RedrawAll, which is for a closed list with the game
                // unchanged.
                GoToGame(vx, n);
                UpdateBoardCues(vx);
                return;
            }
            vx.console.PutChar(static_cast<char>(KEY_BEL));
            typed.clear();
        }
    }
    RedrawAll(vx);
}

}  // namespace vx
