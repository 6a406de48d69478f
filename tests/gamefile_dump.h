#pragma once
// A readable picture of a game record, so test tables can state the whole expected record.
#include <string>
#include <string_view>

#include "chess/replay/game_record.h"

namespace vx::test {

// Slot text with control and high bytes spelled out, so LF and NUL show in expectations.
inline std::string Visible(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\0') out += "\\0";
        else if (u < 32 || u > 126) {
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else out += c;
    }
    return out;
}

template <int N>
std::string Slot(const TextSlot<N>& slot) {
    return "[" + Visible(std::string_view(slot.text, N - 1)) + "]";
}

// One line per move that the file gave or that holds any text:
//   "12 [Nf3  ][!  ][ ] [Nc6  ][+  ][ ]"  (move, notes, promotion for White, then Black),
// then one line per indexed comment: "#12/0 0+1" (move, side, first line + count).
inline std::string Dump(const GameRecord& game) {
    std::string out;
    for (int k = 0; k < MoveSlots(game); ++k) {
        bool blank = game.moveNumbers[k] == 0 && std::string_view(game.whiteMoves[k].text) == "     " &&
                     std::string_view(game.blackMoves[k].text, 5) == "     " &&
                     std::string_view(game.whiteNotes[k].text, 3) == "   " &&
                     std::string_view(game.blackNotes[k].text, 3) == "   " && game.whitePromotions[k][0] == ' ' &&
                     game.blackPromotions[k][0] == ' ';
        if (blank) continue;
        out += (game.moveNumbers[k] == k + 1 ? std::to_string(k + 1) : "(" + std::to_string(k + 1) + ")") + " " +
               Slot(game.whiteMoves[k]) + Slot(game.whiteNotes[k]) + Slot(game.whitePromotions[k]) + " " +
               Slot(game.blackMoves[k]) + Slot(game.blackNotes[k]) + Slot(game.blackPromotions[k]) + "\n";
    }
    for (int n = 0; n < static_cast<int>(game.commentIndex.size()); ++n) {
        for (int side = 0; side < 2; ++side) {
            const CommentIndexEntry& e = game.commentIndex[n];
            if (e.hasComment[side] == 0 && e.lineCount[side] == 0 && e.firstLine[side] == 0) continue;
            out += "#" + std::to_string(n) + "/" + std::to_string(side) + " " + std::to_string(e.firstLine[side]) + "+" +
                   std::to_string(e.lineCount[side]) + (e.hasComment[side] == 1 ? "" : " (no flag)") + "\n";
        }
    }
    return out;
}

// A comment line without its padding.
inline std::string CommentText(const GameRecord& game, int line) {
    std::string text(game.commentLines[line].text, COMMENT_WIDTH);
    text.erase(text.find_last_not_of(' ') + 1);
    return Visible(text);
}

}  // namespace vx::test
