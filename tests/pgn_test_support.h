#pragma once
// Small views of a record for PGN tests: its moves and comment lines as text.
#include <string>

#include "chess/rules/legal_moves.h"
#include "chess/replay/game_record.h"

namespace vx::test {

inline std::string Trim(const char* text) {
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// "e2-e4 e7-e5/+ e8-g8 a7-a8=N": move texts with promotion letters and note marks, in order.
inline std::string MovesOf(const GameRecord& record) {
    std::string out;
    for (int k = 0; k < MoveSlots(record) && record.moveNumbers[k] != 0; ++k) {
        for (int side = 0; side < 2; ++side) {
            const std::string text = Trim(side == 0 ? record.whiteMoves[k].c_str() : record.blackMoves[k].c_str());
            if (text.empty()) continue;
            if (!out.empty()) out += ' ';
            out += text;
            const char promo = side == 0 ? record.whitePromotions[k][0] : record.blackPromotions[k][0];
            if (promo != ' ') out += std::string("=") + promo;
            const std::string notes = Trim(side == 0 ? record.whiteNotes[k].c_str() : record.blackNotes[k].c_str());
            if (!notes.empty()) out += "/" + notes;
        }
    }
    return out;
}

// "0w:text|3b:text": comment lines with the move number and side they belong to.
inline std::string CommentsOf(const GameRecord& record) {
    std::string out;
    for (int e = 0; e < static_cast<int>(record.commentIndex.size()); ++e) {
        for (int side = 0; side < 2; ++side) {
            const CommentIndexEntry& index = record.commentIndex[e];
            for (int l = 0; l < index.lineCount[side]; ++l) {
                if (!out.empty()) out += '|';
                out += std::to_string(e) + (side == 0 ? "w:" : "b:") +
                       Trim(record.commentLines[index.firstLine[side] + l].c_str());
            }
        }
    }
    return out;
}

}  // namespace vx::test
